#pragma once
// Events that listeners hear: touches, keys and named custom events.
#include <string>
#include <vector>

#include "engine/input/Touch.h"

namespace eng {

class Node;

class Event {
public:
    enum class Type { Touch, Keyboard, Custom };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    // No further listener hears this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener hearing the event now (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    explicit EventTouch(EventCode code) : Event(Type::Touch), code_(code) {}
    EventCode getEventCode() const { return code_; }
    const std::vector<Touch*>& getTouches() const { return touches_; }
    void setTouches(std::vector<Touch*> touches) { touches_ = std::move(touches); }

private:
    EventCode code_;
    // Borrowed pointers: the touches must outlive the dispatch. The dispatcher skips null entries.
    std::vector<Touch*> touches_;
};

class EventKeyboard : public Event {
public:
    // Key codes. KEY_BACK is 6; the window maps Esc to it, so KEY_ESCAPE is the same code. Codes are stable:
    // replay files store them as numbers.
    enum class KeyCode : int {
        KEY_NONE = 0,
        KEY_PAUSE = 1,
        KEY_SCROLL_LOCK = 2,
        KEY_PRINT = 3,
        KEY_SYSREQ = 4,
        KEY_BREAK = 5,
        KEY_BACK = 6,
        KEY_ESCAPE = 6,
        KEY_BACKSPACE = 7,
        KEY_TAB = 8,
        KEY_RETURN = 9,
        KEY_ENTER = 9,
        KEY_SPACE = 10,
        KEY_MENU = 11,
        KEY_LEFT_ARROW = 12,
        KEY_RIGHT_ARROW = 13,
        KEY_UP_ARROW = 14,
        KEY_DOWN_ARROW = 15,
        KEY_HOME = 16,
        KEY_END = 17,
        KEY_PG_UP = 18,
        KEY_PG_DOWN = 19,
        KEY_DELETE = 20,
        KEY_F1 = 21,
        KEY_F2,
        KEY_F3,
        KEY_F4,
        KEY_F5,
        KEY_F6,
        KEY_F7,
        KEY_F8,
        KEY_F9,
        KEY_F10,
        KEY_F11,
        KEY_F12,
        KEY_0 = 40,
        KEY_1,
        KEY_2,
        KEY_3,
        KEY_4,
        KEY_5,
        KEY_6,
        KEY_7,
        KEY_8,
        KEY_9,
        KEY_A = 60,
        KEY_B,
        KEY_C,
        KEY_D,
        KEY_E,
        KEY_F,
        KEY_G,
        KEY_H,
        KEY_I,
        KEY_J,
        KEY_K,
        KEY_L,
        KEY_M,
        KEY_N,
        KEY_O,
        KEY_P,
        KEY_Q,
        KEY_R,
        KEY_S,
        KEY_T,
        KEY_U,
        KEY_V,
        KEY_W,
        KEY_X,
        KEY_Y,
        KEY_Z,
        // A gamepad's buttons (the game-controller layout); the triggers count as buttons past half way.
        KEY_PAD_A = 100,
        KEY_PAD_B,
        KEY_PAD_X,
        KEY_PAD_Y,
        KEY_PAD_BACK,
        KEY_PAD_START,
        KEY_PAD_LEFT_SHOULDER,
        KEY_PAD_RIGHT_SHOULDER,
        KEY_PAD_LEFT_TRIGGER,
        KEY_PAD_RIGHT_TRIGGER,
        KEY_PAD_DPAD_UP,
        KEY_PAD_DPAD_DOWN,
        KEY_PAD_DPAD_LEFT,
        KEY_PAD_DPAD_RIGHT,
    };
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::Keyboard), keyCode_(code), pressed_(pressed) {}
    KeyCode getKeyCode() const { return keyCode_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode keyCode_;
    bool pressed_;
};

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name) : Event(Type::Custom), name_(std::move(name)) {}
    const std::string& getEventName() const { return name_; }
    // Whatever the sender passed; the sender keeps ownership.
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }

private:
    std::string name_;
    // Untyped, so sender and listeners must agree for each event name on what it points to.
    void* userData_ = nullptr;
};

}  // namespace eng
