#pragma once
// The heading rule of every fish: a picture drawn pointing up, turned to travel from `from` to `to`.
#include <cmath>

#include "engine/base/Types.h"

// Degrees, clockwise.
inline float FishHeading(const eng::Vec2& from, const eng::Vec2& to) {
    return static_cast<float>(std::atan2(from.y - to.y, to.x - from.x) * 180.0 / M_PI + 90.0);
}
