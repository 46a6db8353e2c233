/*
 * Moves a node along a smooth curve defined by a list of way points. Each step turns progress into
 * a curve parameter with the current segment's bounds, and PositionAt turns that into a point.
 * Segment state carries over between steps, so startWithTarget must rewind it before another run.
 */
#include "fish/myiTween.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "fish/FishHeading.h"

eng::RefPtr<myiTween> myiTween::create(float duration, const std::vector<WayPointSt>& wayPoints) {
    // The curve blends four points at a time, and 255 is the most count_ can hold.
    if (wayPoints.size() < 4 || wayPoints.size() > 255) return nullptr;
    eng::RefPtr<myiTween> action(new myiTween());
    action->initWithDuration(duration);
    action->wayPoints_ = wayPoints;
    action->count_ = static_cast<uint8_t>(wayPoints.size());
    action->segmentIndex_ = 1;
    action->segmentStart_ = 0;
    action->segmentEnd_ = wayPoints[1].time;
    return action;
}

void myiTween::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    segmentIndex_ = 1;
    segmentStart_ = 0;
    segmentEnd_ = wayPoints_[1].time;
}

eng::Vec2 myiTween::PositionAt(float p) const {
    int sections = count_ - 3;
    // With 6 points and p = 0.5, sections is 3, i is 1 and s is 0.5. At p = 1 the cap keeps i + 3
    // inside the list.
    int i = std::min(static_cast<int>(std::floor(p * sections)), count_ - 4);
    i = std::max(i, 0);
    float s = p * sections - i;
    const eng::Vec2& a = wayPoints_[i].point;
    const eng::Vec2& b = wayPoints_[i + 1].point;
    const eng::Vec2& c = wayPoints_[i + 2].point;
    const eng::Vec2& d = wayPoints_[i + 3].point;
    float s2 = s * s, s3 = s2 * s;
    // s = 0 gives b and s = 1 gives c, so neighbouring sections meet.
    return ((-a + b * 3 - c * 3 + d) * s3 + (a * 2 - b * 5 + c * 4 - d) * s2 + (-a + c) * s + b * 2) * 0.5f;
}

void myiTween::update(float t) {
    if (!target_) return;
    float p;
    if (t > segmentEnd_) {
        if (segmentIndex_ < count_ - 1) {
            ++segmentIndex_;
            segmentStart_ = segmentEnd_;
            segmentEnd_ = wayPoints_[segmentIndex_].time;
        }
        p = segmentStart_;
    } else {
        p = (t - segmentStart_) / (segmentEnd_ - segmentStart_) + (segmentIndex_ - 1.0f) / count_;
    }
    if (p < 0.001f) p = 0;
    eng::Vec2 before = target_->getPosition();
    eng::Vec2 after = PositionAt(p);
    target_->setPosition(after);
    if (after != before) target_->setRotation(FishHeading(before, after));
}

eng::RefPtr<eng::Action> myiTween::clone() const { return myiTween::create(duration_, wayPoints_); }
