#pragma once
// Plays the animations of one armature: the play head, key-frame poses, frame/sound events and the
// start / loop-complete / complete notifications. Driven by its armature's per-frame update.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/base/Ref.h"

namespace eng {

class Armature;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

class ArmatureAnimation : public Ref {
public:
    // Play count from the file.
    static constexpr int kLoopFromFile = -1;

    using MovementEventCallback =
        std::function<void(Armature* armature, MovementEventType type, const std::string& animationName)>;
    using FrameEventCallback = std::function<void(Armature* armature, const std::string& eventName, int frame)>;

    explicit ArmatureAnimation(Armature* armature) : armature_(armature) {}

    // Starts an animation at frame 0. loop: kLoopFromFile, 0 (forever) or a play count. An unknown name
    // logs and changes nothing.
    void play(const std::string& name, int loop = kLoopFromFile);
    // Holds the current pose; no more events until the next play.
    void stop();
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // True from play until completion or stop.
    bool isPlaying() const { return playing_; }
    bool isComplete() const { return complete_; }
    // Name of the animation last played ("" before any).
    const std::string& getCurrentMovementID() const { return name_; }
    // Play head within the current run, in frames.
    float getCurrentFrame() const;
    // Runs completed in this play.
    int getLoopCount() const { return runsDone_; }
    // Multiplies the time given to update.
    void setSpeedScale(float scale) { speedScale_ = scale; }
    float getSpeedScale() const { return speedScale_; }

    // Listeners under keys, called in the order added; adding a key again replaces its callback. Removing
    // (or adding) from inside a callback is allowed: a removed listener is not called again.
    void addMovementEventListener(const std::string& key, MovementEventCallback callback);
    void removeMovementEventListener(const std::string& key);
    void addFrameEventListener(const std::string& key, FrameEventCallback callback);
    void removeFrameEventListener(const std::string& key);
    bool hasMovementEventListener(const std::string& key) const;
    bool hasFrameEventListener(const std::string& key) const;

    // Advances by dt seconds.
    void update(float dt);

private:
    friend class Armature;
    // Poses the bones at frame 0 of an animation without playing it.
    void showFirstFrame(const AnimationData& anim);
    template <typename Callback>
    struct Listener {
        std::string key;
        Callback callback;
        uint64_t id;
    };
    template <typename Callback>
    void addListener(std::vector<Listener<Callback>>& list, const std::string& key, Callback callback);
    void emitMovement(MovementEventType type);
    // Fires the events of frames in (from, to] seconds, or [from, to] when inclusive. False when a listener
    // started another play or stopped this one.
    bool fireEvents(double from, double to, bool inclusive);
    void applyPose(double time);

    Armature* armature_;  // owner
    const AnimationData* anim_ = nullptr;
    RefPtr<ArmatureData> data_;  // keeps anim_ alive
    std::string name_;
    double time_ = 0;  // seconds into the current run
    int loops_ = 1;    // 0 forever
    int runsDone_ = 0;
    bool runStart_ = false;  // the next update's interval includes the run's first instant
    bool playing_ = false;
    bool complete_ = false;
    bool paused_ = false;
    float speedScale_ = 1;
    uint64_t generation_ = 0;  // changes with every play and stop
    std::vector<BonePose> fadeFrom_;
    std::vector<Listener<MovementEventCallback>> movementListeners_;
    std::vector<Listener<FrameEventCallback>> frameListeners_;
    uint64_t nextListenerId_ = 1;
};

}  // namespace eng
