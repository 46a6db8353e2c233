#pragma once
// A rigid body in a PhysicsWorld, attached to a node as its "PhysicsBody" component.
//
// Dynamic bodies are moved by the physics and move their node after each step; kinematic bodies
// (setDynamic(false)) follow their node's world position and rotation. A body takes part in its world
// while its node is in a scene that has a PhysicsWorld (or after PhysicsWorld::addBody for a body
// without node) and while it is enabled. Every change may be made at any time, contact callbacks
// included: whatever Chipmunk forbids during a step is applied right after the step.
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/NodeComponent.h"

struct cpBody;
struct cpSpace;

namespace eng {

class ParentPoses;

class Node;
class PhysicsWorld;

class PhysicsBody : public NodeComponent {
public:
    static constexpr const char* kComponentName = "PhysicsBody";
    // Mass of a dynamic body whose shapes weigh nothing (density 0 or edges only).
    static constexpr double kDefaultMass = 1.0;

    // A body with no shape yet (dynamic, gravity and rotation on).
    static RefPtr<PhysicsBody> create();
    // A dynamic body with one box shape.
    static RefPtr<PhysicsBody> createBox(const Size& size, const PhysicsMaterial& material = {},
                                         const Vec2& offset = Vec2::ZERO);
    // A kinematic body with one edge box (see PhysicsShape::createEdgeBox).
    static RefPtr<PhysicsBody> createEdgeBox(const Size& size, const PhysicsMaterial& material = {},
                                             float border = 1.0f, const Vec2& offset = Vec2::ZERO);
    // The body attached to a node, or null.
    static PhysicsBody* of(const Node* node);

    ~PhysicsBody() override;

    // The node this body is attached to (null for a body without node).
    Node* getNode() const { return nodeGone_ ? nullptr : getOwner(); }
    // The world the body belongs to; null when it is in none.
    PhysicsWorld* getWorld() const { return world_; }

    // A shape belongs to one body at a time; adding it here takes it from its previous body.
    void addShape(RefPtr<PhysicsShape> shape);
    void removeShape(PhysicsShape* shape);
    void removeAllShapes();
    const std::vector<RefPtr<PhysicsShape>>& getShapes() const { return shapes_; }
    // The first shape with that tag, or null.
    PhysicsShape* getShape(int tag) const;

    void setDynamic(bool dynamic);
    bool isDynamic() const { return dynamic_; }
    void setGravityEnable(bool enable);
    bool isGravityEnabled() const { return gravityEnabled_; }
    // Off: the physics never turns the body (infinite moment); a dynamic body then takes its node's rotation.
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return rotationEnabled_; }

    // Design units per second. A kinematic body with a node gets its velocity from the node's motion.
    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    // Degrees per second, clockwise.
    void setAngularVelocity(float degreesPerSecond);
    float getAngularVelocity() const;

    // A disabled body stays out of stepping and contacts until enabled again.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Contacts are reported when one body's category meets the other's contact-test mask; the bodies push
    // each other only when each one's category meets the other's collision mask.
    // A change decides the pairs that begin after it; pairs touching at the change go on until they
    // separate, as they began.
    void setCategoryBitmask(uint32_t mask);
    uint32_t getCategoryBitmask() const { return categoryMask_; }
    void setCollisionBitmask(uint32_t mask);
    uint32_t getCollisionBitmask() const { return collisionMask_; }
    void setContactTestBitmask(uint32_t mask);
    uint32_t getContactTestBitmask() const { return contactTestMask_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // A body that gathers what it touches (a net listing what lies under it): at every step, each pair with a
    // body of `categories` goes first to `gather`, in the order the step meets the pairs. A pair gather takes
    // (it returns true) is done for that step: it neither pushes nor reaches the contact listeners; one it
    // leaves goes on as any other. The pair begins and separates as ever. Categories 0 stops gathering.
    using Gather = std::function<bool(PhysicsBody& own, PhysicsBody& other)>;
    void setGatherer(uint32_t categories, Gather gather);

    // World position of the body (its node's anchor point). Setting it moves a body without node; a body
    // with a node is placed from its node at each step.
    Vec2 getPosition() const;
    void setPosition(const Vec2& worldPosition);
    // World rotation, degrees clockwise.
    float getRotation() const;
    void setRotation(float degrees);

    // Sum of density × area of the shapes, or kDefaultMass when that is 0.
    double getMass() const;

    // True while the body is enabled and in a world.
    bool isActive() const { return world_ && enabled_; }

protected:
    void onAdd() override;
    void onRemove() override;
    void onEnter() override;
    void onExit() override;

private:
    friend class PhysicsWorld;
    friend class PhysicsShape;
    PhysicsBody();
    static constexpr char kKind = 0;  // its address marks the component kind

    // Brings the Chipmunk objects in line with the wanted state, now or after the running step.
    void requestSync();
    // Needs every space involved unlocked.
    void syncToSpace();
    cpSpace* currentSpace() const;
    void updateMass();
    void joinSceneWorld(bool entering);
    // Both for active bodies only (the step's passes ask just before).
    // Kinematic: velocity towards the node's pose; dynamic: picks up positions set on the node.
    void beforeStep(double dt, ParentPoses& parents);
    // Dynamic: moves the node to the body.
    void afterStep(ParentPoses& parents);
    bool nodeWorldPose(Vec2& position, float& rotation) const;
    bool nodeWorldPose(Vec2& position, float& rotation, ParentPoses& parents) const;
    void masksChanged();
    // Whether any of its shapes is in a pair that has begun and not separated.
    bool isTouching() const;
    // Gives its shapes in the space the Chipmunk filter its world has for its masks.
    void applyFilter();

    cpBody* body_ = nullptr;
    std::vector<RefPtr<PhysicsShape>> shapes_;
    std::vector<RefPtr<PhysicsShape>> detachedShapes_;  // still in a space until the next sync
    PhysicsWorld* world_ = nullptr;                     // wanted world
    PhysicsWorld* spaceWorld_ = nullptr;                // world whose space holds the Chipmunk body
    bool dynamic_ = true;
    bool gravityEnabled_ = true;
    bool rotationEnabled_ = true;
    bool enabled_ = true;
    bool massDirty_ = true;
    PhysicsWorld* queuedIn_ = nullptr;  // world whose after-step queue holds this body
    // Its places in its world's member and follower lists.
    size_t memberSlot_ = 0;
    size_t followerSlot_ = std::numeric_limits<size_t>::max();
    uint32_t categoryMask_ = 0xFFFFFFFFu;
    uint32_t collisionMask_ = 0xFFFFFFFFu;
    uint32_t contactTestMask_ = 0;
    int tag_ = 0;
    uint32_t gatherCategories_ = 0;
    // Held by reference so that a step can keep the one it calls while that one changes the body's.
    struct GatherHolder : Ref {
        Gather gather;
    };
    RefPtr<GatherHolder> gather_;
    // What the last angle was worked out from, and that angle: the node's rotation and x scale (turnOfNode_),
    // or else the x axis of its world transform. NaN: none yet.
    mutable float turnKeyA_ = std::numeric_limits<float>::quiet_NaN(), turnKeyB_ = 0, turn_ = 0;
    mutable bool turnOfNode_ = false;
    Vec2 writtenLocal_;  // node position written after the last step
    bool hasWritten_ = false;
    bool nodeGone_ = false;  // taken off its node (which may be being destroyed)
    // Masks changed while touching: its shapes let every pair through (the begin callback decides, as with
    // any filter) until nothing touches them any more.
    bool filterOpen_ = false;
};

}  // namespace eng
