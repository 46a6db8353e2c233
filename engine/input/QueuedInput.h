#pragma once
// One touch or key as it waits for the next frame (design units).
#include "engine/base/Types.h"
#include "engine/input/Event.h"

namespace eng {

struct QueuedInput {
    bool isKey = false;
    EventTouch::EventCode phase = EventTouch::EventCode::BEGAN;
    int id = 0;
    Vec2 location;
    EventKeyboard::KeyCode key = EventKeyboard::KeyCode::KEY_NONE;
    bool pressed = false;
};

}  // namespace eng
