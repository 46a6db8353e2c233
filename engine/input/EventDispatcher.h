#pragma once
// Delivers events to listeners in priority order: fixed priorities below 0 (lowest first), then the
// scene-graph listeners (the node drawn last hears first), then fixed priorities 0 and above.
// A scene-graph listener hears only while its node is running and not paused; for touches its node and
// every ancestor must also be visible (a hidden panel takes no touches). Keyboard and custom events ignore
// visibility. A touch that a listener claimed keeps going to it (moves, end) even if its node is hidden
// meanwhile. Adding or removing listeners inside a handler is safe: removals apply at once, listeners
// added during a dispatch hear from the next event on.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/EventListener.h"
#include "engine/input/ListenerGraph.h"

namespace eng {

class Node;

class EventDispatcher : public Ref {
public:
    static RefPtr<EventDispatcher> create();
    ~EventDispatcher() override;

    // The dispatcher keeps the listener; the node is not kept (its cleanup removes its listeners).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // A custom listener at fixed priority 1.
    RefPtr<EventListenerCustom> addCustomEventListener(const std::string& eventName,
                                                       std::function<void(EventCustom*)> callback);

    void removeEventListener(EventListener* listener);
    // recursive: also the listeners of the node's descendants.
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    // What the dispatcher asks of listeners' nodes (not owned; the Director hands it the scene graph's).
    // Without one, scene-graph listeners hear nothing.
    void setListenerGraph(const ListenerGraph* graph) { graph_ = graph; }

    // While disabled nothing is delivered.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void dispatchEvent(Event* event);
    // userData stays the caller's.
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    void dispatchTouch(EventTouch::EventCode code, Touch* touch);
    void dispatchKey(EventKeyboard::KeyCode code, bool pressed);

    // Registered listeners (for tests).
    size_t getListenerCount() const;
    bool hasListenersForTarget(Node* node) const;

private:
    EventDispatcher() = default;
    void addListener(EventListener* listener);
    bool hears(const EventListener* listener) const;
    void forget(EventListener* listener);
    std::vector<RefPtr<EventListener>> ordered(EventListener::Type type, const std::string& id, bool needVisible);
    void dispatchTouchEvent(EventTouch* event);
    void flushPending();

    std::vector<RefPtr<EventListener>> listeners_;
    std::vector<RefPtr<EventListener>> pending_;  // added during a dispatch
    std::unordered_map<Node*, int> listenersPerNode_;
    uint64_t nextOrder_ = 0;
    int dispatching_ = 0;
    bool enabled_ = true;
    bool needsCompact_ = false;
    const ListenerGraph* graph_ = nullptr;
};

}  // namespace eng
