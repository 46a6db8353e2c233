#pragma once
// SDL's key and gamepad button codes as the engine's keys: the ones a game may bind, the same in the desktop
// window and in the browser.
#include <SDL.h>

#include "engine/input/Event.h"

namespace eng {

struct SdlKeys {
    // False for a key the game has no use for (it is not passed on).
    static bool fromKeycode(SDL_Keycode sym, EventKeyboard::KeyCode& key);
    static bool fromButton(Uint8 button, EventKeyboard::KeyCode& key);
};

}  // namespace eng
