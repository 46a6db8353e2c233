#pragma once
// Surface and mass properties of a physics shape.

namespace eng {

struct PhysicsMaterial {
    float density = 1.0f;      // mass per square design unit; 0 gives a dynamic body the default mass
    float restitution = 0.0f;  // bounciness: 0 absorbs, 1 bounces back at full speed (both shapes multiply)
    float friction = 0.5f;     // 0 is frictionless (both shapes multiply)

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float density_, float restitution_, float friction_)
        : density(density_), restitution(restitution_), friction(friction_) {}
    constexpr bool operator==(const PhysicsMaterial& o) const {
        return density == o.density && restitution == o.restitution && friction == o.friction;
    }
};

}  // namespace eng
