/*
 * Runs a Chipmunk space as a node component and keeps its bodies, mask filters and contact
 * listeners in step with it. A step applies queued changes, lets the bodies on nodes prepare, runs
 * cpSpaceStep, applies what the callbacks queued and then moves the nodes. During cpSpaceStep the
 * static collision callbacks find the world through the handler's user data and pass reported
 * pairs to gatherers and listeners. Since the space must not change while it is locked, body
 * changes wait in pending_ and discarded Chipmunk objects in orphans_ until flushPending. Member
 * and follower lists keep empty places, which are closed later.
 */
#include "engine/physics/PhysicsWorld.h"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_structs.h>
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
    // Text already buffered must go out before the descriptor is switched, or it would land on
    // standard error too.
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    if (saved >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
    cpSpace* space = cpSpaceNew();
    // The banner may still sit in the buffer, so it is flushed while standard output still points
    // at standard error.
    std::fflush(stdout);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    return space;
}

PhysicsShape* shapeOf(cpShape* s) { return s ? static_cast<PhysicsShape*>(cpShapeGetUserData(s)) : nullptr; }

void collectShape(cpShape* shape, void* out) { static_cast<std::vector<cpShape*>*>(out)->push_back(shape); }
void collectBody(cpBody* body, void* out) { static_cast<std::vector<cpBody*>*>(out)->push_back(body); }

}  // namespace

// The default handler serves the pairs of all collision types that have no handler of their own,
// so these four callbacks see every pair that passes the shape filters. Its user data is how the
// static callbacks get back to this world.
PhysicsWorld::PhysicsWorld() : NodeComponent(kComponentName, &kKind), listeners_(new ListenerList()) {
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

RefPtr<PhysicsWorld> PhysicsWorld::create() { return RefPtr<PhysicsWorld>(new PhysicsWorld()); }

// Gives back the world the scene already has, if any, so calling it twice is harmless. The pointer
// returned is not an owning one: the scene's component keeps the world alive. Null when there is
// no scene or it refuses the component.
PhysicsWorld* PhysicsWorld::createForScene(Node* scene) {
    if (!scene) return nullptr;
    if (PhysicsWorld* existing = of(scene)) return existing;
    RefPtr<PhysicsWorld> world = create();
    if (!scene->addComponent(world)) return nullptr;
    return world.get();
}

PhysicsWorld* PhysicsWorld::of(const Node* scene) {
    // Only a PhysicsWorld is of this kind.
    return scene ? static_cast<PhysicsWorld*>(scene->getComponent(kComponentName, &kKind)) : nullptr;
}

// The search starts at the node itself and goes up, so the nearest world wins.
PhysicsWorld* PhysicsWorld::findFor(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (PhysicsWorld* w = of(n)) return w;
    return nullptr;
}

// The order matters: silence the callbacks, cut the bodies' links to this world, empty the space,
// free the leftovers, and only then let go of the bodies and free the space.
PhysicsWorld::~PhysicsWorld() {
    silent_ = true;
    if (autoStepScheduler_) autoStepScheduler_->unscheduleUpdate(this);
    // Held until the space is empty: a body that only this world kept dies after it left the space.
    std::vector<RefPtr<PhysicsBody>> members = std::move(bodies_);
    bodies_.clear();
    bodyHoles_ = 0;
    for (auto& b : members)
        if (b) b->world_ = nullptr;
    followers_.clear();
    followerHoles_ = 0;
    openFilters_.clear();
    for (PhysicsBody* b : pending_) b->queuedIn_ = nullptr;
    pending_.clear();
    // Empty the space; the bodies keep their Chipmunk objects for another world.
    std::vector<cpShape*> shapes;
    // Collected first and removed afterwards, because Chipmunk locks the space while it iterates
    // and allows no removal then.
    cpSpaceEachShape(space_, collectShape, &shapes);
    // Removing a touching shape still runs onSeparate, which lowers the touch counts and recycles
    // the contact but tells no listener, as silent_ is set.
    for (cpShape* s : shapes) cpSpaceRemoveShape(space_, s);
    std::vector<cpBody*> cpBodies;
    cpSpaceEachBody(space_, collectBody, &cpBodies);
    for (cpBody* b : cpBodies) {
        cpSpaceRemoveBody(space_, b);
        if (auto* body = static_cast<PhysicsBody*>(cpBodyGetUserData(b))) body->spaceWorld_ = nullptr;
    }
    // The loops above have taken everything out of the space, so freeOrphan finds nothing left to
    // remove and just unhooks the shapes and frees the bodies.
    for (Orphan& o : orphans_) freeOrphan(std::move(o));
    orphans_.clear();
    for (PhysicsContact* c : contacts_) delete c;
    contacts_.clear();
    for (PhysicsContact* c : freeContacts_) delete c;
    freeContacts_.clear();
    members.clear();
    cpSpaceFree(space_);
}

void PhysicsWorld::setGravity(const Vec2& g) { cpSpaceSetGravity(space_, cpv(g.x, g.y)); }

Vec2 PhysicsWorld::getGravity() const {
    cpVect g = cpSpaceGetGravity(space_);
    return Vec2(static_cast<float>(g.x), static_cast<float>(g.y));
}

void PhysicsWorld::setAutoStep(bool autoStep) {
    autoStep_ = autoStep;
    updateAutoStep();
}

// Brings the scheduling in line with three conditions: auto step on, a scene present, and that
// scene running. It may be called at any time, since nothing happens when the wanted scheduler is
// the current one; otherwise the old one is left before the new one is joined, so that no frame
// steps twice.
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

// In a scene that is already running the nodes have entered before the world came, so their bodies
// are looked up here.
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
    // A copy, because detachBody empties places in the member list during the loop.
    std::vector<RefPtr<PhysicsBody>> members = getBodies();
    for (auto& b : members) detachBody(b);
    silent_ = false;
    // Comes after silent_ is cleared, since flushPending does nothing while it is set.
    flushPending();
}

void PhysicsWorld::onEnter() {
    // The scene runs before its children enter; bodies also join on their own entry.
    updateAutoStep();
}

// Stops the stepping only; the bodies stay members of the world.
void PhysicsWorld::onExit() {
    if (autoStepScheduler_) autoStepScheduler_->unscheduleUpdate(this);
    autoStepScheduler_.reset();
}

void PhysicsWorld::adoptSceneBodies(Node* node) {
    if (PhysicsBody* body = PhysicsBody::of(node)) body->joinSceneWorld(false);
    for (const RefPtr<Node>& child : node->getChildren()) adoptSceneBodies(child.get());
}

// stepping_ covers the whole of cpSpaceStep, and Chipmunk's own lock covers its iterations outside
// a step as well.
bool PhysicsWorld::isLocked() const { return stepping_ || cpSpaceIsLocked(space_); }

// A body waits in one queue at most, and queuedIn_ tells which. Several changes during one step
// therefore lead to a single sync.
void PhysicsWorld::enqueue(PhysicsBody* body) {
    if (body->queuedIn_) return;
    body->queuedIn_ = this;
    pending_.push_back(body);
}

void PhysicsWorld::dequeue(PhysicsBody* body) {
    pending_.erase(std::remove(pending_.begin(), pending_.end(), body), pending_.end());
    if (body->queuedIn_ == this) body->queuedIn_ = nullptr;
}

// Takes over Chipmunk objects that are to be freed, which has to wait while the space is locked.
void PhysicsWorld::adopt(Orphan orphan) {
    if (isLocked())
        orphans_.push_back(std::move(orphan));
    else
        freeOrphan(std::move(orphan));
}

// Each shape leaves the space before its body is cleared, as Chipmunk refuses to change the body
// of a shape in a space. The Chipmunk shapes themselves are not freed here; the body is freed
// last, when no shape refers to it.
void PhysicsWorld::freeOrphan(Orphan orphan) {
    for (auto& s : orphan.shapes)
        for (cpShape* cs : s->cpShapes_) {
            if (cpSpace* sp = cpShapeGetSpace(cs)) cpSpaceRemoveShape(sp, cs);
            cpShapeSetBody(cs, nullptr);
        }
    if (cpSpace* sp = cpBodyGetSpace(orphan.body)) cpSpaceRemoveBody(sp, orphan.body);
    cpBodyFree(orphan.body);
}

// Works until both queues are empty, bodies first. Syncing a body can run separate listeners that
// call back into this world; the flushing_ flag makes such a nested call return at once, and the
// running loop picks up whatever it queued.
void PhysicsWorld::flushPending() {
    if (flushing_ || silent_ || isLocked()) return;
    flushing_ = true;
    while (!pending_.empty() || !orphans_.empty()) {
        if (!pending_.empty()) {
            PhysicsBody* body = pending_.front();
            pending_.erase(pending_.begin());
            // Cleared before the sync, so that the body can be queued again from within it.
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

// Moves the body out of its former world, appends it to the member list and, if it is enabled and
// on a node, to the followers. Both lists thus stay in joining order. When the followers are
// marked dirty the append is skipped, since the next rebuild finds the body among the members.
void PhysicsWorld::attachBody(PhysicsBody* body) {
    if (!body || body->world_ == this) return;
    RefPtr<PhysicsBody> hold(body);  // its old world may have been its only owner
    if (body->world_) body->world_->forgetBody(body);
    // With 5 empty places out of 9 the list is closed up (10 > 9); with 5 out of 10 it is not. The
    // cost of closing is so spread over many removals.
    if (bodyHoles_ * 2 > bodies_.size()) closeBodyHoles();  // the empty places never outnumber the members
    body->memberSlot_ = bodies_.size();
    bodies_.push_back(hold);
    body->followerSlot_ = std::numeric_limits<size_t>::max();
    if (!followersDirty_ && body->enabled_ && body->getNode()) {
        if (followerHoles_ * 2 > followers_.size()) closeFollowerHoles();
        body->followerSlot_ = followers_.size();
        followers_.push_back(body);
    }
    body->world_ = this;
    body->requestSync();
}

void PhysicsWorld::detachBody(PhysicsBody* body) {
    if (!body || body->world_ != this) return;
    RefPtr<PhysicsBody> hold(body);  // this world may have been its only owner
    forgetBody(body);
    body->requestSync();
}

// Takes the body out of this world's lists but not out of the space, which is left to the caller's
// requestSync. Its places are emptied rather than erased, so the slots stored in other bodies stay
// right: forgetting slot 1 of 0, 1, 2 leaves 0 and 2 where they are. Callers must hold a
// reference, as the one dropped here may be the last.
void PhysicsWorld::forgetBody(PhysicsBody* body) {
    body->world_ = nullptr;
    // This list and the followers hold plain pointers, which must not outlast the membership.
    openFilters_.erase(std::remove(openFilters_.begin(), openFilters_.end(), body), openFilters_.end());
    if (isFollower(body)) {
        followers_[body->followerSlot_] = nullptr;
        ++followerHoles_;
    }
    body->followerSlot_ = std::numeric_limits<size_t>::max();
    const size_t slot = body->memberSlot_;
    if (slot >= bodies_.size() || bodies_[slot] != body) return;
    RefPtr<PhysicsBody> last = std::move(bodies_[slot]);  // released after the list is consistent again
    ++bodyHoles_;
}

// Disabling just empties the follower place. Enabling asks for a rebuild instead of appending,
// since the body would otherwise come after bodies that joined later.
void PhysicsWorld::enabledChanged(PhysicsBody* body) {
    if (body->enabled_) {
        if (body->getNode()) followersDirty_ = true;  // its place among the followers is worked out again
        return;
    }
    if (!isFollower(body)) return;
    followers_[body->followerSlot_] = nullptr;
    ++followerHoles_;
    body->followerSlot_ = std::numeric_limits<size_t>::max();
}

// Moves the members together without changing their order: A, empty, C, empty, E becomes A, C, E
// with slots 0, 1, 2. An entry already in its place is not moved onto itself.
void PhysicsWorld::closeBodyHoles() const {
    size_t kept = 0;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        if (!bodies_[i]) continue;
        if (kept != i) bodies_[kept] = std::move(bodies_[i]);
        bodies_[kept]->memberSlot_ = kept;
        ++kept;
    }
    bodies_.resize(kept);
    bodyHoles_ = 0;
}

void PhysicsWorld::closeFollowerHoles() {
    size_t kept = 0;
    // Writing while reading is fine here, as kept never runs ahead of the place being read.
    for (PhysicsBody* b : followers_) {
        if (!b) continue;
        b->followerSlot_ = kept;
        followers_[kept++] = b;
    }
    followers_.resize(kept);
    followerHoles_ = 0;
}

// Rebuilds the list from the members in their order. Every member's slot is reset first, so that a
// body left out does not keep a stale one.
const std::vector<PhysicsBody*>& PhysicsWorld::refreshFollowers() {
    followersDirty_ = false;
    followers_.clear();
    followerHoles_ = 0;
    for (auto& b : getBodies()) {
        b->followerSlot_ = std::numeric_limits<size_t>::max();
        if (!b->enabled_ || !b->getNode()) continue;
        b->followerSlot_ = followers_.size();
        followers_.push_back(b.get());
    }
    return followers_;
}

void PhysicsWorld::addBody(PhysicsBody* body) { attachBody(body); }

void PhysicsWorld::removeBody(PhysicsBody* body) { detachBody(body); }

// The copy holds references, so the caller may add or remove bodies while walking it.
std::vector<RefPtr<PhysicsBody>> PhysicsWorld::getAllBodies() const { return getBodies(); }

// Gives each distinct triple of masks a class with a bit of its own, so that Chipmunk drops pairs
// with nothing to do before any callback. For class 0 with category 1 and contact test 2, and
// class 1 with category 2, all other masks 0, the second is reported to the first: class 0 meets
// bit 1, class 1 meets bit 0, and neither meets itself.
cpShapeFilter PhysicsWorld::filterFor(const PhysicsBody* body) {
    constexpr uint32_t kOpen = 1u << kMaskClassMax;
    const cpShapeFilter open = cpShapeFilterNew(CP_NO_GROUP, CP_ALL_CATEGORIES, CP_ALL_CATEGORIES);
    if (body->filterOpen_) return open;
    uint32_t cat = body->categoryMask_, col = body->collisionMask_, test = body->contactTestMask_;
    size_t k = 0;
    while (k < maskClasses_.size() && !(maskClasses_[k].category == cat && maskClasses_[k].collision == col &&
                                        maskClasses_[k].contactTest == test))
        ++k;
    if (k == maskClasses_.size()) {
        if (k == kMaskClassMax) return open;  // more kinds of masks than bits: the begin callback decides
        maskClasses_.push_back({cat, col, test, 0});
        bool widened = false;
        // Runs up to k itself, because two bodies with the same masks may meet each other as well.
        for (size_t j = 0; j <= k; ++j) {
            const MaskClass& o = maskClasses_[j];
            // The same test as the begin callback's: push each other, or either one reports the other.
            bool collide = (cat & o.collision) && (o.category & col);
            bool report = (cat & o.contactTest) || (o.category & test);
            if ((!collide && !report) || areKeptApart(cat, o.category)) continue;
            maskClasses_[k].meets |= 1u << j;
            if (j != k) {
                maskClasses_[j].meets |= 1u << k;
                widened = true;
            }
        }
        // Shapes already in the space must let the new class through.
        if (widened)
            for (auto& b : bodies_)
                if (b && b->spaceWorld_ == this && b.get() != body) b->applyFilter();
    }
    // Chipmunk needs a match in both directions. The kOpen bit in every mask lets open filters,
    // which carry all categories, through even to a class that meets no other.
    return cpShapeFilterNew(CP_NO_GROUP, 1u << k, maskClasses_[k].meets | kOpen);
}

// Adds a rule that stops new pairs between the two groups of categories, whatever the other masks
// say. Rules add up, and a 0 on either side adds none.
void PhysicsWorld::keepApart(uint32_t categoriesA, uint32_t categoriesB) {
    if (!categoriesA || !categoriesB) return;
    apart_.push_back({categoriesA, categoriesB});
    // Every class is drawn again with the new rule.
    maskClasses_.clear();
    // Goes through masksChanged rather than applyFilter, so that pairs touching now are treated as
    // after a change of masks.
    for (auto& b : bodies_)
        if (b && b->spaceWorld_ == this) b->masksChanged();
}

// One shared bit on each side is enough, in either order. A body left with the default category,
// all bits set, therefore matches both sides of every rule: under the rule 1 and 2 it is kept
// apart from bodies of category 1 and of category 2 alike.
bool PhysicsWorld::areKeptApart(uint32_t categoryA, uint32_t categoryB) const {
    for (const ApartPair& p : apart_)
        if (((categoryA & p.a) && (categoryB & p.b)) || ((categoryA & p.b) && (categoryB & p.a))) return true;
    return false;
}

void PhysicsWorld::awaitSeparation(PhysicsBody* body) {
    if (std::find(openFilters_.begin(), openFilters_.end(), body) == openFilters_.end())
        openFilters_.push_back(body);
}

// Ends the open filter of bodies that touch nothing any more or have left this space. It runs
// after the step's flush, which can itself separate pairs.
void PhysicsWorld::closeSeparatedFilters() {
    for (size_t i = 0; i < openFilters_.size();) {
        PhysicsBody* b = openFilters_[i];
        if (b->spaceWorld_ == this && b->isTouching()) {
            ++i;
            continue;
        }
        openFilters_.erase(openFilters_.begin() + static_cast<std::ptrdiff_t>(i));
        // Must precede applyFilter, because filterFor returns the open filter as long as the flag
        // is set.
        b->filterOpen_ = false;
        b->applyFilter();
    }
}

void PhysicsWorld::step(float dt) {
    if (stepping_) {
        log("PhysicsWorld::step: called during a step; ignored");
        return;
    }
    double t = static_cast<double>(dt) * speed_;
    // Written this way round so that NaN is turned away along with zero and negative times; a
    // speed of 0 thus pauses the world.
    if (!(t > 0)) return;
    RefPtr<PhysicsWorld> self(this);  // a contact listener may drop the scene
    flushPending();
    // Only bodies on nodes have anything to do before and after a step.
    parentPoses_.clear();
    // Disabled followers (a good part of them: bodies waiting for their node to go) have nothing to do.
    for (size_t i = 0; i < followers().size(); ++i)
        if (PhysicsBody* b = followers_[i]; b && b->isActive()) b->beforeStep(t, parentPoses_);
    // From here on isLocked holds, so changes made in callbacks are queued instead of reaching the
    // space.
    stepping_ = true;
    cpSpaceStep(space_, t);
    stepping_ = false;
    ++stepCount_;
    // Applied before the nodes are moved, so that a body a listener disabled or removed is settled
    // by then.
    flushPending();
    if (!openFilters_.empty()) closeSeparatedFilters();
    parentPoses_.clear();  // listeners may have moved anything
    for (size_t i = 0; i < followers().size(); ++i)
        if (PhysicsBody* b = followers_[i]; b && b->isActive()) b->afterStep(parentPoses_);
    parentPoses_.clear();
}

// The list is replaced, not edited: a callback in the middle of the old one holds a reference to
// it and can walk on undisturbed.
void PhysicsWorld::setListeners(std::vector<ListenerEntry> entries) {
    RefPtr<ListenerList> list(new ListenerList());
    list->entries = std::move(entries);
    listeners_ = list;
}

// Adding a listener again moves it, with the new priority and a new order number. Lower priorities
// come first and equal ones keep the order of adding: at priority 0 among entries of 0, 0 and 5,
// the new one becomes third.
void PhysicsWorld::addContactListener(RefPtr<EventListenerPhysicsContact> listener, int priority) {
    if (!listener) return;
    std::vector<ListenerEntry> entries;
    for (const ListenerEntry& e : listeners_->entries)
        if (e.listener != listener) entries.push_back(e);
    ListenerEntry entry{std::move(listener), priority, nextListenerOrder_++};
    auto at = std::upper_bound(entries.begin(), entries.end(), entry, [](const auto& a, const auto& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
    });
    entries.insert(at, std::move(entry));
    setListeners(std::move(entries));
}

void PhysicsWorld::removeContactListener(EventListenerPhysicsContact* listener) {
    // The null list matches no current one, which forces a real search. An unknown listener leaves
    // the list as it is.
    if (!isListening(nullptr, listener)) return;
    std::vector<ListenerEntry> entries;
    for (const ListenerEntry& e : listeners_->entries)
        if (e.listener.get() != listener) entries.push_back(e);
    setListeners(std::move(entries));
}

void PhysicsWorld::removeAllContactListeners() {
    if (!listeners_->entries.empty()) setListeners({});
}

// A listener in the list a callback walks is still there unless the list has been replaced since.
bool PhysicsWorld::isListening(const ListenerList* walked, const EventListenerPhysicsContact* listener) const {
    // A search is needed only after a change during the callback. A listener removed then is no
    // longer called, and one added then is first heard at the next callback.
    if (walked == listeners_.get()) return true;
    return std::any_of(listeners_->entries.begin(), listeners_->entries.end(),
                       [&](const ListenerEntry& e) { return e.listener.get() == listener; });
}

// Asks each body that gathers the other's categories, a before b, and stops at the first that
// takes the pair. A body gathering 4 is asked about one of category 6, since they share bit 4.
bool PhysicsWorld::gather(PhysicsBody* a, PhysicsBody* b) {
    RefPtr<PhysicsBody> keepA(a), keepB(b);  // the gatherer may let go of either
    if (a->gatherCategories_ & b->categoryMask_) {
        RefPtr<PhysicsBody::GatherHolder> holder = a->gather_;  // or change it while it runs
        if (holder->gather(*a, *b)) return true;
    }
    if (b->gatherCategories_ & a->categoryMask_) {
        RefPtr<PhysicsBody::GatherHolder> holder = b->gather_;
        if (holder->gather(*b, *a)) return true;
    }
    return false;
}

// Reads the bodies through the shapes each time, so one destroyed in the meantime shows up as
// null.
bool PhysicsWorld::pairActive(const PhysicsWorld* world, const PhysicsContact& c) {
    return bothActive(world, c.getBodyA(), c.getBodyB());
}

PhysicsContact* PhysicsWorld::takeContact() {
    PhysicsContact* c;
    if (freeContacts_.empty()) {
        c = new PhysicsContact();
    } else {
        c = freeContacts_.back();
        freeContacts_.pop_back();
        *c = PhysicsContact();
    }
    c->slot_ = contacts_.size();
    contacts_.push_back(c);
    return c;
}

// Fills the gap with the last contact, which takes constant time: releasing slot 1 of four moves
// the one in slot 3 there. When the contact is itself the last, it is merely written over itself.
void PhysicsWorld::releaseContact(PhysicsContact* contact) {
    PhysicsContact* moved = contacts_.back();
    contacts_[contact->slot_] = moved;
    moved->slot_ = contact->slot_;
    contacts_.pop_back();
    contact->arbiter_ = nullptr;
    freeContacts_.push_back(contact);
}

// Decides once for the whole time the pair touches. A refused pair is ignored until it separates,
// an unreported one goes on without a contact object, and a reported one gets a contact that the
// later callbacks find in the arbiter.
cpBool PhysicsWorld::onBegin(cpArbiter* arb, cpSpace*, void* data) {
    auto* world = static_cast<PhysicsWorld*>(data);
    CP_ARBITER_GET_SHAPES(arb, sa, sb);
    PhysicsShape* a = shapeOf(sa);
    PhysicsShape* b = shapeOf(sb);
    // Every begun pair separates once, ignored or not: the count tells when a shape touches nothing.
    if (a) ++a->touching_;
    if (b) ++b->touching_;
    PhysicsBody* ba = a ? a->getBody() : nullptr;
    PhysicsBody* bb = b ? b->getBody() : nullptr;
    if (world->silent_ || !ba || !bb || ba->world_ != world || bb->world_ != world || !ba->enabled_ ||
        !bb->enabled_) {
        cpArbiterIgnore(arb);
        return cpFalse;
    }
    // Pushing needs both directions, reporting just one. With categories 1 and 2, collision masks
    // 2 and 0 and a contact test of 2 on the first body, the pair is reported but does not push.
    bool collide = (ba->categoryMask_ & bb->collisionMask_) && (bb->categoryMask_ & ba->collisionMask_);
    bool report = (ba->categoryMask_ & bb->contactTestMask_) || (bb->categoryMask_ & ba->contactTestMask_);
    // Asked again although the filters test the same, since open filters let every pair through.
    if ((!collide && !report) || world->areKeptApart(ba->categoryMask_, bb->categoryMask_)) {
        cpArbiterIgnore(arb);
        return cpFalse;
    }
    if (!report) return cpTrue;  // a plain collision: no listener hears of it

    PhysicsContact* contact = world->takeContact();
    contact->shapeA_ = a;
    contact->shapeB_ = b;
    contact->collide_ = collide;
    contact->reported_ = true;
    contact->begun_ = true;
    cpArbiterSetUserData(arb, contact);

    contact->eventCode_ = PhysicsContact::EventCode::Begin;
    contact->arbiter_ = arb;
    contact->dataRead_ = false;
    bool result = true;
    RefPtr<ListenerList> list = world->listeners_;
    for (const ListenerEntry& e : list->entries) {
        EventListenerPhysicsContact* l = e.listener.get();
        if (!l->onContactBegin || !l->isEnabled() || !world->isListening(list.get(), l)) continue;
        if (!pairActive(world, *contact)) break;
        // The remaining listeners are still told after a refusal. The contact stays on the arbiter
        // too, so the separation is reported later.
        if (!l->onContactBegin(*contact)) result = false;
    }
    // The arbiter is to be read only while its callback runs.
    contact->arbiter_ = nullptr;
    if (!pairActive(world, *contact)) result = false;
    return result ? cpTrue : cpFalse;
}

cpBool PhysicsWorld::onPreSolve(cpArbiter* arb, cpSpace*, void* data) {
    // Every touching pair comes here at every step, most of them to be gathered: the way to that is kept short.
    auto* world = static_cast<PhysicsWorld*>(data);
    auto* contact = static_cast<PhysicsContact*>(arb->data);  // cpArbiterGetUserData
    if (world->silent_) return cpFalse;
    // Pairs without a contact are plain collisions and go to neither gatherers nor listeners.
    if (!contact) return unreportedPairActive(arb) ? cpTrue : cpFalse;
    PhysicsBody* a = contact->getBodyA();
    PhysicsBody* b = contact->getBodyB();
    if (!bothActive(world, a, b)) return cpFalse;
    // Returning cpFalse drops the response for this step alone, and the pair is asked about again
    // at the next. The second check is for a gatherer that left the pair but disabled or removed
    // one of the bodies.
    if (gathers(a, b) && (gather(a, b) || !pairActive(world, *contact))) return cpFalse;
    return tellPreSolve(world, contact, arb);
}

// A body disabled or removed during a step keeps its shapes in the space until the flush, so its
// pairs have to be stopped here.
bool PhysicsWorld::unreportedPairActive(cpArbiter* arb) {
    CP_ARBITER_GET_SHAPES(arb, sa, sb);
    PhysicsShape* a = shapeOf(sa);
    PhysicsShape* b = shapeOf(sb);
    PhysicsBody* ba = a ? a->getBody() : nullptr;
    PhysicsBody* bb = b ? b->getBody() : nullptr;
    return ba && bb && ba->isActive() && bb->isActive();
}

// Three outcomes: ignore() ends the pair until it separates, a listener returning false skips the
// push for this step, and otherwise the masks decide. A reported pair that may not collide gets
// cpFalse every time, so it has no post-solve.
cpBool PhysicsWorld::tellPreSolve(PhysicsWorld* world, PhysicsContact* contact, cpArbiter* arb) {
    contact->eventCode_ = PhysicsContact::EventCode::PreSolve;
    contact->arbiter_ = arb;
    contact->dataRead_ = false;
    PhysicsContactPreSolve solve(arb);
    bool result = true;
    RefPtr<ListenerList> list = world->listeners_;
    bool heard = false;  // the pair was found active just before: the first listener needs no new look
    for (const ListenerEntry& e : list->entries) {
        EventListenerPhysicsContact* l = e.listener.get();
        if (!l->onContactPreSolve || !l->isEnabled() || !world->isListening(list.get(), l)) continue;
        if (heard && !pairActive(world, *contact)) break;
        heard = true;
        if (!l->onContactPreSolve(*contact, solve)) result = false;
    }
    contact->arbiter_ = nullptr;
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
    contact->arbiter_ = arb;  // the points of this step's pre-solve, if nobody has read them yet
    RefPtr<ListenerList> list = world->listeners_;
    for (const ListenerEntry& e : list->entries) {
        EventListenerPhysicsContact* l = e.listener.get();
        if (!l->onContactPostSolve || !l->isEnabled() || !world->isListening(list.get(), l)) continue;
        if (!pairActive(world, *contact)) break;
        l->onContactPostSolve(*contact);
    }
    contact->arbiter_ = nullptr;
}

// Also runs when a shape leaves the space while touching. The touch counts go down before any
// return, matching those onBegin raised for every pair, plain and refused ones included.
void PhysicsWorld::onSeparate(cpArbiter* arb, cpSpace*, void* data) {
    auto* world = static_cast<PhysicsWorld*>(data);
    CP_ARBITER_GET_SHAPES(arb, sa, sb);
    if (PhysicsShape* a = shapeOf(sa); a && a->touching_ > 0) --a->touching_;
    if (PhysicsShape* b = shapeOf(sb); b && b->touching_ > 0) --b->touching_;
    auto* contact = static_cast<PhysicsContact*>(cpArbiterGetUserData(arb));
    if (!contact) return;
    // Chipmunk may keep the arbiter and use it again when the shapes next touch; it must not still
    // point to a recycled contact.
    cpArbiterSetUserData(arb, nullptr);
    // Told only while both bodies still exist (a destroyed body's pairs end silently).
    if (!world->silent_ && contact->begun_ && contact->getBodyA() && contact->getBodyB()) {
        contact->eventCode_ = PhysicsContact::EventCode::Separate;
        contact->data_ = PhysicsContactData();
        // Marked as read, so listeners get the empty data and no arbiter is consulted.
        contact->dataRead_ = true;
        RefPtr<ListenerList> list = world->listeners_;
        for (const ListenerEntry& e : list->entries) {
            EventListenerPhysicsContact* l = e.listener.get();
            if (!l->onContactSeparate || !l->isEnabled() || !world->isListening(list.get(), l)) continue;
            // Existing is enough here, unlike in the other callbacks: a pair that ends because a
            // body was disabled or left the world is still told.
            if (!contact->getBodyA() || !contact->getBodyB()) break;
            l->onContactSeparate(*contact);
        }
    }
    // Comes last, as the listeners were using the contact. From here it may be handed out for
    // another pair, so a listener must not keep a pointer to it.
    world->releaseContact(contact);
}

}  // namespace eng
