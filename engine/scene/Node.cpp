/*
 * Keeps a tree of nodes in which each parent holds its children and components, and draws it from
 * the top down, handing the world transform and dirty flags to the children. Changes to place or
 * order only set flags, worked off when the matrix or the sorted children are next needed, while
 * colour and opacity are pushed down the tree at once. Entering the running scene resumes a node's
 * timers, actions and listeners, leaving it pauses them, and cleanup drops them. Callbacks may add
 * or remove nodes midway, so the life-cycle walks go over held copies and check the parent again
 * before going on.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/input/Touch.h"

namespace eng {

namespace {
// Shared by all parents and counted up before use, so a later arrival has the higher number. It
// decides the order between siblings of equal z.
uint64_t gNextArrival = 0;

// A held copy of a node's children or components, walked while callbacks may change the original. Nodes
// have a few of either, which fit without allocating.
template <typename T>
class Snapshot {
public:
    // Copies the references, so what is walked stays alive until the snapshot ends even if the
    // node drops it. Four entries fit in the inline array; a fifth sends the whole list to the
    // heap vector.
    explicit Snapshot(const std::vector<RefPtr<T>>& from) : size_(from.size()) {
        if (size_ <= kInline) {
            for (size_t i = 0; i < size_; ++i) inline_[i] = from[i];
            data_ = inline_.data();
        } else {
            heap_ = from;
            data_ = heap_.data();
        }
    }
    // data_ may point into this object's own inline array, so a member-wise copy would point into
    // the source and dangle once that is gone.
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    const RefPtr<T>* begin() const { return data_; }
    const RefPtr<T>* end() const { return data_ + size_; }

private:
    static constexpr size_t kInline = 4;
    size_t size_;
    std::array<RefPtr<T>, kInline> inline_;
    std::vector<RefPtr<T>> heap_;
    const RefPtr<T>* data_ = nullptr;
};

// Erases one child, the others keeping their order. A RefPtr is a lone pointer, so the ones after it move
// down as bytes, no reference count touched: a busy layer has hundreds of children coming and going.
void eraseKeepingOrder(std::vector<RefPtr<Node>>& children, size_t index) {
    // The byte move below holds only while a RefPtr is nothing but its pointer; if it gains
    // another field, the build stops here.
    static_assert(sizeof(RefPtr<Node>) == sizeof(Node*) && std::is_standard_layout_v<RefPtr<Node>>);
    // Takes over the erased slot's reference, since the slot's bytes are overwritten without a
    // destructor. The reference is dropped on return, when the vector is whole again, so a child
    // destroyed by it finds the list in order.
    RefPtr<Node> gone = std::move(children[index]);
    RefPtr<Node>* data = children.data();
    const size_t last = children.size() - 1;
    // With five children and index 1, last is 4 and three pointers move from slots 2-4 to slots
    // 1-3, leaving slot 4 a duplicate of slot 3. For the last child the count is 0 and nothing
    // moves.
    std::memmove(static_cast<void*>(data + index), data + index + 1, (last - index) * sizeof(RefPtr<Node>));
    new (data + last) RefPtr<Node>();  // its pointer moved down: the last slot must not release it
    children.pop_back();
}

// Keeps a node alive while its own callback runs (the callback may remove it from its parent).
struct KeepAlive {
    // A count of zero means no RefPtr holds the node, as during construction or destruction.
    // Taking a reference then and dropping it would bring the count back to zero and destroy the
    // node under its caller, so none is taken.
    explicit KeepAlive(Node* n) : node(n->getReferenceCount() > 0 ? n : nullptr) {}
    RefPtr<Node> node;
};
}  // namespace

RefPtr<Node> Node::create() {
    RefPtr<Node> n(new Node());
    return n->init() ? n : nullptr;
}

// The node keeps the services that are current at its construction; replacing them in Runtime
// later does not reach existing nodes. Entering, leaving and cleanup use the scheduler and the
// dispatcher without a null check, so those must be in place before nodes are made.
Node::Node() {
    const RuntimeServices& services = Runtime::get();
    scheduler_ = services.scheduler;
    actionManager_ = services.actionRunner;
    eventDispatcher_ = services.eventDispatcher;
}

// Components hear onRemove while their owner is still set, so they can still reach the node.
// Children may outlive it through other references, so their parent pointer is cleared. The
// services then drop their entries for this address, which timers hold as a bare pointer.
Node::~Node() {
    for (auto& c : components_) {
        c->onRemove();
        c->owner_ = nullptr;
    }
    components_.clear();
    for (auto& child : children_) child->parent_ = nullptr;
    if (scheduler_) scheduler_->forgetTarget(this);
    if (actionManager_ && actionsGiven_) actionManager_->removeAllActionsFromTarget(this);
    if (eventDispatcher_) eventDispatcher_->removeEventListenersForTarget(this);
}

bool Node::init() { return true; }

// --- children ---------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

// Refuses a null child, one that has a parent, and one that would close a loop; each case logs and
// leaves the tree as it was. To move a child between parents, remove it from the first one before
// adding it here.
void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node::addChild: child is null");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: the child already has a parent");
        return;
    }
    // The walk starts at this node itself, so adding a node to itself is caught too. A loop would
    // make visits and parent walks endless.
    for (Node* p = this; p; p = p->parent_) {
        if (p == child) {
            log("Node::addChild: a node cannot be added below itself");
            return;
        }
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the insert, so an onEnter that the insert runs already sees the new tag.
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    // Only a z below the last child's can break the order. After z values 0, 0, 5 another 5 stays
    // sorted, because its arrival number is higher, while a 3 marks the list for sorting. The flag
    // is only raised here, so an earlier mark is kept.
    if (!children_.empty() && z < children_.back()->localZOrder_) reorderDirty_ = true;
    children_.emplace_back(child);
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++gNextArrival;
    child->parent_ = this;
    // The child's own matrix may still be right, but its world transform now depends on a new
    // parent, so the next visit must flag it as changed.
    child->transformUpdated_ = true;
    applyCascadeToChild(child);
    if (running_) {
        // onEnter may remove the child again, and the list may have held its last reference.
        RefPtr<Node> keep(child);
        child->onEnter();
        // Before this node's own transition has finished the call is left out:
        // onEnterTransitionDidFinish passes it on to the children later. A child that removed
        // itself in onEnter does not get it.
        if (transitionFinished_ && child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

// 255 and white are the neutral factors: the child then shows its own opacity and colour
// unchanged.
void Node::applyCascadeToChild(Node* child) {
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
}

// The exit callbacks and the cleanup run while the child is still linked to its parent, and only
// then is it unlinked. The local reference keeps it alive through the erase and the colour reset
// after it.
void Node::detachChild(size_t index, bool cleanup) {
    RefPtr<Node> child = children_[index];
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The callbacks above may have changed the children: find the child again.
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child.get(); });
    // A callback has already removed the child, and that inner call did the unlinking.
    if (it == children_.end()) return;
    child->parent_ = nullptr;
    eraseKeepingOrder(children_, static_cast<size_t>(it - children_.begin()));
    // Takes the former parent's tint and fade off the child, so that it shows its own values
    // again. With both cascades off the child never carried them.
    if (cascadeOpacity_ || cascadeColor_) {
        child->updateDisplayedOpacity(255);
        child->updateDisplayedColor(Color3B::WHITE);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            // The index is not used again after this call, since the callbacks may have shifted
            // the list.
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // Goes through the virtual removeChild, so a subclass such as Menu sees the removal. Only the
    // first direct child that matches is removed.
    if (Node* c = getChildByTag(tag))
        removeChild(c, cleanup);
    else
        log("Node::removeChildByTag: no child with tag %d", tag);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name))
        removeChild(c, cleanup);
    else
        log("Node::removeChildByName: no child named '%s'", name.c_str());
}

// Works in two passes: first the callbacks of all children, with the siblings still in place, then
// the unlinking. Children that the callbacks add are not in the copied list and stay.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    RefPtr<Node> self(getReferenceCount() > 0 ? this : nullptr);
    std::vector<RefPtr<Node>> old = children_;
    for (auto& child : old) {
        // An earlier sibling's callback may have removed this child, which then has had its exit
        // calls already.
        if (child->parent_ != this) continue;
        if (running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
    }
    for (auto& child : old) {
        auto it =
            std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child.get(); });
        if (it == children_.end()) continue;
        child->parent_ = nullptr;
        children_.erase(it);
        if (cascadeOpacity_ || cascadeColor_) {
            child->updateDisplayedOpacity(255);
            child->updateDisplayedColor(Color3B::WHITE);
        }
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

const std::vector<RefPtr<Node>>& Node::getChildren() const {
    // Sorting first means callers see the children in drawing order. The returned list is the live
    // one, so adding or removing children while walking it invalidates the walk.
    sortAllChildren();
    return children_;
}

void Node::sortAllChildren() const {
    if (!reorderDirty_) return;
    reorderDirty_ = false;
    // Every child has its own order of arrival, so no two compare equal: any sort gives the one order.
    const auto drawsBefore = [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    };
    // Usually only the children added since the last sort are out of place, at the end: each moves into
    // the sorted front. Many of them, or a child re-ordered in the middle, take a full sort.
    constexpr size_t kFewLate = 8;
    // With z values 0, 2, 5, 1 the sorted front ends before the 1, so one child is late. If the
    // first of twenty equal children is raised to a higher z, the front ends after it and nineteen
    // count as late, which takes the full sort.
    const auto sortedEnd = std::is_sorted_until(children_.begin(), children_.end(), drawsBefore);
    if (static_cast<size_t>(children_.end() - sortedEnd) > kFewLate) {
        std::sort(children_.begin(), children_.end(), drawsBefore);
        return;
    }
    for (auto it = sortedEnd; it != children_.end(); ++it) {
        // Everything before `it` is sorted, so a binary search finds the slot. For 0, 2, 5, 1 that
        // is the place of the 2, and the rotation gives 0, 1, 2, 5. The front has then grown by
        // one for the next round.
        auto to = std::upper_bound(children_.begin(), it, *it, drawsBefore);
        std::rotate(to, it, it + 1);
    }
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    if (parent_) {
        // A fresh arrival number puts the node after siblings that already have this z, as if
        // newly added. Without a parent none is needed, because insertChild hands one out.
        orderOfArrival_ = ++gNextArrival;
        parent_->reorderDirty_ = true;
    }
}

// --- transform ----------------------------------------------------------------------------------------

void Node::setTransformDirty() {
    // Two flags, because they are cleared at different times: the first when the matrix is
    // rebuilt, which any coordinate query may cause, the second only by a visit. With the first
    // alone, a query between a move and the next frame would hide the move from drawing.
    transformDirty_ = true;
    transformUpdated_ = true;
}

void Node::setPosition(const Vec2& position) {
    if (position == position_) return;
    position_ = position;
    setTransformDirty();
}

void Node::updateAnchorInPoints() {
    // A 100 x 40 node with anchor (0.5, 0.5) gets (50, 20). This must be redone whenever size or
    // anchor changes, as the matrix uses the result.
    anchorPointInPoints_ = Vec2(contentSize_.width * anchorPoint_.x, contentSize_.height * anchorPoint_.y);
    setTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == anchorPoint_) return;
    anchorPoint_ = anchor;
    updateAnchorInPoints();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchor_) return;
    ignoreAnchor_ = ignore;
    setTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    updateAnchorInPoints();
    contentDirty_ = true;
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float sx, float sy) {
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx;
    scaleY_ = sy;
    setTransformDirty();
}

void Node::setScaleX(float sx) { setScale(sx, scaleY_); }
void Node::setScaleY(float sy) { setScale(scaleX_, sy); }

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    setTransformDirty();
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        float c = 1, s = 0;
        if (rotation_ != 0) {
            float r = degToRad(rotation_);
            c = std::cos(r);
            s = std::sin(r);
        }
        // Clockwise rotation in a y-up space: (1,0) turns towards (0,-1).
        AffineTransform t(c * scaleX_, -s * scaleX_, s * scaleY_, c * scaleY_, 0, 0);
        const Vec2 ap = anchorPointInPoints_;
        // Chooses the shift that lands the anchor on the position. Position (100, 50), anchor (50,
        // 20), scale 2 and no rotation give a shift of (0, 10), and the anchor maps to (2*50 + 0,
        // 2*20 + 10) = (100, 50).
        t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
        t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
        // Adds the unscaled anchor back: the node still turns and scales about its anchor, but at
        // scale 1 without rotation its origin, not its anchor, sits at the position.
        if (ignoreAnchor_) {
            t.tx += ap.x;
            t.ty += ap.y;
        }
        transform_ = t;
        transformDirty_ = false;
    }
    return transform_;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Applies the node's own matrix first and then each ancestor's, going outwards. It does not
    // use the world transform stored by visit, so the result is right even before the next frame,
    // at the cost of a walk to the top.
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& p) const { return getWorldToNodeTransform().apply(p); }
Vec2 Node::convertToWorldSpace(const Vec2& p) const { return getNodeToWorldTransform().apply(p); }
// The AR forms measure from the anchor instead of the origin. With the anchor at (50, 20), the
// node-space point (60, 25) becomes (10, 5).
Vec2 Node::convertToNodeSpaceAR(const Vec2& p) const { return convertToNodeSpace(p) - anchorPointInPoints_; }
Vec2 Node::convertToWorldSpaceAR(const Vec2& p) const { return convertToWorldSpace(p + anchorPointInPoints_); }

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

// --- look -----------------------------------------------------------------------------------------------

void Node::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // While hidden the node was not visited: its world transform may be stale.
    if (visible_) transformUpdated_ = true;
}

void Node::setOpacity(uint8_t opacity) {
    // The node's own value is kept apart from the displayed one, so it comes back in full when the
    // parent's fade ends.
    realOpacity_ = opacity;
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow the byte, and the division rounds
    // down: 128 under a parent at 128 gives 16384 / 255 = 64. A parent at 255 changes nothing.
    displayedOpacity_ = static_cast<uint8_t>(realOpacity_ * parentOpacity / 255);
    contentDirty_ = true;
    // Without cascading the walk stops here: this node still takes its parent's factor, but its
    // children keep the neutral one.
    if (cascadeOpacity_)
        for (auto& c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& p) {
    displayedColor_ =
        Color3B(static_cast<uint8_t>(realColor_.r * p.r / 255), static_cast<uint8_t>(realColor_.g * p.g / 255),
                static_cast<uint8_t>(realColor_.b * p.b / 255));
    contentDirty_ = true;
    if (cascadeColor_)
        for (auto& c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool on) {
    if (on == cascadeOpacity_) return;
    cascadeOpacity_ = on;
    // Switching off must hand out 255 at once, or the children would keep the fade they were last
    // given.
    for (auto& c : children_) c->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool on) {
    if (on == cascadeColor_) return;
    cascadeColor_ = on;
    for (auto& c : children_) c->updateDisplayedColor(on ? displayedColor_ : Color3B::WHITE);
}

void Node::setShaderProgram(ShaderProgram* program) {
    shaderProgram_ = program;
    contentDirty_ = true;
}

ShaderProgram* Node::getShaderProgram() const { return shaderProgram_.get(); }

// --- drawing --------------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) {
    // Skips the whole subtree and leaves the dirty flags set, so changes made while hidden are
    // picked up at the first visit after showing.
    if (!visible_) return;
    uint32_t flags = parentFlags;
    // The flag goes down to all children visited below, since a moved parent changes their world
    // transforms even when they have not moved themselves.
    if (transformUpdated_ || transformDirty_) flags |= kFlagTransformDirty;
    worldTransform_ = getNodeToParentTransform().then(parentToWorld);
    transformUpdated_ = false;
    if (reorderDirty_) sortAllChildren();  // most frames nothing moved: no call per node
    size_t i = 0;
    // Children with negative z draw behind the node. For z values -1, 0, 3 the order is the first
    // child, the node itself, then the other two; the second loop goes on from the same index.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        Node* child = children_[i].get();
        child->visit(renderer, worldTransform_, flags);
    }
    // The content flag goes only to this node's own draw; the children have their own.
    const uint32_t ownFlags = flags | (contentDirty_ ? kFlagContentDirty : 0);
    // Cleared before drawing, so a change made inside draw() is kept for the next frame.
    contentDirty_ = false;
    draw(renderer, worldTransform_, ownFlags);
    for (; i < children_.size(); ++i) {
        Node* child = children_[i].get();
        child->visit(renderer, worldTransform_, flags);
    }
}

void Node::draw(Renderer&, const AffineTransform&, uint32_t) {}

// --- life in the running scene ------------------------------------------------------------------

void Node::onEnter() {
    // Until the transition ends, children added meanwhile must not be told that it has finished.
    transitionFinished_ = false;
    // Set before any callback, so a child added by one is entered by insertChild at once. The loop
    // below then finds it running and does not enter it a second time.
    running_ = true;
    resume();
    for (auto& c : Snapshot<NodeComponent>(components_)) c->onEnter();
    for (auto& child : Snapshot<Node>(children_))
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    // Set before the children are told: a child added during these callbacks gets the call from
    // insertChild, as it is not in the snapshot.
    transitionFinished_ = true;
    for (auto& child : Snapshot<Node>(children_))
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (auto& child : Snapshot<Node>(children_))
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Leaves in the reverse order of onEnter: children first, then components, then the node's own
    // timers, actions and listeners. running_ stays true until the end, so callbacks still see a
    // running node.
    for (auto& child : Snapshot<Node>(children_))
        if (child->parent_ == this && child->running_) child->onExit();
    for (auto& c : Snapshot<NodeComponent>(components_)) c->onExit();
    pause();
    running_ = false;
}

// Drops timers, actions and listeners for good, here and in the whole subtree, where onExit only
// pauses them. A node removed without cleanup can be added again and go on with them.
void Node::cleanup() {
    KeepAlive keep(this);  // the actions may hold the last reference
    stopAllActions();
    unscheduleAllCallbacks();
    eventDispatcher_->removeEventListenersForTarget(this);
    for (auto& child : Snapshot<Node>(children_)) child->cleanup();
}

void Node::pause() {
    // Affects this node only, not its children. The state is remembered, so timers and actions
    // given later start paused as well.
    paused_ = true;
    // A node with nothing scheduled stays unknown to the scheduler: what it schedules later starts paused
    // anyway (schedule passes the node's state), and a node leaving the scene leaves no entry behind.
    if (scheduler_->hasTarget(this)) scheduler_->pauseTarget(this);
    if (actionsGiven_) actionManager_->pauseTarget(this);
    eventDispatcher_->pauseEventListenersForTarget(this);
}

void Node::resume() {
    // onEnter comes through here too, so a pause made before the node entered the scene does not
    // last.
    paused_ = false;
    scheduler_->resumeTarget(this);
    if (actionsGiven_) actionManager_->resumeTarget(this);
    eventDispatcher_->resumeEventListenersForTarget(this);
}

// --- timers -------------------------------------------------------------------------------------------

void Node::schedule(ScheduleCallback callback, const std::string& key) {
    schedule(std::move(callback), 0, Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(ScheduleCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    if (!callback) {
        log("Node::schedule: no callback for key '%s'", key.c_str());
        return;
    }
    // The timer captures the node without holding a reference, so a scheduled node can still be
    // destroyed; the destructor removes the entry. KeepAlive covers the call itself, in which the
    // callback may drop the node. Outside the running scene the timer starts paused, and the
    // resume in onEnter sets it going.
    scheduler_->schedule(
        [this, cb = std::move(callback)](float dt) {
            KeepAlive keep(this);
            cb(dt);
        },
        this, interval, repeat, delay, !running_ || paused_, key);
}

void Node::scheduleOnce(ScheduleCallback callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler_->unschedule(key, this); }

void Node::unscheduleAllCallbacks() { scheduler_->unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const {
    return scheduler_->isScheduled(key, const_cast<Node*>(this));
}

void Node::scheduleUpdateWithPriority(int priority) {
    scheduler_->scheduleUpdate(this, priority, !running_ || paused_, [this](float dt) {
        KeepAlive keep(this);
        update(dt);
    });
}

void Node::unscheduleUpdate() { scheduler_->unscheduleUpdate(this); }

void Node::update(float) {}

// --- actions -------------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: action is null");
        return nullptr;
    }
    // Once set it stays set. Nodes that never ran an action skip the runner when pausing, resuming
    // and stopping.
    actionsGiven_ = true;
    actionManager_->addAction(action, this, !running_ || paused_);
    return action;
}

// A running action holds its target: stopping the last one may drop the last reference to this node, so the
// node is kept until the call returns.
void Node::stopAction(Action* action) {
    KeepAlive keep(this);
    // Passed on without looking at actionsGiven_, because the runner finds the action by itself
    // and is not told a target.
    actionManager_->removeAction(action);
}
void Node::stopAllActions() {
    if (!actionsGiven_) return;
    KeepAlive keep(this);
    actionManager_->removeAllActionsFromTarget(this);
}
void Node::stopActionByTag(int tag) {
    if (!actionsGiven_) return;
    KeepAlive keep(this);
    actionManager_->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    if (!actionsGiven_) return;
    KeepAlive keep(this);
    actionManager_->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    if (!actionsGiven_) return nullptr;
    return actionManager_->getActionByTag(tag, const_cast<Node*>(this));
}
size_t Node::getNumberOfRunningActions() const {
    if (!actionsGiven_) return 0;
    return actionManager_->getNumberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::setScheduler(Scheduler* scheduler) {
    if (!scheduler) {
        log("Node::setScheduler: scheduler is null");
        return;
    }
    if (scheduler == scheduler_.get()) return;
    // Timers are dropped, not carried over: the caller must schedule them again on the new
    // scheduler. The resume after it lifts any pause the old scheduler still has for this node,
    // and the new one is told of the pause further down.
    scheduler_->unscheduleAllForTarget(this);
    scheduler_->resumeTarget(this);
    scheduler_ = scheduler;
    if (!running_ || paused_) scheduler_->pauseTarget(this);
}

Scheduler* Node::getScheduler() const { return scheduler_.get(); }

// Actions under the old runner are stopped rather than moved to the new one.
void Node::setActionRunner(ActionRunner* runner) {
    if (!runner) {
        log("Node::setActionManager: action manager is null");
        return;
    }
    if (runner == actionManager_.get()) return;
    if (actionsGiven_) {
        KeepAlive keep(this);
        actionManager_->removeAllActionsFromTarget(this);
    }
    actionManager_ = runner;
}

EventDispatcher* Node::getEventDispatcher() const { return eventDispatcher_.get(); }

// --- components -------------------------------------------------------------------------------------

bool Node::addComponent(RefPtr<NodeComponent> component) {
    if (!component) {
        log("Node::addComponent: component is null");
        return false;
    }
    if (component->owner_) {
        log("Node::addComponent: component '%s' already belongs to a node", component->getName().c_str());
        return false;
    }
    // Names are unique within a node; finding and removing a component by name rely on it.
    if (getComponent(component->getName())) {
        log("Node::addComponent: a component named '%s' is already attached", component->getName().c_str());
        return false;
    }
    components_.push_back(component);
    component->owner_ = this;
    component->onAdd();
    // onAdd may have removed the component again, which clears its owner; it must not enter then.
    // The by-value parameter keeps it alive through both calls.
    if (running_ && component->owner_ == this) component->onEnter();
    return true;
}

NodeComponent* Node::getComponent(std::string_view name) const {
    for (auto& c : components_)
        if (c->getName() == name) return c.get();
    return nullptr;
}

NodeComponent* Node::getComponent(std::string_view name, const void* kind) const {
    // The kind is compared by address, so a component of the right name but another kind is not
    // returned.
    for (auto& c : components_)
        if (c->kind_ == kind && c->getName() == name) return c.get();
    return nullptr;
}

bool Node::removeComponent(const std::string& name) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](auto& c) { return c->getName() == name; });
    if (it == components_.end()) return false;
    RefPtr<NodeComponent> c = *it;
    // Taken off the list before its callbacks, so they can change the list without upsetting the
    // iterator and a lookup no longer finds it. The owner stays set until both callbacks have run,
    // and the local reference keeps the component alive.
    components_.erase(it);
    if (running_) c->onExit();
    c->onRemove();
    c->owner_ = nullptr;
    return true;
}

// Works from the last component back and checks the list anew each round, so components added by
// the callbacks are removed too.
void Node::removeAllComponents() {
    while (!components_.empty()) removeComponent(components_.back()->getName());
}

}  // namespace eng
