/*
 * Builds frame-by-frame animations out of sprite frames, each wrapped in an AnimationFrame that
 * carries its delay. Adding or replacing frames also updates totalDelayUnits_, from which
 * getDuration() derives the seconds of one loop. Null frames are dropped on the way in, so code
 * walking frames_ can use each entry unchecked.
 */
#include "engine/cache/Animation.h"

#include "engine/cache/TextureCache.h"

namespace eng {

RefPtr<AnimationFrame> AnimationFrame::create(SpriteFrame* frame, float delayUnits, const ValueMap& userInfo) {
    RefPtr<AnimationFrame> f = makeRef<AnimationFrame>();
    f->frame_ = frame;
    f->delayUnits_ = delayUnits;
    f->userInfo_ = userInfo;
    return f;
}

RefPtr<Animation> Animation::create() { return makeRef<Animation>(); }

RefPtr<Animation> Animation::createWithSpriteFrames(const std::vector<RefPtr<SpriteFrame>>& frames,
                                                    float delayPerUnit, unsigned loops) {
    RefPtr<Animation> a = makeRef<Animation>();
    for (const auto& f : frames)
        if (f) a->addSpriteFrame(f.get());
    a->delayPerUnit_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

RefPtr<Animation> Animation::create(const std::vector<RefPtr<AnimationFrame>>& frames, float delayPerUnit,
                                    unsigned loops) {
    RefPtr<Animation> a = makeRef<Animation>();
    a->setFrames(frames);
    a->delayPerUnit_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frames_.push_back(AnimationFrame::create(frame, 1));
    // Must grow with frames_: three frames of one unit at 0.1 seconds per unit make a loop of 0.3
    // seconds.
    totalDelayUnits_ += 1;
}

void Animation::addSpriteFrameWithFile(const std::string& imageFile) {
    Texture2D* t = TextureCache::getInstance()->addImage(imageFile);
    if (!t) return;
    RefPtr<SpriteFrame> f = SpriteFrame::createWithTexture(t, Rect(Vec2::ZERO, t->getContentSize()));
    addSpriteFrame(f.get());
}

void Animation::setFrames(std::vector<RefPtr<AnimationFrame>> frames) {
    // The parameter is this method's own copy, so passing the animation's own getFrames() survives
    // the clear.
    frames_.clear();
    totalDelayUnits_ = 0;
    for (auto& f : frames) {
        if (!f) continue;
        totalDelayUnits_ += f->getDelayUnits();
        frames_.push_back(std::move(f));
    }
}

RefPtr<Animation> Animation::clone() const {
    std::vector<RefPtr<AnimationFrame>> copies;
    // Each AnimationFrame is copied, so delays can change independently, but the copies share the
    // same SpriteFrame objects.
    for (const auto& f : frames_) copies.push_back(f->clone());
    RefPtr<Animation> a = create(copies, delayPerUnit_, loops_);
    a->restoreOriginalFrame_ = restoreOriginalFrame_;
    return a;
}

}  // namespace eng
