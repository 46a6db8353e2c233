#pragma once
// Watches and steers the Director's frames from outside the game: a recorder writes down each frame's
// time and the input that reached it; a player feeds them back.
#include <cstdint>

#include "engine/base/Types.h"
#include "engine/input/Event.h"

namespace eng {

// One touch or key as it is queued for the next frame (design units).
struct QueuedInput {
    bool isKey = false;
    EventTouch::EventCode phase = EventTouch::EventCode::BEGAN;
    int id = 0;
    Vec2 location;
    EventKeyboard::KeyCode key = EventKeyboard::KeyCode::KEY_NONE;
    bool pressed = false;
};

class FrameTap {
public:
    virtual ~FrameTap() = default;
    // At the start of frame `frame` (before its main-thread tasks and input) with the time the loop
    // asked for; returns the time (seconds) the frame runs.
    virtual float beginFrame(uint64_t frame, float dt) = 0;
    // After the frame was drawn; `frames` counts it.
    virtual void endFrame(uint64_t frames) = 0;
    // Input queued between frames (from a window or the control channel); false drops it. Input that
    // the game queues during a frame, and what beginFrame queues, does not pass here.
    virtual bool acceptInput(const QueuedInput& input) = 0;
};

}  // namespace eng
