#include "engine/physics/PhysicsWorld.h"

#include <chipmunk/chipmunk.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {
namespace {

// Chipmunk's debug build prints a banner on standard output at its first space; standard output may carry
// the headless control protocol, so the banner goes to standard error instead.
cpSpace* newSpaceQuietly() {
    static bool bannerShown = false;
    if (bannerShown) return cpSpaceNew();
    bannerShown = true;
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    if (saved >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
    cpSpace* space = cpSpaceNew();
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    return space;
}

PhysicsShape* shapeOf(cpShape* s) {
    return s ? static_cast<PhysicsShape*>(cpShapeGetUserData(s)) : nullptr;
}

void collectShape(cpShape* shape, void* out) {
    static_cast<std::vector<cpShape*>*>(out)->push_back(shape);
}
void collectBody(cpBody* body, void* out) {
    static_cast<std::vector<cpBody*>*>(out)->push_back(body);
}

}  // namespace

PhysicsWorld::PhysicsWorld() : NodeComponent(kComponentName) {
    space_ = newSpaceQuietly();
    cpSpaceSetUserData(space_, this);
    cpSpaceSetGravity(space_, cpv(kDefaultGravity.x, kDefaultGravity.y));
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space_);
    handler->beginFunc = onBegin;
    handler->preSolveFunc = onPreSolve;
    handler->postSolveFunc = onPostSolve;
    handler->separateFunc = onSeparate;
    handler->userData = this;
}

RefPtr<PhysicsWorld> PhysicsWorld::create() {
    return RefPtr<PhysicsWorld>(new PhysicsWorld());
}

PhysicsWorld* PhysicsWorld::createForScene(Node* scene) {
    if (!scene) return nullptr;
    if (PhysicsWorld* existing = of(scene)) return existing;
    RefPtr<PhysicsWorld> world = create();
    if (!scene->addComponent(world)) return nullptr;
    return world.get();
}

PhysicsWorld* PhysicsWorld::of(const Node* scene) {
    return scene ? dynamic_cast<PhysicsWorld*>(scene->getComponent(kComponentName)) : nullptr;
}

PhysicsWorld* PhysicsWorld::findFor(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (PhysicsWorld* w = of(n)) return w;
    return nullptr;
}

PhysicsWorld::~PhysicsWorld() {
    silent_ = true;
    if (autoStepScheduler_) autoStepScheduler_->unscheduleUpdate(this);
    for (PhysicsBody* b : bodies_) b->world_ = nullptr;
    bodies_.clear();
    for (PhysicsBody* b : pending_) b->queuedIn_ = nullptr;
    pending_.clear();
    // Empty the space; the bodies keep their Chipmunk objects for another world.
    std::vector<cpShape*> shapes;
    cpSpaceEachShape(space_, collectShape, &shapes);
    for (cpShape* s : shapes) cpSpaceRemoveShape(space_, s);
    std::vector<cpBody*> cpBodies;
    cpSpaceEachBody(space_, collectBody, &cpBodies);
    for (cpBody* b : cpBodies) {
        cpSpaceRemoveBody(space_, b);
        if (auto* body = static_cast<PhysicsBody*>(cpBodyGetUserData(b))) body->spaceWorld_ = nullptr;
    }
    for (Orphan& o : orphans_) freeOrphan(std::move(o));
    orphans_.clear();
    for (PhysicsContact* c : contacts_) delete c;
    contacts_.clear();
    cpSpaceFree(space_);
}

void PhysicsWorld::setGravity(const Vec2& g) {
    cpSpaceSetGravity(space_, cpv(g.x, g.y));
}

Vec2 PhysicsWorld::getGravity() const {
    cpVect g = cpSpaceGetGravity(space_);
    return Vec2(static_cast<float>(g.x), static_cast<float>(g.y));
}

void PhysicsWorld::setAutoStep(bool autoStep) {
    autoStep_ = autoStep;
    updateAutoStep();
}

void PhysicsWorld::updateAutoStep() {
    Node* scene = getOwner();
    Scheduler* wanted = (autoStep_ && scene && scene->isRunning()) ? scene->getScheduler() : nullptr;
    if (wanted == autoStepScheduler_.get()) return;
    if (autoStepScheduler_) autoStepScheduler_->unscheduleUpdate(this);
    autoStepScheduler_ = wanted;
    // Right after the action managers, before the game's own per-frame updates.
    if (wanted)
        wanted->scheduleUpdate(this, Scheduler::kPriorityNonSystemMin, false, [this](float dt) { step(dt); });
}

void PhysicsWorld::onAdd() {
    Node* scene = getOwner();
    if (scene && scene->isRunning()) {
        adoptSceneBodies(scene);
        updateAutoStep();
    }
}

void PhysicsWorld::onRemove() {
    if (autoStepScheduler_) autoStepScheduler_->unscheduleUpdate(this);
    autoStepScheduler_.reset();
    // The scene may be in its destructor: its listeners hear nothing of the pairs that end here.
    silent_ = true;
    std::vector<PhysicsBody*> members = bodies_;
    for (PhysicsBody* b : members) detachBody(b);
    silent_ = false;
    flushPending();
}

void PhysicsWorld::onEnter() {
    // The scene runs before its children enter; bodies also join on their own entry.
    updateAutoStep();
}

void PhysicsWorld::onExit() {
    if (autoStepScheduler_) autoStepScheduler_->unscheduleUpdate(this);
    autoStepScheduler_.reset();
}

void PhysicsWorld::adoptSceneBodies(Node* node) {
    if (PhysicsBody* body = PhysicsBody::of(node)) body->joinSceneWorld(false);
    for (const RefPtr<Node>& child : node->getChildren()) adoptSceneBodies(child.get());
}

bool PhysicsWorld::isLocked() const {
    return stepping_ || cpSpaceIsLocked(space_);
}

void PhysicsWorld::enqueue(PhysicsBody* body) {
    if (body->queuedIn_) return;
    body->queuedIn_ = this;
    pending_.push_back(body);
}

void PhysicsWorld::dequeue(PhysicsBody* body) {
    pending_.erase(std::remove(pending_.begin(), pending_.end(), body), pending_.end());
    if (body->queuedIn_ == this) body->queuedIn_ = nullptr;
}

void PhysicsWorld::adopt(Orphan orphan) {
    if (isLocked())
        orphans_.push_back(std::move(orphan));
    else
        freeOrphan(std::move(orphan));
}

void PhysicsWorld::freeOrphan(Orphan orphan) {
    for (auto& s : orphan.shapes)
        for (cpShape* cs : s->cpShapes_) {
            if (cpSpace* sp = cpShapeGetSpace(cs)) cpSpaceRemoveShape(sp, cs);
            cpShapeSetBody(cs, nullptr);
        }
    if (cpSpace* sp = cpBodyGetSpace(orphan.body)) cpSpaceRemoveBody(sp, orphan.body);
    cpBodyFree(orphan.body);
}

void PhysicsWorld::flushPending() {
    if (flushing_ || silent_ || isLocked()) return;
    flushing_ = true;
    while (!pending_.empty() || !orphans_.empty()) {
        if (!pending_.empty()) {
            PhysicsBody* body = pending_.front();
            pending_.erase(pending_.begin());
            body->queuedIn_ = nullptr;
            body->requestSync();
        } else {
            Orphan o = std::move(orphans_.back());
            orphans_.pop_back();
            freeOrphan(std::move(o));
        }
    }
    flushing_ = false;
}

void PhysicsWorld::attachBody(PhysicsBody* body) {
    if (!body || body->world_ == this) return;
    if (body->world_) body->world_->forgetBody(body);
    bodies_.push_back(body);
    body->world_ = this;
    body->requestSync();
}

void PhysicsWorld::detachBody(PhysicsBody* body) {
    if (!body || body->world_ != this) return;
    forgetBody(body);
    body->requestSync();
}

void PhysicsWorld::forgetBody(PhysicsBody* body) {
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), body), bodies_.end());
    body->world_ = nullptr;
}

void PhysicsWorld::addBody(PhysicsBody* body) {
    attachBody(body);
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    detachBody(body);
}

std::vector<RefPtr<PhysicsBody>> PhysicsWorld::getAllBodies() const {
    return std::vector<RefPtr<PhysicsBody>>(bodies_.begin(), bodies_.end());
}

void PhysicsWorld::step(float dt) {
    if (stepping_) {
        log("PhysicsWorld::step: called during a step; ignored");
        return;
    }
    double t = static_cast<double>(dt) * speed_;
    if (!(t > 0)) return;
    RefPtr<PhysicsWorld> self(this);  // a contact listener may drop the scene
    flushPending();
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->beforeStep(t);
    stepping_ = true;
    cpSpaceStep(space_, t);
    stepping_ = false;
    ++stepCount_;
    flushPending();
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->afterStep();
}

void PhysicsWorld::addContactListener(RefPtr<EventListenerPhysicsContact> listener, int priority) {
    if (!listener) return;
    removeContactListener(listener.get());
    ListenerEntry entry{std::move(listener), priority, nextListenerOrder_++};
    auto at = std::upper_bound(listeners_.begin(), listeners_.end(), entry, [](const auto& a, const auto& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    listeners_.insert(at, std::move(entry));
}

void PhysicsWorld::removeContactListener(EventListenerPhysicsContact* listener) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [&](const ListenerEntry& e) { return e.listener.get() == listener; }),
                     listeners_.end());
}

void PhysicsWorld::removeAllContactListeners() {
    listeners_.clear();
}

std::vector<RefPtr<EventListenerPhysicsContact>> PhysicsWorld::listenerSnapshot() const {
    std::vector<RefPtr<EventListenerPhysicsContact>> out;
    out.reserve(listeners_.size());
    for (const auto& e : listeners_) out.push_back(e.listener);
    return out;
}

bool PhysicsWorld::isListening(const EventListenerPhysicsContact* listener) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const ListenerEntry& e) { return e.listener.get() == listener; });
}

bool PhysicsWorld::pairActive(const PhysicsWorld* world, const PhysicsContact& c) {
    PhysicsBody* a = c.getBodyA();
    PhysicsBody* b = c.getBodyB();
    return a && b && a->world_ == world && b->world_ == world && a->enabled_ && b->enabled_;
}

void PhysicsWorld::fillContactData(PhysicsContact& contact, cpArbiter* arb) {
    cpContactPointSet set = cpArbiterGetContactPointSet(arb);
    contact.data_.count = std::min(set.count, PhysicsContactData::kPointMax);
    for (int i = 0; i < contact.data_.count; ++i)
        contact.data_.points[i] =
            Vec2(static_cast<float>(set.points[i].pointA.x), static_cast<float>(set.points[i].pointA.y));
    contact.data_.normal = Vec2(static_cast<float>(set.normal.x), static_cast<float>(set.normal.y));
}

void PhysicsWorld::releaseContact(PhysicsContact* contact) {
    contacts_.erase(contact);
    delete contact;
}

cpBool PhysicsWorld::onBegin(cpArbiter* arb, cpSpace*, void* data) {
    auto* world = static_cast<PhysicsWorld*>(data);
    CP_ARBITER_GET_SHAPES(arb, sa, sb);
    PhysicsShape* a = shapeOf(sa);
    PhysicsShape* b = shapeOf(sb);
    PhysicsBody* ba = a ? a->getBody() : nullptr;
    PhysicsBody* bb = b ? b->getBody() : nullptr;
    if (world->silent_ || !ba || !bb || ba->world_ != world || bb->world_ != world || !ba->enabled_ ||
        !bb->enabled_) {
        cpArbiterIgnore(arb);
        return cpFalse;
    }
    bool collide = (ba->categoryMask_ & bb->collisionMask_) && (bb->categoryMask_ & ba->collisionMask_);
    bool report = (ba->categoryMask_ & bb->contactTestMask_) || (bb->categoryMask_ & ba->contactTestMask_);
    if (!collide && !report) {
        cpArbiterIgnore(arb);
        return cpFalse;
    }
    if (!report) return cpTrue;  // a plain collision: no listener hears of it

    auto* contact = new PhysicsContact();
    contact->shapeA_ = a;
    contact->shapeB_ = b;
    contact->collide_ = collide;
    contact->reported_ = true;
    contact->begun_ = true;
    world->contacts_.insert(contact);
    cpArbiterSetUserData(arb, contact);

    contact->eventCode_ = PhysicsContact::EventCode::Begin;
    fillContactData(*contact, arb);
    bool result = true;
    for (auto& l : world->listenerSnapshot()) {
        if (!l->onContactBegin || !l->isEnabled() || !world->isListening(l.get())) continue;
        if (!pairActive(world, *contact)) break;
        if (!l->onContactBegin(*contact)) result = false;
    }
    if (!pairActive(world, *contact)) result = false;
    return result ? cpTrue : cpFalse;
}

cpBool PhysicsWorld::onPreSolve(cpArbiter* arb, cpSpace*, void* data) {
    auto* world = static_cast<PhysicsWorld*>(data);
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    if (world->silent_) return cpFalse;
    if (!contact) {
        CP_ARBITER_GET_SHAPES(arb, sa, sb);
        PhysicsShape* a = shapeOf(sa);
        PhysicsShape* b = shapeOf(sb);
        PhysicsBody* ba = a ? a->getBody() : nullptr;
        PhysicsBody* bb = b ? b->getBody() : nullptr;
        return (ba && bb && ba->isActive() && bb->isActive()) ? cpTrue : cpFalse;
    }
    if (!pairActive(world, *contact)) return cpFalse;
    contact->eventCode_ = PhysicsContact::EventCode::PreSolve;
    fillContactData(*contact, arb);
    PhysicsContactPreSolve solve(arb);
    bool result = true;
    for (auto& l : world->listenerSnapshot()) {
        if (!l->onContactPreSolve || !l->isEnabled() || !world->isListening(l.get())) continue;
        if (!pairActive(world, *contact)) break;
        if (!l->onContactPreSolve(*contact, solve)) result = false;
    }
    if (solve.ignored_) {
        cpArbiterIgnore(arb);
        return cpFalse;
    }
    if (!pairActive(world, *contact)) return cpFalse;
    return (result && contact->collide_) ? cpTrue : cpFalse;
}

void PhysicsWorld::onPostSolve(cpArbiter* arb, cpSpace*, void* data) {
    auto* world = static_cast<PhysicsWorld*>(data);
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    if (!contact || world->silent_ || !pairActive(world, *contact)) return;
    contact->eventCode_ = PhysicsContact::EventCode::PostSolve;
    for (auto& l : world->listenerSnapshot()) {
        if (!l->onContactPostSolve || !l->isEnabled() || !world->isListening(l.get())) continue;
        if (!pairActive(world, *contact)) break;
        l->onContactPostSolve(*contact);
    }
}

void PhysicsWorld::onSeparate(cpArbiter* arb, cpSpace*, void* data) {
    auto* world = static_cast<PhysicsWorld*>(data);
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    if (!contact) return;
    cpArbiterSetUserData(arb, nullptr);
    // Told only while both bodies still exist (a destroyed body's pairs end silently).
    if (!world->silent_ && contact->begun_ && contact->getBodyA() && contact->getBodyB()) {
        contact->eventCode_ = PhysicsContact::EventCode::Separate;
        contact->data_ = PhysicsContactData();
        for (auto& l : world->listenerSnapshot()) {
            if (!l->onContactSeparate || !l->isEnabled() || !world->isListening(l.get())) continue;
            if (!contact->getBodyA() || !contact->getBodyB()) break;
            l->onContactSeparate(*contact);
        }
    }
    world->releaseContact(contact);
}

}  // namespace eng
