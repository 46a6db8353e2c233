/*
 * Translates SDL keycodes and game controller buttons into the engine's key codes. Runs of
 * consecutive SDL codes are shifted by offset onto runs of KeyCode in the same order, and single
 * keys go through a switch. Neither function holds state; on false the output key is left as it
 * was, so a caller must check the result before reading it.
 */
#include "engine/desktop/SdlKeys.h"

namespace eng {

using Key = EventKeyboard::KeyCode;

bool SdlKeys::fromKeycode(SDL_Keycode sym, Key& key) {
    // SDL's letter codes are the lowercase ASCII values, so 'c' has offset 2 and becomes 60 + 2 =
    // 62, KEY_C. This needs KEY_A to KEY_Z to stay consecutive.
    if (sym >= SDLK_a && sym <= SDLK_z) {
        key = static_cast<Key>(static_cast<int>(Key::KEY_A) + (sym - SDLK_a));
        return true;
    }
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        key = static_cast<Key>(static_cast<int>(Key::KEY_0) + (sym - SDLK_0));
        return true;
    }
    // The keypad run starts at 1, so the offset counts from KEY_1: keypad 5 gives 41 + 4 = 45, the
    // same KEY_5 as the main row.
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) {
        key = static_cast<Key>(static_cast<int>(Key::KEY_1) + (sym - SDLK_KP_1));
        return true;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        key = static_cast<Key>(static_cast<int>(Key::KEY_F1) + (sym - SDLK_F1));
        return true;
    }
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: key = Key::KEY_BACK; return true;
        case SDLK_SPACE: key = Key::KEY_SPACE; return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: key = Key::KEY_ENTER; return true;
        case SDLK_TAB: key = Key::KEY_TAB; return true;
        case SDLK_BACKSPACE: key = Key::KEY_BACKSPACE; return true;
        case SDLK_LEFT: key = Key::KEY_LEFT_ARROW; return true;
        case SDLK_RIGHT: key = Key::KEY_RIGHT_ARROW; return true;
        case SDLK_UP: key = Key::KEY_UP_ARROW; return true;
        case SDLK_DOWN: key = Key::KEY_DOWN_ARROW; return true;
        case SDLK_PAGEUP: key = Key::KEY_PG_UP; return true;
        case SDLK_PAGEDOWN: key = Key::KEY_PG_DOWN; return true;
        case SDLK_PAUSE: key = Key::KEY_PAUSE; return true;
        default: return false;
    }
}

bool SdlKeys::fromButton(Uint8 button, Key& key) {
    // SDL reports the triggers as axes, not buttons, so the two trigger key codes cannot come from
    // here.
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: key = Key::KEY_PAD_A; return true;
        case SDL_CONTROLLER_BUTTON_B: key = Key::KEY_PAD_B; return true;
        case SDL_CONTROLLER_BUTTON_X: key = Key::KEY_PAD_X; return true;
        case SDL_CONTROLLER_BUTTON_Y: key = Key::KEY_PAD_Y; return true;
        case SDL_CONTROLLER_BUTTON_BACK: key = Key::KEY_PAD_BACK; return true;
        case SDL_CONTROLLER_BUTTON_START: key = Key::KEY_PAD_START; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: key = Key::KEY_PAD_LEFT_SHOULDER; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: key = Key::KEY_PAD_RIGHT_SHOULDER; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: key = Key::KEY_PAD_DPAD_UP; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: key = Key::KEY_PAD_DPAD_DOWN; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: key = Key::KEY_PAD_DPAD_LEFT; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: key = Key::KEY_PAD_DPAD_RIGHT; return true;
        default: return false;
    }
}

}  // namespace eng
