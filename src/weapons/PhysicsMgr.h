#pragma once
// One per fishing scene: builds the physics body and collision record of fish, bullets and nets, destroys
// them, and runs the per-frame pass over the world's bodies.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "fish/BodyMaker.h"

namespace eng {
class Node;
class PhysicsBody;
class PhysicsWorld;
}  // namespace eng

class PhysicsMgr : public BodyMaker {
public:
    // CreateType (0 bullet, 1 fish, 2 net) comes with BodyMaker, the part of the manager the fish layer sees.
    static eng::RefPtr<PhysicsMgr> create();
    ~PhysicsMgr() override;

    // The node's body, attached, with the node anchored at its middle and the record as its user data; null
    // for an unknown kind. `size` is not used: sizes come from the sprites. A fish that still has the body
    // of an earlier life keeps that one body: its shape is replaced and the old record freed.
    eng::PhysicsBody* Create(int kind, eng::Node* node, const eng::Size& size, int type, int id) override;
    // Disables the node's body and deletes its record (after the record's onDestory).
    void Destory(eng::Node* node) override;
    // The rotation (degrees, clockwise) that turns a sprite drawn pointing up from `from` towards `to`.
    static bool Get2DRotationAngle(const eng::Vec2& from, const eng::Vec2& to, float& angle);
    // The per-frame pass, after the physics step.
    void internalUpdate(eng::PhysicsWorld* world, float dt);

    // Records alive now (made by Create and not yet destroyed), for tests and diagnostics.
    static int GetLiveRecordCount();

    // The angles shots took for the way they moved, by that move (bit for bit): shots fired the same way
    // come back to the same few moves from frame to frame.
    class ShotTurns {
    public:
        float angleFor(const eng::Vec2& from, const eng::Vec2& to);

    private:
        struct Entry {
            uint64_t move;
            float angle;
            bool used;
        };
        static constexpr int kSlotBits = 10;
        std::array<Entry, size_t{1} << kSlotBits> entries_{};
    };

private:
    eng::PhysicsBody* CreateFishBody(eng::Node* node, int fishType);
    eng::PhysicsBody* CreateBulletBody(eng::Node* node, int bulletType, int bulletId);
    eng::PhysicsBody* CreateNetBody(eng::Node* node, int netType, int netId);

    // Kept between frames so that a walk past a record's own work allocates nothing.
    std::vector<eng::RefPtr<eng::PhysicsBody>> restOfWalk_;

    ShotTurns shotTurns_;
};
