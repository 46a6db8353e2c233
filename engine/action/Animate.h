#pragma once
// Plays an Animation's frames on a Sprite.
#include <vector>

#include "engine/action/Action.h"
#include "engine/cache/Animation.h"

namespace eng {

class Sprite;

// Shows each frame of the animation for its delay units x the delay per unit, through all its loops (an
// animation whose loop count is 0, "forever", plays one loop here: wrap it in a RepeatForever for endless
// play). When the animation asks to restore the original frame, the sprite gets back the frame it showed
// before, once the action stops. A target that is not a Sprite is left alone (logged).
class Animate : public ActionInterval {
public:
    // Null (and a log line) for a null animation or one without frames. The animation is kept, not copied.
    static RefPtr<Animate> create(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    // The frames in reverse order.
    RefPtr<Action> reverse() const override;

    Animation* getAnimation() const { return animation_.get(); }
    // Index of the frame shown last, -1 before the first.
    int getCurrentFrameIndex() const { return currentFrame_; }

protected:
    Animate() = default;
    bool initWithAnimation(Animation* animation);

    RefPtr<Animation> animation_;
    std::vector<float> splitTimes_;  // where each frame starts within one loop, 0..1
    unsigned loops_ = 1;
    Sprite* sprite_ = nullptr;
    RefPtr<SpriteFrame> originalFrame_;
    unsigned executedLoops_ = 0;
    size_t nextFrame_ = 0;
    int currentFrame_ = -1;
};

}  // namespace eng
