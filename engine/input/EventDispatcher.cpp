/*
 * Delivers touches, keys and named events to registered listeners in priority order, while letting
 * handlers add or remove listeners and dispatch further events. A dispatch walks a sorted snapshot
 * from ordered() and asks hears() again before each call, because an earlier handler may have
 * changed the answer. While the dispatch depth is above zero, additions wait in a pending list and
 * removals only clear a flag; flushPending() settles both when the outermost dispatch ends. An
 * optional graph interface supplies drawing order, children and the paused and running states of
 * nodes.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

RefPtr<EventDispatcher> EventDispatcher::create() { return RefPtr<EventDispatcher>(new EventDispatcher()); }

// Listeners may outlive the dispatcher through references held elsewhere. With the flag cleared,
// another dispatcher will accept them.
EventDispatcher::~EventDispatcher() {
    for (auto& l : listeners_) l->registered_ = false;
    for (auto& l : pending_) l->registered_ = false;
}

void EventDispatcher::addListener(EventListener* listener) {
    listener->registered_ = true;
    listener->paused_ = false;
    // Registration order breaks ties between listeners of equal priority or of the same node.
    listener->order_ = nextOrder_++;
    if (listener->node_) ++listenersPerNode_[listener->node_];
    // Growing listeners_ now could invalidate a loop over it further up the stack. A pending
    // listener is not heard until the outermost dispatch is over.
    if (dispatching_ > 0)
        pending_.emplace_back(listener);
    else
        listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: a scene-graph listener needs a listener and a node");
        return;
    }
    if (listener->registered_) {
        log("EventDispatcher: the listener is already registered");
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    addListener(listener);
    // A paused node's new listener waits for its resume, like its timers and actions.
    if (graph_ && graph_->isPaused(node)) listener->paused_ = true;
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) return;
    if (listener->registered_) {
        log("EventDispatcher: the listener is already registered");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    addListener(listener);
}

RefPtr<EventListenerCustom> EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                                    std::function<void(EventCustom*)> callback) {
    auto l = EventListenerCustom::create(eventName, std::move(callback));
    // Priority 1 places these after the scene-graph listeners and after fixed priority 0.
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

// All removals end here. Outside a dispatch the entry is erased at once; inside one it stays
// listed but unregistered, which hears() rejects, so the listener gets no further call even from a
// snapshot already taken.
void EventDispatcher::forget(EventListener* listener) {
    if (!listener->registered_) return;
    listener->registered_ = false;
    if (listener->node_) {
        auto it = listenersPerNode_.find(listener->node_);
        // Erasing at zero keeps the map's rule that a node has an entry only while it has
        // listeners; the count(node) tests rely on it.
        if (it != listenersPerNode_.end() && --it->second <= 0) listenersPerNode_.erase(it);
    }
    if (dispatching_ > 0) {
        needsCompact_ = true;
        return;
    }
    // The list's reference may be the last one, so this holds the listener until both lists are
    // done.
    RefPtr<EventListener> keep(listener);
    auto drop = [listener](std::vector<RefPtr<EventListener>>& v) {
        v.erase(std::remove_if(v.begin(), v.end(), [listener](auto& p) { return p.get() == listener; }), v.end());
    };
    drop(listeners_);
    drop(pending_);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener) forget(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    if (listenersPerNode_.count(node)) {
        // Collected first, because forget() may erase from the very lists being scanned.
        std::vector<RefPtr<EventListener>> doomed;
        for (auto& l : listeners_)
            if (l->registered_ && l->node_ == node) doomed.push_back(l);
        for (auto& l : pending_)
            if (l->registered_ && l->node_ == node) doomed.push_back(l);
        for (auto& l : doomed) forget(l);
    }
    // Runs even when the node has no listeners itself, since its descendants may.
    if (recursive && graph_) {
        std::vector<Node*> children;
        graph_->appendChildren(node, children);
        for (Node* child : children) removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    std::vector<RefPtr<EventListener>> doomed;
    for (auto* v : {&listeners_, &pending_})
        for (auto& l : *v)
            if (l->registered_ && l->type_ == EventListener::Type::Custom && l->listenerId_ == eventName)
                doomed.push_back(l);
    for (auto& l : doomed) forget(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> doomed = listeners_;
    doomed.insert(doomed.end(), pending_.begin(), pending_.end());
    for (auto& l : doomed) forget(l);
}

// Pausing sets a flag on each of the node's listeners, pending ones included, and leaves
// registration alone. Fixed-priority listeners have no node and are never touched.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    if (listenersPerNode_.count(node)) {
        for (auto* v : {&listeners_, &pending_})
            for (auto& l : *v)
                if (l->node_ == node) l->paused_ = true;
    }
    if (recursive && graph_) {
        std::vector<Node*> children;
        graph_->appendChildren(node, children);
        for (Node* child : children) pauseEventListenersForTarget(child, true);
    }
}

// Clears the flag without counting: one resume undoes any number of pauses.
void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    if (listenersPerNode_.count(node)) {
        for (auto* v : {&listeners_, &pending_})
            for (auto& l : *v)
                if (l->node_ == node) l->paused_ = false;
    }
    if (recursive && graph_) {
        std::vector<Node*> children;
        graph_->appendChildren(node, children);
        for (Node* child : children) resumeEventListenersForTarget(child, true);
    }
}

size_t EventDispatcher::getListenerCount() const {
    size_t n = 0;
    for (auto* v : {&listeners_, &pending_})
        for (auto& l : *v) n += l->registered_ ? 1 : 0;
    return n;
}

bool EventDispatcher::hasListenersForTarget(Node* node) const { return listenersPerNode_.count(node) > 0; }

namespace {

// Keeps a listener's node alive while its handler runs (the handler may remove the node).
struct KeepNode {
    // Holds nothing when there is no graph or the listener has no node.
    KeepNode(const ListenerGraph* graph, Node* n) : node(graph && n ? graph->holdable(n) : nullptr) {}
    RefPtr<Ref> node;
};

}  // namespace

// Whether the listener may be called right now. A fixed-priority listener needs only its own
// flags; one tied to a node also needs a graph that reports the node as running.
bool EventDispatcher::hears(const EventListener* l) const {
    if (!l->isRegistered() || !l->isEnabled() || l->isPaused()) return false;
    Node* n = l->getAssociatedNode();
    return !n || (graph_ && graph_->isRunning(n));
}

// Returns negative fixed priorities first, then scene-graph listeners from the last drawn node to
// the first, then fixed priorities from 0 up. For example, priorities 1, -5, 0 and one node
// listener come out as -5, node, 0, 1. The id matters only for custom events. The result holds
// references, so listeners removed by a handler stay alive until the loop over it ends.
std::vector<RefPtr<EventListener>> EventDispatcher::ordered(EventListener::Type type, const std::string& id,
                                                            bool needVisible) {
    std::vector<RefPtr<EventListener>> before, graph, after;
    for (auto& l : listeners_) {
        if (l->type_ != type || !hears(l)) continue;
        if (type == EventListener::Type::Custom && l->listenerId_ != id) continue;
        if (l->node_)
            graph.push_back(l);
        else
            (l->fixedPriority_ < 0 ? before : after).push_back(l);
    }
    auto byPriority = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);

    std::vector<RefPtr<EventListener>> result = std::move(before);
    if (!graph.empty()) {
        std::vector<Node*> nodes;
        nodes.reserve(graph.size());
        for (auto& l : graph) nodes.push_back(l->node_);
        // A node the graph leaves out drops its listeners from this dispatch. Each node must come
        // back once at most, or its listeners would be called twice.
        std::vector<Node*> drawn = graph_->drawingOrder(nodes, needVisible);
        std::unordered_map<Node*, std::vector<RefPtr<EventListener>>> byNode;
        for (auto& l : graph) byNode[l->node_].push_back(l);
        // Walked backwards, so what is drawn on top hears the event first.
        for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
            auto& ls = byNode[*it];
            std::sort(ls.begin(), ls.end(), [](auto& a, auto& b) { return a->order_ < b->order_; });
            result.insert(result.end(), ls.begin(), ls.end());
        }
    }
    result.insert(result.end(), after.begin(), after.end());
    return result;
}

void EventDispatcher::flushPending() {
    // A nested dispatch leaves the work to the outermost one, whose loops may still be running.
    if (dispatching_ > 0) return;
    if (needsCompact_) {
        needsCompact_ = false;
        std::vector<RefPtr<EventListener>> keep;
        // The old entries move to a local vector, so dropped references are released only after
        // listeners_ is rebuilt.
        keep.swap(listeners_);
        for (auto& l : keep)
            if (l->registered_) listeners_.push_back(l);
        std::vector<RefPtr<EventListener>> pendingKeep;
        for (auto& l : pending_)
            if (l->registered_) pendingKeep.push_back(l);
        pending_.swap(pendingKeep);
    }
    if (!pending_.empty()) {
        for (auto& l : pending_)
            if (l->registered_) listeners_.push_back(l);
        pending_.clear();
    }
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event || !enabled_) return;
    // A handler may release the last outside reference to the dispatcher. With a count of 0 nobody
    // owns it by reference, and a temporary reference would destroy it on release, so none is
    // taken.
    RefPtr<EventDispatcher> keep(getReferenceCount() > 0 ? this : nullptr);
    // A depth, not a flag: handlers may dispatch again from inside this call.
    ++dispatching_;
    switch (event->getType()) {
        case Event::Type::Touch: dispatchTouchEvent(static_cast<EventTouch*>(event)); break;
        case Event::Type::Keyboard: {
            auto* key = static_cast<EventKeyboard*>(event);
            // Keys are not claimed: every listener that can hear them is called until one stops
            // the event.
            for (auto& l : ordered(EventListener::Type::Keyboard, "", false)) {
                if (!hears(l)) continue;
                auto* kl = static_cast<EventListenerKeyboard*>(l.get());
                event->setCurrentTarget(l->node_);
                KeepNode keepNode(graph_, l->node_);
                auto& cb = key->isPressed() ? kl->onKeyPressed : kl->onKeyReleased;
                if (cb) cb(key->getKeyCode(), event);
                if (event->isStopped()) break;
            }
            break;
        }
        case Event::Type::Custom: {
            auto* custom = static_cast<EventCustom*>(event);
            for (auto& l : ordered(EventListener::Type::Custom, custom->getEventName(), false)) {
                if (!hears(l)) continue;
                auto* cl = static_cast<EventListenerCustom*>(l.get());
                event->setCurrentTarget(l->node_);
                KeepNode keepNode(graph_, l->node_);
                if (cl->onCustomEvent) cl->onCustomEvent(custom);
                if (event->isStopped()) break;
            }
            break;
        }
    }
    // The target is valid only during a handler; the event must not keep pointing at a node that
    // may be gone.
    event->setCurrentTarget(nullptr);
    --dispatching_;
    flushPending();
}

// Began events go down the order looking for takers: a listener that returns true claims the touch
// id. Later events reach only claimants. Say A, on top, claims without swallowing, B below claims
// and swallows, and C lies under both: C never hears the begin, and moves go to A and then B while
// that order holds.
void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    using Code = EventTouch::EventCode;
    const Code code = event->getEventCode();
    for (Touch* touch : event->getTouches()) {
        if (!touch) continue;
        const int id = touch->getId();
        if (code == Code::BEGAN) {
            // Only the begin asks for visible nodes; the later phases pass false, as the claim
            // already decides who listens.
            for (auto& l : ordered(EventListener::Type::TouchOneByOne, "", true)) {
                if (!hears(l)) continue;
                auto* tl = static_cast<EventListenerTouchOneByOne*>(l.get());
                if (!tl->onTouchBegan) continue;
                event->setCurrentTarget(l->node_);
                KeepNode keepNode(graph_, l->node_);
                bool claimed = tl->onTouchBegan(touch, event);
                // The handler may have removed its own listener, which then gets no claim. The
                // hasClaimed() test keeps an id from being stored twice. This comes before the
                // stop check, so a listener that claims and stops the event still receives the
                // rest of the touch.
                if (claimed && tl->registered_ && !tl->hasClaimed(id)) tl->claimed_.push_back(id);
                if (event->isStopped()) break;
                if (claimed && tl->swallow_) break;
            }
            continue;
        }
        for (auto& l : ordered(EventListener::Type::TouchOneByOne, "", false)) {
            auto* tl = static_cast<EventListenerTouchOneByOne*>(l.get());
            if (!tl->hasClaimed(id) || !hears(l)) continue;
            event->setCurrentTarget(l->node_);
            KeepNode keepNode(graph_, l->node_);
            auto& cb = code == Code::MOVED   ? tl->onTouchMoved
                       : code == Code::ENDED ? tl->onTouchEnded
                                             : tl->onTouchCancelled;
            // The claim goes before the callback runs, so a handler that dispatches touches itself
            // already finds this one finished.
            if (code != Code::MOVED)
                tl->claimed_.erase(std::remove(tl->claimed_.begin(), tl->claimed_.end(), id), tl->claimed_.end());
            if (cb) cb(touch, event);
            if (event->isStopped()) break;
            if (tl->swallow_) break;
        }
        // A listener that was paused, or sat behind a swallowing one, missed the loop above. Were
        // the id used again, its leftover claim would let it hear moves of a touch it never
        // accepted.
        if (code != Code::MOVED) {
            // The touch is over: no listener keeps a claim on its id (even one that could not hear the end).
            for (auto* v : {&listeners_, &pending_})
                for (auto& l : *v)
                    if (l->type_ == EventListener::Type::TouchOneByOne) {
                        auto* tl = static_cast<EventListenerTouchOneByOne*>(l.get());
                        tl->claimed_.erase(std::remove(tl->claimed_.begin(), tl->claimed_.end(), id),
                                           tl->claimed_.end());
                    }
        }
    }
}

// The event lives on this stack frame, so handlers must not keep the pointer; userData need only
// last until the call returns.
void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom ev(eventName);
    ev.setUserData(userData);
    dispatchEvent(&ev);
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, Touch* touch) {
    EventTouch ev(code);
    ev.setTouches({touch});
    dispatchEvent(&ev);
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode code, bool pressed) {
    EventKeyboard ev(code, pressed);
    dispatchEvent(&ev);
}

}  // namespace eng
