/*
 * Turns an interval's progress into sprite frames. Initialization works out where each frame
 * begins within one loop; starting the action finds the sprite and rewinds the counters; each
 * update then walks forward from the next frame due. Stopping puts back the saved frame, if one
 * was kept, and drops the sprite, after which updates do nothing.
 */
#include "engine/action/Animate.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace eng {

RefPtr<Animate> Animate::create(Animation* animation) {
    RefPtr<Animate> a(new Animate());
    return a->initWithAnimation(animation) ? a : nullptr;
}

bool Animate::initWithAnimation(Animation* animation) {
    if (!animation || animation->getFrames().empty()) {
        log("Animate: %s", animation ? "the animation has no frames" : "no animation given");
        return false;
    }
    animation_ = animation;
    loops_ = animation->getLoops() == 0 ? 1 : animation->getLoops();
    const auto& frames = animation->getFrames();
    float total = animation->getTotalDelayUnits();
    float units = 0;
    splitTimes_.clear();
    splitTimes_.reserve(frames.size());
    for (const auto& f : frames) {
        // Starts are fractions of one loop: delay units 1, 2, 1 give 0, 0.25 and 0.75. With a
        // total of 0 every frame starts at 0, so the first update runs through to the last one.
        splitTimes_.push_back(total > 0 ? units / total : 0.0f);
        units += f->getDelayUnits();
    }
    return ActionInterval::initWithDuration(animation->getDuration() * static_cast<float>(loops_));
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) log("Animate: the target is not a sprite");
    originalFrame_ = nullptr;
    // Must be read before the first update replaces the frame on show.
    if (sprite_ && animation_->getRestoreOriginalFrame()) originalFrame_ = sprite_->getSpriteFrame();
    executedLoops_ = 0;
    nextFrame_ = 0;
    currentFrame_ = -1;
}

void Animate::stop() {
    if (sprite_ && originalFrame_) sprite_->setSpriteFrame(originalFrame_.get());
    originalFrame_ = nullptr;
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!sprite_) return;
    // Within the last loop the final frame stays up until the very end.
    if (t < 1.0f && loops_ > 1) {
        // With 3 loops, t = 0.5 becomes 1.5: loop 1 at fraction 0.5.
        t *= static_cast<float>(loops_);
        auto loop = static_cast<unsigned>(t);
        if (loop > executedLoops_) {
            nextFrame_ = 0;
            executedLoops_ = loop;
        }
        t = std::fmod(t, 1.0f);
    }
    const auto& frames = animation_->getFrames();
    // A late update passes through every frame due by t and ends on the newest.
    for (size_t i = nextFrame_; i < frames.size(); ++i) {
        if (splitTimes_[i] > t) break;
        SpriteFrame* f = frames[i]->getSpriteFrame();
        // An entry without a sprite frame leaves the previous picture up but still counts as
        // shown.
        if (f && !sprite_->isFrameDisplayed(f)) sprite_->setSpriteFrame(f);
        currentFrame_ = static_cast<int>(i);
        nextFrame_ = i + 1;
    }
}

RefPtr<Action> Animate::clone() const { return Animate::create(animation_.get()); }

RefPtr<Action> Animate::reverse() const {
    std::vector<RefPtr<AnimationFrame>> back;
    const auto& frames = animation_->getFrames();
    back.reserve(frames.size());
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) back.push_back((*it)->clone());
    RefPtr<Animation> a = Animation::create(back, animation_->getDelayPerUnit(), animation_->getLoops());
    if (!a) return nullptr;
    a->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return Animate::create(a.get());
}

}  // namespace eng
