/*
 * Turns finger positions into a value from 0 to 1 and draws it as a track, a fill and a knob. A
 * touch goes through valueAt() to setValue(), which stores the value and redraws through show(),
 * and then to the callback. The callback's flag is false while the finger is down and true once
 * when the touch ends or is cancelled.
 */
#include "frontend/VolumeSlider.h"

#include <algorithm>

#include "base/TouchHit.h"
#include "engine/input/Event.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr float kTrackHeight = 16;
constexpr float kGrab = 14;  // design units around the slider that still take the finger
}  // namespace

eng::RefPtr<VolumeSlider> VolumeSlider::create(float width, Callback callback) {
    eng::RefPtr<VolumeSlider> s(new VolumeSlider());
    if (!s->initSlider(width, std::move(callback))) return nullptr;
    return s;
}

bool VolumeSlider::initSlider(float width, Callback callback) {
    // The width must exceed HEIGHT because valueAt() divides by their difference.
    if (!eng::Node::init() || width <= HEIGHT) return false;
    width_ = width;
    callback_ = std::move(callback);
    setContentSize(eng::Size(width, HEIGHT));
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    const eng::Rect insets(9, 9, 42, 2);
    track_ = eng::Scale9Sprite::createWithSpriteFrameName("slider_track.png", insets);
    track_->setContentSize(eng::Size(width, kTrackHeight));
    track_->setAnchorPoint(eng::Vec2(0, 0.5f));
    track_->setPosition(0, HEIGHT / 2);
    addChild(track_.get(), 1);
    fill_ = eng::Scale9Sprite::createWithSpriteFrameName("slider_fill.png", insets);
    fill_->setAnchorPoint(eng::Vec2(0, 0.5f));
    fill_->setPosition(0, HEIGHT / 2);
    addChild(fill_.get(), 2);
    knob_ = eng::Sprite::createWithSpriteFrameName("slider_knob.png");
    addChild(knob_.get(), 3);

    listener_ = eng::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](eng::Touch* touch, eng::Event* event) {
        if (!TouchHit::IsShown(this)) return false;
        const eng::Vec2 p = convertToNodeSpace(touch->getLocation());
        // The finger may land up to kGrab outside the slider on each side; farther out, the touch
        // is left to others.
        if (p.x < -kGrab || p.x > width_ + kGrab || p.y < -kGrab || p.y > HEIGHT + kGrab) return false;
        event->stopPropagation();
        // The knob jumps to the finger at once, so a plain tap on the track sets the value too.
        setValue(valueAt(touch->getLocation()));
        if (callback_) callback_(value_, false);
        return true;
    };
    listener_->onTouchMoved = [this](eng::Touch* touch, eng::Event*) {
        setValue(valueAt(touch->getLocation()));
        if (callback_) callback_(value_, false);
    };
    listener_->onTouchEnded = [this](eng::Touch* touch, eng::Event*) {
        setValue(valueAt(touch->getLocation()));
        if (callback_) callback_(value_, true);
    };
    listener_->onTouchCancelled = [this](eng::Touch*, eng::Event*) {
        // A cancelled touch keeps the last value and still reports the end of the drag.
        if (callback_) callback_(value_, true);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    show();
    return true;
}

// If HEIGHT were 40 and the width 240, travel would be 200 and a finger at x = 70 would give (70 -
// 20) / 200 = 0.25. Positions beyond the ends are clamped to 0 or 1.
float VolumeSlider::valueAt(const eng::Vec2& world) const {
    // The knob's centre travels between half a knob from either end.
    const float travel = width_ - HEIGHT;
    return std::clamp((convertToNodeSpace(world).x - HEIGHT / 2) / travel, 0.0f, 1.0f);
}

// Does not call the callback, so code can place the knob without causing a report.
void VolumeSlider::setValue(float value) {
    value_ = std::clamp(value, 0.0f, 1.0f);
    show();
}

eng::Node* VolumeSlider::getKnob() const { return knob_.get(); }

void VolumeSlider::show() {
    // The reverse of valueAt(): in the same example 0.25 gives 20 + 0.25 * 200 = 70, so the knob's
    // centre sits under the finger.
    const float x = HEIGHT / 2 + value_ * (width_ - HEIGHT);
    knob_->setPosition(x, HEIGHT / 2);
    fill_->setVisible(x > 2);
    // The fill runs from the left end to the knob's centre, but is kept at least 20 wide.
    fill_->setContentSize(eng::Size(std::max(20.0f, x), kTrackHeight));
}
