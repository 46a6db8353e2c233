#pragma once
// The physics world of a scene, on Chipmunk2D, attached to the scene as its "PhysicsWorld" component.
//
// The world steps from the scene's scheduler every frame while auto-step is on (the default), or when
// step() is called. Bodies join it when their node is in the scene. Contact listeners registered here
// hear of the pairs whose masks ask for it; pairs whose masks neither collide nor report are left out
// before Chipmunk tests them. Changes made to bodies inside a step (contact callbacks) are applied as soon
// as the step ends.
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/ParentPoses.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/scene/NodeComponent.h"
#include "engine/sched/Scheduler.h"

struct cpSpace;
struct cpArbiter;
struct cpBody;
struct cpShapeFilter;

namespace eng {

class Node;
class Scheduler;

class PhysicsWorld : public NodeComponent {
public:
    static constexpr const char* kComponentName = "PhysicsWorld";
    // About 9.8 m/s² at 100 design units per metre.
    static constexpr Vec2 kDefaultGravity{0.0f, -980.0f};

    // A world of its own (tests, tools); attach it to a scene with createForScene instead for a game.
    static RefPtr<PhysicsWorld> create();
    // Gives the scene a world (or returns the one it has). Bodies of nodes already in the scene join it.
    static PhysicsWorld* createForScene(Node* scene);
    // The world attached to that scene node, or null.
    static PhysicsWorld* of(const Node* scene);
    // The world of the scene that holds this node, or null.
    static PhysicsWorld* findFor(const Node* node);

    ~PhysicsWorld() override;

    void setGravity(const Vec2& gravity);
    Vec2 getGravity() const;
    // Multiplies the time of every step (0 stops the world).
    void setSpeed(float speed) { speed_ = speed; }
    float getSpeed() const { return speed_; }
    // On: the world steps itself once per scheduler update of its scene.
    void setAutoStep(bool autoStep);
    bool isAutoStep() const { return autoStep_; }

    // Advances by dt seconds (times the speed). Ignored when called from inside a step.
    void step(float dt);
    bool isStepping() const { return stepping_; }
    // Steps taken so far.
    uint64_t getStepCount() const { return stepCount_; }

    // For bodies without node. The world holds the body until removeBody (or until the world goes).
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    // The bodies in the world now, enabled or not; each held for the caller's walk.
    std::vector<RefPtr<PhysicsBody>> getAllBodies() const;
    // The member list itself, in the order the bodies joined: for a walk that neither makes nor ends bodies
    // (one that may takes getAllBodies, or copies the rest of this list before the step that may).
    const std::vector<RefPtr<PhysicsBody>>& getBodies() const {
        if (bodyHoles_) closeBodyHoles();
        return bodies_;
    }
    size_t getBodyCount() const { return bodies_.size() - bodyHoles_; }
    // The member list as it stands, with a null place for each body that left since the list last closed up:
    // the same walk for one that skips the empty places, without closing them up first.
    const std::vector<RefPtr<PhysicsBody>>& getBodySlots() const { return bodies_; }

    // Lower priority values hear first; equal ones in the order added. Adding a listener twice moves it.
    void addContactListener(RefPtr<EventListenerPhysicsContact> listener, int priority = 0);
    void removeContactListener(EventListenerPhysicsContact* listener);
    void removeAllContactListeners();
    size_t getContactListenerCount() const { return listeners_->entries.size(); }

    // Bodies with a category bit of `categoriesA` and bodies with one of `categoriesB` never touch, whatever
    // their masks say: Chipmunk never tests such a pair, and no listener hears of it. For rules a game would
    // otherwise apply by dropping the pair in pre-solve every step. As with a change of masks, pairs touching
    // when this is called go on until they separate.
    void keepApart(uint32_t categoriesA, uint32_t categoriesB);
    bool areKeptApart(uint32_t categoryA, uint32_t categoryB) const;

protected:
    void onAdd() override;
    void onRemove() override;
    void onEnter() override;
    void onExit() override;

private:
    friend class PhysicsBody;
    PhysicsWorld();
    static constexpr char kKind = 0;  // its address marks the component kind

    struct ListenerEntry {
        RefPtr<EventListenerPhysicsContact> listener;
        int priority;
        uint64_t order;
    };
    // Replaced, never changed, when listeners come and go: a callback walks the list it started with.
    struct ListenerList : Ref {
        std::vector<ListenerEntry> entries;
    };
    // One Chipmunk filter category per distinct set of masks; `meets` has the bits of the classes whose
    // pairs with this one collide or are reported.
    struct MaskClass {
        uint32_t category, collision, contactTest;
        uint32_t meets;
    };
    static constexpr size_t kMaskClassMax = 31;  // the last bit stands for bodies with an open filter
    // Chipmunk objects of a body destroyed during a step, freed after it.
    struct Orphan {
        cpBody* body;
        std::vector<RefPtr<PhysicsShape>> shapes;
    };

    bool isLocked() const;
    void enqueue(PhysicsBody* body);
    void dequeue(PhysicsBody* body);
    // Frees the orphan now, or after the step when the space is locked.
    void adopt(Orphan orphan);
    static void freeOrphan(Orphan orphan);
    void flushPending();
    void attachBody(PhysicsBody* body);
    void detachBody(PhysicsBody* body);
    // Leaves the member list without touching Chipmunk (the body is being destroyed).
    void forgetBody(PhysicsBody* body);
    void adoptSceneBodies(Node* node);
    void updateAutoStep();
    void setListeners(std::vector<ListenerEntry> entries);
    // The Chipmunk filter that lets through exactly the pairs this body's masks collide or report with.
    cpShapeFilter filterFor(const PhysicsBody* body);
    // The body's filter is open until its touching pairs have separated.
    void awaitSeparation(PhysicsBody* body);
    void closeSeparatedFilters();
    void followersChanged() { followersDirty_ = true; }
    // A disabled body has nothing to do before or after a step: it leaves the followers until enabled again.
    void enabledChanged(PhysicsBody* body);
    bool isFollower(const PhysicsBody* body) const {
        return !followersDirty_ && body->followerSlot_ < followers_.size() &&
               followers_[body->followerSlot_] == body;
    }
    // With a null place for each follower that left since the list last closed up.
    const std::vector<PhysicsBody*>& followers() { return followersDirty_ ? refreshFollowers() : followers_; }
    const std::vector<PhysicsBody*>& refreshFollowers();
    // A body leaving empties its place in the lists (no shift of the rest); the places close up when they
    // would outnumber the members, or before the members are handed out without them.
    void closeBodyHoles() const;
    void closeFollowerHoles();

    static unsigned char onBegin(cpArbiter* arb, cpSpace* space, void* data);
    static unsigned char onPreSolve(cpArbiter* arb, cpSpace* space, void* data);
    // The rest of a pre-solve, kept out of the way of the gathered pairs.
    [[gnu::noinline]] static unsigned char tellPreSolve(PhysicsWorld* world, PhysicsContact* contact,
                                                        cpArbiter* arb);
    [[gnu::noinline]] static bool unreportedPairActive(cpArbiter* arb);
    static void onPostSolve(cpArbiter* arb, cpSpace* space, void* data);
    static void onSeparate(cpArbiter* arb, cpSpace* space, void* data);
    static bool pairActive(const PhysicsWorld* world, const PhysicsContact& contact);
    static bool bothActive(const PhysicsWorld* world, const PhysicsBody* a, const PhysicsBody* b) {
        return a && b && a->world_ == world && b->world_ == world && a->enabled_ && b->enabled_;
    }
    // Whether either body of the pair gathers the other.
    static bool gathers(const PhysicsBody* a, const PhysicsBody* b) {
        return (a->gatherCategories_ & b->categoryMask_) || (b->gatherCategories_ & a->categoryMask_);
    }
    // Hands a pair that gathers() to its gathering bodies: true when one took it, false when they left it.
    static bool gather(PhysicsBody* a, PhysicsBody* b);
    bool isListening(const ListenerList* walked, const EventListenerPhysicsContact* listener) const;
    PhysicsContact* takeContact();
    void releaseContact(PhysicsContact* contact);

    cpSpace* space_ = nullptr;
    mutable std::vector<RefPtr<PhysicsBody>> bodies_;  // members; null: a place left empty
    mutable size_t bodyHoles_ = 0;
    // Enabled members with a node, in member order; null: a place left empty.
    std::vector<PhysicsBody*> followers_;
    size_t followerHoles_ = 0;
    ParentPoses parentPoses_;  // parents kept through one pass over the followers, turns from pass to pass
    bool followersDirty_ = false;
    std::vector<PhysicsBody*> pending_;  // bodies to sync after the step
    std::vector<Orphan> orphans_;
    std::vector<PhysicsContact*> contacts_;      // owned; one per touching pair that is reported
    std::vector<PhysicsContact*> freeContacts_;  // owned; kept for the next pairs that begin
    std::vector<MaskClass> maskClasses_;
    struct ApartPair {
        uint32_t a, b;
    };
    std::vector<ApartPair> apart_;
    std::vector<PhysicsBody*> openFilters_;  // members whose filter waits for their pairs to separate
    RefPtr<ListenerList> listeners_;
    uint64_t nextListenerOrder_ = 0;
    uint64_t stepCount_ = 0;
    float speed_ = 1.0f;
    bool autoStep_ = true;
    RefPtr<Scheduler> autoStepScheduler_;  // the scheduler stepping this world, while auto-stepping
    bool stepping_ = false;
    bool flushing_ = false;
    bool silent_ = false;  // being torn down: no listener is called
};

}  // namespace eng
