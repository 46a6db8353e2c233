#pragma once
// A volume slider of the settings panel: a track, the filled part and a knob, 0 at the left, 1 at the
// right. A touch on it (or a little around it) sets the value and drags it; the callback hears every change
// while the finger moves and once more, with `done` true, when it lifts.
#include <functional>

#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"

namespace eng {
class Scale9Sprite;
class Sprite;
}  // namespace eng

class VolumeSlider : public eng::Node {
public:
    using Callback = std::function<void(float value, bool done)>;
    static constexpr float HEIGHT = 40;  // the knob's; the track is thinner

    // `width` in design units.
    static eng::RefPtr<VolumeSlider> create(float width, Callback callback);

    // 0..1, without calling back.
    void setValue(float value);
    float getValue() const { return value_; }
    // The value a touch at this point (world, design units) would set.
    float valueAt(const eng::Vec2& world) const;
    eng::Node* getKnob() const;

private:
    VolumeSlider() = default;
    bool initSlider(float width, Callback callback);
    void show();

    float width_ = 0;
    float value_ = 1;
    Callback callback_;
    eng::RefPtr<eng::Scale9Sprite> track_, fill_;
    eng::RefPtr<eng::Sprite> knob_;
    eng::RefPtr<eng::EventListenerTouchOneByOne> listener_;
};
