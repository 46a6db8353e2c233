#pragma once
// Records a session into a replay file: the start (version, seed, options, view, clock, saves), then
// every frame's time when it is not 1/60 s, every touch and key queued between frames, every control
// command, every activity message (the store's answers among them) and every change of the wall clock,
// a state hash every second, and the end. The wall clock is read once a frame, so the game sees the
// same time in the replay.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "engine/input/QueuedInput.h"
#include "engine/platform/FrameTap.h"

namespace eng {
class Clock;
class FixedClock;
}  // namespace eng

class ReplayRecorder : public eng::FrameTap {
public:
    // Frames between two state checks.
    static constexpr uint64_t kCheckInterval = 60;

    // Opens `path` for the recording that `start` begins (its records are ignored). `saves`: the names of
    // the game's own save files, the only files of the data directory a recording carries. False with
    // `error` when the file cannot be written.
    bool Start(const std::string& path, ReplayFile start, std::vector<std::string> saves, std::string& error);
    // Writes the start, with the saves of the writable directory as they are now, and installs the
    // recorder in the frame stepper, the Director's input queue, the activity bridge and the clock.
    // After the application is made (it names its save folder), before it launches.
    void Attach();
    // The control channel's lines.
    void RecordControl(const std::string& line);
    // Writes the end with the final state and closes the file; the recorder lets go of everything.
    bool Finish(uint64_t stateHash);
    ~ReplayRecorder() override;

    float beginFrame(uint64_t frame, float dt) override;
    void endFrame(uint64_t frames) override;
    // Input queued between frames: recorded, and let through.
    bool acceptInput(const eng::QueuedInput& input);

private:
    void writeStart();
    void write(const ReplayRecord& record);
    void detach();
    uint64_t currentFrame() const;

    ReplayFile start_;
    std::vector<std::string> saves_;
    std::ofstream out_;
    std::string path_;
    std::shared_ptr<eng::Clock> source_;  // the clock the game would have read
    std::shared_ptr<eng::FixedClock> clock_;
    int64_t lastClock_ = 0;
    float lastDt_ = 1.0f / 60;
    bool attached_ = false;
    bool failed_ = false;
};
