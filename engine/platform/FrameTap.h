#pragma once
// Watches and steers the frames the FrameStepper runs, from outside the game: a recorder writes down
// each frame's time, a player feeds recorded times and input back.
#include <cstdint>

namespace eng {

class FrameTap {
public:
    virtual ~FrameTap() = default;
    // Before frame `frame` runs, with the time the loop asks for; returns the time (seconds) it runs.
    virtual float beginFrame(uint64_t frame, float dt) = 0;
    // After the frame was drawn; `frames` counts it.
    virtual void endFrame(uint64_t frames) = 0;
};

}  // namespace eng
