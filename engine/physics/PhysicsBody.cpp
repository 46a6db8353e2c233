#include "engine/physics/PhysicsBody.h"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_structs.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/physics/ParentPoses.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"

namespace eng {
namespace {
constexpr double kTwoPi = 6.283185307179586;

// Bodies that feel gravity keep Chipmunk's own velocity update; the others get the same sums with no
// gravity in them.
void updateVelocityWithoutGravity(cpBody* body, cpVect, cpFloat damping, cpFloat dt) {
    if (body->m == INFINITY) return;  // kinematic: moved by its velocity only
    body->v = cpvadd(cpvmult(body->v, damping), cpvmult(cpvadd(cpvzero, cpvmult(body->f, body->m_inv)), dt));
    body->w = body->w * damping + body->t * body->i_inv * dt;
    body->f = cpvzero;
    body->t = 0.0f;
}

// Chipmunk's position update, the same numbers bit for bit: without working out the sine and cosine again
// when the angle has not changed (most bodies here never turn), and for a turn to finite values without the
// debug build's checks of the whole body (a turn to a value that is not goes through Chipmunk's own update).
void updatePositionKeepingTurn(cpBody* body, cpFloat dt) {
    const cpFloat angle = body->a + (body->w + body->w_bias) * dt;
    const cpVect p = cpvadd(body->p, cpvmult(cpvadd(body->v, body->v_bias), dt));
    cpFloat cos = body->transform.a, sin = body->transform.b;
    if (std::memcmp(&angle, &body->a, sizeof angle) != 0) {
        if (!std::isfinite(angle) || !std::isfinite(p.x) || !std::isfinite(p.y)) {
            cpBodyUpdatePosition(body, dt);
            return;
        }
        body->a = angle;
        const cpVect rot = cpvforangle(angle);
        cos = rot.x;
        sin = rot.y;
    }
    body->p = p;
    const cpVect c = body->cog;
    body->transform =
        cpTransformNewTranspose(cos, -sin, p.x - (c.x * cos - c.y * sin), sin, cos, p.y - (c.x * sin + c.y * cos));
    body->v_bias = cpvzero;
    body->w_bias = 0.0f;
}

// Chipmunk's debug build aborts on a body with a non-finite position or velocity.
bool finite(const Vec2& v, const char* what) {
    if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
    log("PhysicsBody: %s (%g, %g) is not finite; ignored", what, v.x, v.y);
    return false;
}
bool finite(float f, const char* what) {
    if (std::isfinite(f)) return true;
    log("PhysicsBody: %s %g is not finite; ignored", what, f);
    return false;
}

// Node rotation (degrees clockwise) of a transform's x axis.
float rotationOf(const AffineTransform& t) { return -radToDeg(std::atan2(t.b, t.a)); }

// cpBodyGetPosition without the call into the library: the same sums on the body's transform.
cpVect positionOf(const cpBody* body) { return cpTransformPoint(body->transform, cpvzero); }

// Equal to the bit (-0 and 0 are two, so is every NaN from the next).
bool sameBits(float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; }
}  // namespace

PhysicsBody::PhysicsBody() : NodeComponent(kComponentName, &kKind) {
    body_ = cpBodyNew(kDefaultMass, INFINITY);
    cpBodySetUserData(body_, this);
    cpBodySetPositionUpdateFunc(body_, updatePositionKeepingTurn);
}

RefPtr<PhysicsBody> PhysicsBody::create() { return RefPtr<PhysicsBody>(new PhysicsBody()); }

RefPtr<PhysicsBody> PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    RefPtr<PhysicsBody> body = create();
    body->addShape(PhysicsShape::createBox(size, material, offset));
    return body;
}

RefPtr<PhysicsBody> PhysicsBody::createEdgeBox(const Size& size, const PhysicsMaterial& material, float border,
                                               const Vec2& offset) {
    RefPtr<PhysicsBody> body = create();
    body->setDynamic(false);
    body->addShape(PhysicsShape::createEdgeBox(size, material, border, offset));
    return body;
}

void PhysicsBody::setGatherer(uint32_t categories, Gather gather) {
    gatherCategories_ = gather ? categories : 0;
    gather_ = nullptr;
    if (!gatherCategories_) return;
    gather_ = RefPtr<GatherHolder>(new GatherHolder());
    gather_->gather = std::move(gather);
}

PhysicsBody* PhysicsBody::of(const Node* node) {
    // Only a PhysicsBody is of this kind.
    return node ? static_cast<PhysicsBody*>(node->getComponent(kComponentName, &kKind)) : nullptr;
}

PhysicsBody::~PhysicsBody() {
    // A world holds its members: a body dies only after leaving it.
    if (world_) world_->forgetBody(this);
    if (queuedIn_) queuedIn_->dequeue(this);
    std::vector<RefPtr<PhysicsShape>> all = std::move(shapes_);
    all.insert(all.end(), detachedShapes_.begin(), detachedShapes_.end());
    detachedShapes_.clear();
    for (auto& s : all) s->body_ = nullptr;
    cpBodySetUserData(body_, nullptr);
    cpBodySetVelocityUpdateFunc(body_, updateVelocityWithoutGravity);
    // The space may be in its step: its world removes and frees the Chipmunk objects when it can.
    if (spaceWorld_)
        spaceWorld_->adopt({body_, std::move(all)});
    else
        PhysicsWorld::freeOrphan({body_, std::move(all)});
}

void PhysicsBody::addShape(RefPtr<PhysicsShape> shape) {
    if (!shape) return;
    if (shape->body_ == this) return;
    if (shape->body_) shape->body_->removeShape(shape.get());
    // A shape still leaving a space (removed during a step) cannot join another body yet.
    for (cpShape* s : shape->cpShapes_)
        if (cpShapeGetSpace(s)) {
            log("PhysicsBody::addShape: the shape is still leaving its world; add it after the step");
            return;
        }
    shape->body_ = this;
    for (cpShape* s : shape->cpShapes_) cpShapeSetBody(s, body_);
    shapes_.push_back(shape);
    massDirty_ = true;
    requestSync();
}

void PhysicsBody::removeShape(PhysicsShape* shape) {
    auto it =
        std::find_if(shapes_.begin(), shapes_.end(), [&](const RefPtr<PhysicsShape>& s) { return s == shape; });
    if (it == shapes_.end()) return;
    RefPtr<PhysicsShape> held = *it;
    shapes_.erase(it);
    held->body_ = nullptr;
    bool inSpace = false;
    for (cpShape* s : held->cpShapes_) inSpace = inSpace || cpShapeGetSpace(s) != nullptr;
    if (inSpace)
        detachedShapes_.push_back(held);
    else
        for (cpShape* s : held->cpShapes_) cpShapeSetBody(s, nullptr);
    massDirty_ = true;
    requestSync();
}

void PhysicsBody::removeAllShapes() {
    while (!shapes_.empty()) removeShape(shapes_.back().get());
}

PhysicsShape* PhysicsBody::getShape(int tag) const {
    for (auto& s : shapes_)
        if (s->getTag() == tag) return s.get();
    return nullptr;
}

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic_ == dynamic) return;
    dynamic_ = dynamic;
    massDirty_ = true;
    hasWritten_ = false;
    requestSync();
}

void PhysicsBody::setGravityEnable(bool enable) {
    gravityEnabled_ = enable;
    cpBodySetVelocityUpdateFunc(body_, enable ? cpBodyUpdateVelocity : updateVelocityWithoutGravity);
}

void PhysicsBody::setCategoryBitmask(uint32_t mask) {
    if (categoryMask_ == mask) return;
    categoryMask_ = mask;
    masksChanged();
}

void PhysicsBody::setCollisionBitmask(uint32_t mask) {
    if (collisionMask_ == mask) return;
    collisionMask_ = mask;
    masksChanged();
}

void PhysicsBody::setContactTestBitmask(uint32_t mask) {
    if (contactTestMask_ == mask) return;
    contactTestMask_ = mask;
    masksChanged();
}

void PhysicsBody::masksChanged() {
    if (!spaceWorld_) return;  // the filter is set when the shapes join a space
    if (isTouching()) {
        // A filter that dropped a touching pair would end it early: let everything through for now.
        filterOpen_ = true;
        spaceWorld_->awaitSeparation(this);
    }
    applyFilter();
}

bool PhysicsBody::isTouching() const {
    for (auto& s : shapes_)
        if (s->touching_ > 0) return true;
    return false;
}

void PhysicsBody::applyFilter() {
    if (!spaceWorld_) return;
    cpSpace* space = spaceWorld_->space_;
    cpShapeFilter filter = spaceWorld_->filterFor(this);
    for (auto& s : shapes_)
        for (cpShape* cs : s->cpShapes_)
            if (cpShapeGetSpace(cs) == space) cpShapeSetFilter(cs, filter);
}

void PhysicsBody::setRotationEnable(bool enable) {
    if (rotationEnabled_ == enable) return;
    rotationEnabled_ = enable;
    massDirty_ = true;
    if (!enable) cpBodySetAngularVelocity(body_, 0);
    requestSync();
}

void PhysicsBody::setVelocity(const Vec2& v) {
    if (finite(v, "velocity")) cpBodySetVelocity(body_, cpv(v.x, v.y));
}

Vec2 PhysicsBody::getVelocity() const {
    cpVect v = cpBodyGetVelocity(body_);
    return Vec2(static_cast<float>(v.x), static_cast<float>(v.y));
}

void PhysicsBody::setAngularVelocity(float degreesPerSecond) {
    if (finite(degreesPerSecond, "angular velocity")) cpBodySetAngularVelocity(body_, -degToRad(degreesPerSecond));
}

float PhysicsBody::getAngularVelocity() const {
    return -radToDeg(static_cast<float>(cpBodyGetAngularVelocity(body_)));
}

void PhysicsBody::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    hasWritten_ = false;
    if (world_) world_->enabledChanged(this);
    requestSync();
}

Vec2 PhysicsBody::getPosition() const {
    cpVect p = positionOf(body_);
    return Vec2(static_cast<float>(p.x), static_cast<float>(p.y));
}

void PhysicsBody::setPosition(const Vec2& p) {
    if (finite(p, "position")) cpBodySetPosition(body_, cpv(p.x, p.y));
}

float PhysicsBody::getRotation() const { return -radToDeg(static_cast<float>(cpBodyGetAngle(body_))); }

void PhysicsBody::setRotation(float degrees) {
    if (finite(degrees, "rotation")) cpBodySetAngle(body_, -degToRad(degrees));
}

double PhysicsBody::getMass() const {
    double m = 0;
    for (auto& s : shapes_) m += std::max(s->getMaterial().density, 0.0f) * s->getArea();
    return m > 0 ? m : kDefaultMass;
}

void PhysicsBody::updateMass() {
    massDirty_ = false;
    if (!dynamic_) return;
    double weighed = 0, area = 0;
    for (auto& s : shapes_) {
        weighed += std::max(s->getMaterial().density, 0.0f) * s->getArea();
        area += s->getArea();
    }
    double mass = weighed > 0 ? weighed : kDefaultMass;
    double moment = INFINITY;
    if (rotationEnabled_) {
        moment = 0;
        for (auto& s : shapes_) {
            double share = weighed > 0 ? std::max(s->getMaterial().density, 0.0f) * s->getArea()
                                       : (area > 0 ? mass * s->getArea() / area : 0);
            moment += s->getMoment(share);
        }
        if (!(moment > 0)) moment = mass;  // edges only: any positive moment keeps Chipmunk content
    }
    cpBodySetMass(body_, mass);
    cpBodySetMoment(body_, moment);
}

cpSpace* PhysicsBody::currentSpace() const { return body_->space; }  // cpBodyGetSpace

void PhysicsBody::requestSync() {
    // A body in no world and no space (one being built) has only its mass to bring in line: that waits until
    // it joins a space, as the mass counts only there.
    if (!world_ && !spaceWorld_ && detachedShapes_.empty() && !currentSpace() &&
        cpBodyGetType(body_) == (dynamic_ ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_KINEMATIC))
        return;
    PhysicsWorld* locked = nullptr;
    if (spaceWorld_ && spaceWorld_->isLocked())
        locked = spaceWorld_;
    else if (world_ && world_->isLocked())
        locked = world_;
    if (locked) {
        if (!queuedIn_) locked->enqueue(this);
        return;
    }
    // Removing shapes may call separate listeners, whose changes wait in the worlds' queues.
    RefPtr<PhysicsWorld> oldWorld(spaceWorld_), newWorld(world_);
    syncToSpace();
    if (oldWorld) oldWorld->flushPending();
    if (newWorld && newWorld != oldWorld) newWorld->flushPending();
}

void PhysicsBody::syncToSpace() {
    RefPtr<PhysicsBody> self(this);  // listeners run by Chipmunk may drop the last other reference
    cpBodyType wantType = dynamic_ ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_KINEMATIC;

    // Shapes taken off this body leave the space first.
    std::vector<RefPtr<PhysicsShape>> detached;
    detached.swap(detachedShapes_);
    for (auto& s : detached)
        for (cpShape* cs : s->cpShapes_) {
            if (cpSpace* sp = cpShapeGetSpace(cs)) cpSpaceRemoveShape(sp, cs);
            if (s->body_ != this) cpShapeSetBody(cs, nullptr);
        }

    cpSpace* have = currentSpace();
    cpSpace* want = (world_ && enabled_) ? world_->space_ : nullptr;
    if (have && (have != want || cpBodyGetType(body_) != wantType)) {
        // Removing a shape may call separate listeners, which may change the shapes: the walk holds its own.
        auto removeFromSpace = [have](const RefPtr<PhysicsShape>& s) {
            for (cpShape* cs : s->cpShapes_)
                if (cpShapeGetSpace(cs) == have) cpSpaceRemoveShape(have, cs);
        };
        if (shapes_.size() == 1) {
            removeFromSpace(RefPtr<PhysicsShape>(shapes_.front()));
        } else {
            std::vector<RefPtr<PhysicsShape>> shapes = shapes_;
            for (auto& s : shapes) removeFromSpace(s);
        }
        if (cpBodyGetSpace(body_) == have) cpSpaceRemoveBody(have, body_);
        spaceWorld_ = nullptr;
        // Separate listeners may have changed the wanted state; a change they made is queued again.
        want = (world_ && enabled_) ? world_->space_ : nullptr;
        have = nullptr;
    }
    if (!have && cpBodyGetType(body_) != wantType) {
        cpBodySetType(body_, wantType);
        massDirty_ = true;
    }
    if (massDirty_) updateMass();
    if (!want) return;
    if (!have) {
        Vec2 p;
        float r;
        if (nodeWorldPose(p, r)) {
            cpBodySetPosition(body_, cpv(p.x, p.y));
            cpBodySetAngle(body_, -degToRad(r));
        }
        if (!dynamic_) {
            cpBodySetVelocity(body_, cpvzero);
            cpBodySetAngularVelocity(body_, 0);
        }
        cpSpaceAddBody(want, body_);
        spaceWorld_ = world_;
        hasWritten_ = false;
    }
    if (filterOpen_ && !isTouching()) filterOpen_ = false;
    cpShapeFilter filter = world_->filterFor(this);
    // Adding shapes calls no listener: the shapes stay as they are through the walk.
    for (auto& s : shapes_)
        for (cpShape* cs : s->cpShapes_)
            if (!cpShapeGetSpace(cs)) {
                cpShapeSetFilter(cs, filter);
                cpSpaceAddShape(want, cs);
            }
}

void PhysicsBody::joinSceneWorld(bool entering) {
    Node* node = getNode();
    PhysicsWorld* world = (node && (entering || node->isRunning())) ? PhysicsWorld::findFor(node) : nullptr;
    if (world == world_) return;
    if (world)
        world->attachBody(this);
    else if (world_)
        world_->detachBody(this);
}

void PhysicsBody::onAdd() {
    nodeGone_ = false;
    joinSceneWorld(false);
    if (world_ && enabled_ && !world_->isFollower(this)) world_->followersChanged();  // a member got a node
}

void PhysicsBody::onRemove() {
    nodeGone_ = true;  // the node may be in its destructor: nobody reaches it through this body any more
    if (world_) world_->detachBody(this);
}

void PhysicsBody::onEnter() { joinSceneWorld(true); }

void PhysicsBody::onExit() {
    if (world_) world_->detachBody(this);
}

bool PhysicsBody::nodeWorldPose(Vec2& position, float& rotation) const {
    Node* node = getNode();
    if (!node) return false;
    Node* parent = node->getParent();
    position = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    rotation = rotationOf(node->getNodeToWorldTransform());
    // A node placed at infinity (or scaled to 0) keeps the body where it was.
    return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(rotation);
}

// The same pose, with the parent's world transform kept for the rest of the pass over the bodies.
bool PhysicsBody::nodeWorldPose(Vec2& position, float& rotation, ParentPoses& parents) const {
    Node* node = getNode();
    if (!node) return false;
    Node* parent = node->getParent();
    if (!parent) return nodeWorldPose(position, rotation);
    // Parents that only move things (no turn, no scale) leave the node's own turn as its world turn.
    bool parentsOnlyMove;
    const AffineTransform& toWorld = parents.toWorld(parent, parentsOnlyMove);
    position = toWorld.apply(node->getPosition());
    // Most bodies keep their turn from step to step: the same axis gives the same angle without working it out.
    if (parentsOnlyMove) {
        // The node's own axis comes from its rotation and x scale alone: the same two give the same axis.
        const float turn = node->getRotation(), scale = node->getScaleX();
        if (!(turnOfNode_ && sameBits(turn, turnKeyA_) && sameBits(scale, turnKeyB_))) {
            turnOfNode_ = true;
            turnKeyA_ = turn;
            turnKeyB_ = scale;
            uint32_t turnBits, scaleBits;
            std::memcpy(&turnBits, &turn, sizeof turn);
            std::memcpy(&scaleBits, &scale, sizeof scale);
            const uint64_t key = uint64_t{turnBits} << 32 | scaleBits;
            if (!parents.knownTurn(key, turn_)) {
                turn_ = rotationOf(node->getNodeToParentTransform());
                parents.keepTurn(key, turn_);
            }
        }
    } else {
        const AffineTransform t = node->getNodeToWorldTransform();
        if (!(!turnOfNode_ && sameBits(t.a, turnKeyA_) && sameBits(t.b, turnKeyB_))) {
            turnOfNode_ = false;
            turnKeyA_ = t.a;
            turnKeyB_ = t.b;
            turn_ = rotationOf(t);
        }
    }
    rotation = turn_;
    return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(rotation);
}

namespace {
// Chipmunk's setters wake the body, work the transform out again and check it; most bodies keep most of
// their state from step to step. Nothing sleeps in our spaces, so the finite values every step sets here go
// straight into the body, the angle with the transform worked out as Chipmunk's setter does it; anything
// else goes through the setter and its checks.
void changeVelocity(cpBody* body, cpVect v) {
    if (cpveql(body->v, v)) return;
    if (std::isfinite(v.x) && std::isfinite(v.y))
        body->v = v;
    else
        cpBodySetVelocity(body, v);
}
void changeAngularVelocity(cpBody* body, double w) {
    if (body->w == w) return;
    if (std::isfinite(w))
        body->w = w;
    else
        cpBodySetAngularVelocity(body, w);
}
void changePosition(cpBody* body, cpVect p) {
    if (!cpveql(positionOf(body), p)) cpBodySetPosition(body, p);
}
void changeAngle(cpBody* body, double a, ParentPoses& kept) {
    if (body->a == a) return;
    if (!std::isfinite(a)) {
        cpBodySetAngle(body, a);
        return;
    }
    body->a = a;
    cpVect rot;
    if (!kept.knownAxis(a, rot.x, rot.y)) {
        rot = cpvforangle(a);
        kept.keepAxis(a, rot.x, rot.y);
    }
    const cpVect c = body->cog, p = body->p;
    body->transform = cpTransformNewTranspose(rot.x, -rot.y, p.x - (c.x * rot.x - c.y * rot.y), rot.y, rot.x,
                                              p.y - (c.x * rot.y + c.y * rot.x));
}

bool finite(const AffineTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

// Whether the node's transform to its parent is finite. Its turn part is a cosine and a sine (at most 1 each)
// times the scales, its shift the position less that times the anchor: with finite parts too small for the
// sums to overflow it is finite without working it out (nothing here reads it; it waits for whoever does).
bool finiteToParent(const Node* node) {
    constexpr float kSafe = 1e37f;  // far below the largest float, whatever the rounding of a few sums
    const Vec2 p = node->getPosition(), ap = node->getAnchorPointInPoints();
    const float turn = std::fabs(node->getRotation()), sx = std::fabs(node->getScaleX()),
                sy = std::fabs(node->getScaleY());
    const float reach = sx * std::fabs(ap.x) + sy * std::fabs(ap.y) + std::fabs(ap.x) + std::fabs(ap.y);
    if (turn < kSafe && sx < kSafe && sy < kSafe && reach < kSafe && std::fabs(p.x) < kSafe &&
        std::fabs(p.y) < kSafe)
        return true;
    return finite(node->getNodeToParentTransform());
}
}  // namespace

void PhysicsBody::beforeStep(double dt, ParentPoses& parents) {
    if (!body_->space) return;  // in no space yet
    Vec2 target;
    float rot;
    if (!nodeWorldPose(target, rot, parents)) {
        if (getNode() && !dynamic_) {  // no pose to follow: stand still
            changeVelocity(body_, cpvzero);
            changeAngularVelocity(body_, 0);
        }
        return;
    }
    double angle = -degToRad(rot);
    if (!dynamic_) {
        cpVect p = positionOf(body_);
        changeVelocity(body_, cpvmult(cpvsub(cpv(target.x, target.y), p), 1.0 / dt));
        double turn = angle - body_->a;
        // Within half a turn the remainder is the turn itself, exactly (the nearest whole number of turns is 0).
        if (!(std::fabs(turn) <= kTwoPi / 2)) turn = std::remainder(turn, kTwoPi);
        changeAngularVelocity(body_, turn / dt);
        return;
    }
    Node* node = getNode();
    if (!hasWritten_ || node->getPosition() != writtenLocal_) cpBodySetPosition(body_, cpv(target.x, target.y));
    if (!rotationEnabled_ && body_->a != angle) changeAngle(body_, angle, parents);
}

void PhysicsBody::afterStep(ParentPoses& parents) {
    if (!body_->space) return;
    Node* node = getNode();
    if (!node) return;
    if (!dynamic_) {
        Vec2 target;
        float rot;
        if (!nodeWorldPose(target, rot, parents)) return;
        // Land exactly on the node: no drift from integrating the velocity.
        changePosition(body_, cpv(target.x, target.y));
        if (const double angle = -degToRad(rot); body_->a != angle) changeAngle(body_, angle, parents);
        return;
    }
    // A node placed at infinity keeps what it has (a parent at infinity gives no finite place below).
    if (!finiteToParent(node)) return;
    Node* parent = node->getParent();
    Vec2 world = getPosition();
    Vec2 local = parent ? parents.toParent(parent).apply(world) : world;
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return;  // a parent scaled to 0
    node->setPosition(local);
    writtenLocal_ = node->getPosition();
    hasWritten_ = true;
    if (rotationEnabled_) {
        float parentRotation = parent ? rotationOf(parents.toWorld(parent)) : 0.0f;
        node->setRotation(getRotation() - parentRotation);
    }
    parents.moved(node);
}

}  // namespace eng
