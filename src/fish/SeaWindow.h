#pragma once
// The window tests of the sea: whether a rectangle, or a fish as drawn, shows on the screen.
#include "engine/base/Types.h"

class Fish;
namespace eng {
class PhysicsBody;
}

namespace SeaWindow {

// True when a width x height rectangle centred on `point` (world) overlaps the visible area; strict.
bool Contains(const eng::Vec2& point, float width, float height);
// False unless the fish, its picture and its body are on and it runs; then the test above.
bool Shows(Fish* fish);
// The same, for a caller that has the fish's body at hand (PhysicsBody::of(fish)).
bool Shows(Fish* fish, const eng::PhysicsBody* body);

}  // namespace SeaWindow
