#pragma once
// A frame-by-frame animation: sprite frames with a delay in units, one unit lasting `delayPerUnit` seconds.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/cache/SpriteFrame.h"

namespace eng {

class AnimationFrame : public Ref {
public:
    // `delayUnits` is in units of the animation's delayPerUnit.
    static RefPtr<AnimationFrame> create(SpriteFrame* frame, float delayUnits, const ValueMap& userInfo = {});
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    void setSpriteFrame(SpriteFrame* f) { frame_ = f; }
    float getDelayUnits() const { return delayUnits_; }
    void setDelayUnits(float d) { delayUnits_ = d; }
    const ValueMap& getUserInfo() const { return userInfo_; }
    RefPtr<AnimationFrame> clone() const { return create(frame_.get(), delayUnits_, userInfo_); }

private:
    RefPtr<SpriteFrame> frame_;
    float delayUnits_ = 1;
    ValueMap userInfo_;
};

class Animation : public Ref {
public:
    static RefPtr<Animation> create();
    // Each frame lasts one unit of `delayPerUnit` seconds; `loops` 0 means forever.
    static RefPtr<Animation> createWithSpriteFrames(const std::vector<RefPtr<SpriteFrame>>& frames,
                                                    float delayPerUnit = 0, unsigned loops = 1);
    static RefPtr<Animation> create(const std::vector<RefPtr<AnimationFrame>>& frames, float delayPerUnit,
                                    unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame);
    void addSpriteFrameWithFile(const std::string& imageFile);
    const std::vector<RefPtr<AnimationFrame>>& getFrames() const { return frames_; }
    void setFrames(std::vector<RefPtr<AnimationFrame>> frames);

    // Seconds per delay unit.
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float d) { delayPerUnit_ = d; }
    float getTotalDelayUnits() const { return totalDelayUnits_; }
    // Seconds of one loop.
    float getDuration() const { return totalDelayUnits_ * delayPerUnit_; }
    // 0 means forever.
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned l) { loops_ = l; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool r) { restoreOriginalFrame_ = r; }
    RefPtr<Animation> clone() const;

private:
    std::vector<RefPtr<AnimationFrame>> frames_;
    float delayPerUnit_ = 0;
    float totalDelayUnits_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace eng
