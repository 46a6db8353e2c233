#pragma once
// One touch, key, stick position or window focus change as it waits for the next frame.
#include "engine/base/Types.h"
#include "engine/input/Event.h"

namespace eng {

struct QueuedInput {
    enum class Kind { Touch, Key, Stick, Focus };
    Kind kind = Kind::Touch;
    EventTouch::EventCode phase = EventTouch::EventCode::BEGAN;
    int id = 0;     // touch id; stick: 0 left, 1 right
    Vec2 location;  // touch: design units; stick: -1..1 on each axis, y up
    EventKeyboard::KeyCode key = EventKeyboard::KeyCode::KEY_NONE;
    bool pressed = false;  // key: pressed; focus: gained
};

}  // namespace eng
