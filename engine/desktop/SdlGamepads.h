#pragma once
// The gamepads SDL sees, opened as they are plugged in, their buttons, triggers and left stick as the
// engine's keys and stick: the same in the desktop window and in the browser (which reports the pads of
// its Gamepad API through SDL).
#include <map>
#include <set>

#include "engine/base/Types.h"
#include "engine/input/Event.h"

union SDL_Event;
struct _SDL_GameController;
typedef struct _SDL_GameController SDL_GameController;

namespace eng {

class SdlGamepads {
public:
    // Opens SDL's game controller support (a log line when there is none: the game plays without pads).
    SdlGamepads();
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // A pad plugged in or out, a button, a trigger or the stick, passed to the Director; other events are
    // left alone.
    void handleEvent(const SDL_Event& e);

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::set<EventKeyboard::KeyCode> held;
        Vec2 rawStick, stick;  // the left stick as read, and as passed on (zero inside the dead zone)
    };

    bool on_ = false;
    std::map<int, Pad> pads_;  // by joystick instance id
};

}  // namespace eng
