#pragma once
// The layer over the sea that turns touches into an aim point and fires every frame while a finger is down,
// or while the lock skill runs.
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"

class Fish;
class ShotHost;

class TouchLayer : public eng::Layer {
public:
    static eng::RefPtr<TouchLayer> create();

    bool getDisableShoot() const { return disableShoot_; }
    void setDisableShoot(bool v) { disableShoot_ = v; }
    // The scene that holds the layer, as the layer knows it: handed down by the scene that builds it, and
    // heard only while the layer is in it; null otherwise.
    void setGameScene(ShotHost* scene) { scene_ = scene; }
    ShotHost* getGameScene() const { return getParent() ? scene_ : nullptr; }
    // Starts firing without a touch (the lock skill).
    void autoStartAutoShoot();
    void StopAutoShoot();
    // The per-frame firing step.
    void Shoot(float dt);

    // Seams: the aim point (screen) and the fish locked under the last touch.
    const eng::Vec2& getAimPoint() const { return aimPoint_; }
    const std::vector<eng::RefPtr<Fish>>& getLockList() const { return lockList_; }
    bool getIsTouching() const { return touching_; }
    bool isShooting() const;
    eng::EventListenerTouchOneByOne* getTouchListener() const { return listener_.get(); }

private:
    TouchLayer() = default;
    bool init() override;
    void startShooting();
    void stopShooting();
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch, bool cancelled = false);

    ShotHost* scene_ = nullptr;
    bool disableShoot_ = false;
    eng::Vec2 aimPoint_;
    bool touching_ = false;
    bool shotSinceBegan_ = false;  // the firing step ran since the touch began
    bool tapPending_ = false;      // the touch ended before that: one step still fires for it
    std::vector<eng::RefPtr<Fish>> lockList_;
    bool lockLost_ = false;  // the locked fish was caught or left: no shot until a touch
    eng::RefPtr<eng::EventListenerTouchOneByOne> listener_;
};
