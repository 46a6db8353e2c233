#pragma once
// Listeners: touch one by one, keyboard and custom (by event name). The event dispatcher holds them.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/Event.h"

namespace eng {

class Node;
class EventDispatcher;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, Custom };
    Type getType() const { return type_; }
    // For custom listeners the event name; empty otherwise.
    const std::string& getListenerId() const { return listenerId_; }

    // A disabled listener hears nothing (it stays registered).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isPaused() const { return paused_; }
    bool isRegistered() const { return registered_; }
    // The node for scene-graph priority; null for fixed priority.
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

protected:
    EventListener(Type type, std::string id) : type_(type), listenerId_(std::move(id)) {}

private:
    friend class EventDispatcher;
    Type type_;
    std::string listenerId_;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    uint64_t order_ = 0;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
};

// Hears touches one at a time. A touch belongs to the listeners whose onTouchBegan returned true; only they
// hear its moves, end and cancel. A swallowing listener that claims a touch hides it from later listeners.
class EventListenerTouchOneByOne : public EventListener {
public:
    static RefPtr<EventListenerTouchOneByOne> create() {
        return RefPtr<EventListenerTouchOneByOne>(new EventListenerTouchOneByOne());
    }
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    bool hasClaimed(int touchId) const {
        return std::find(claimed_.begin(), claimed_.end(), touchId) != claimed_.end();
    }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne, "") {}
    bool swallow_ = false;
    std::vector<int> claimed_;
};

class EventListenerKeyboard : public EventListener {
public:
    static RefPtr<EventListenerKeyboard> create() {
        return RefPtr<EventListenerKeyboard>(new EventListenerKeyboard());
    }
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard, "") {}
};

class EventListenerCustom : public EventListener {
public:
    static RefPtr<EventListenerCustom> create(const std::string& eventName,
                                              std::function<void(EventCustom*)> callback) {
        RefPtr<EventListenerCustom> l(new EventListenerCustom(eventName));
        l->onCustomEvent = std::move(callback);
        return l;
    }
    std::function<void(EventCustom*)> onCustomEvent;

private:
    explicit EventListenerCustom(const std::string& name) : EventListener(Type::Custom, name) {}
};

}  // namespace eng
