/*
 * Converts between key names and key codes by searching one shared table in either direction. The
 * table is built on first use and not changed afterwards. Each name and each code occurs in it
 * once, so a name turned into a code and back comes out the same.
 */
#include "engine/input/KeyNames.h"

#include <utility>
#include <vector>

namespace eng {

namespace {
using K = EventKeyboard::KeyCode;

// Keys that share a code share one entry: KEY_ESCAPE is found as "back" and KEY_RETURN as "enter".
const std::vector<std::pair<std::string, K>>& table() {
    static const std::vector<std::pair<std::string, K>> names = [] {
        std::vector<std::pair<std::string, K>> t = {
            {"back", K::KEY_BACK},
            {"space", K::KEY_SPACE},
            {"enter", K::KEY_ENTER},
            {"tab", K::KEY_TAB},
            {"backspace", K::KEY_BACKSPACE},
            {"left", K::KEY_LEFT_ARROW},
            {"right", K::KEY_RIGHT_ARROW},
            {"up", K::KEY_UP_ARROW},
            {"down", K::KEY_DOWN_ARROW},
            {"pageup", K::KEY_PG_UP},
            {"pagedown", K::KEY_PG_DOWN},
            {"pad_a", K::KEY_PAD_A},
            {"pad_b", K::KEY_PAD_B},
            {"pad_x", K::KEY_PAD_X},
            {"pad_y", K::KEY_PAD_Y},
            {"pad_back", K::KEY_PAD_BACK},
            {"pad_start", K::KEY_PAD_START},
            {"pad_lb", K::KEY_PAD_LEFT_SHOULDER},
            {"pad_rb", K::KEY_PAD_RIGHT_SHOULDER},
            {"pad_lt", K::KEY_PAD_LEFT_TRIGGER},
            {"pad_rt", K::KEY_PAD_RIGHT_TRIGGER},
            {"pad_up", K::KEY_PAD_DPAD_UP},
            {"pad_down", K::KEY_PAD_DPAD_DOWN},
            {"pad_left", K::KEY_PAD_DPAD_LEFT},
            {"pad_right", K::KEY_PAD_DPAD_RIGHT},
        };
        // Digits, letters and function keys are generated by offset, so their codes must stay
        // consecutive: "7" is 40 + 7 = 47, "p" is 60 + 15 = 75.
        for (int i = 0; i < 10; ++i)
            t.emplace_back(std::string(1, static_cast<char>('0' + i)),
                           static_cast<K>(static_cast<int>(K::KEY_0) + i));
        for (int i = 0; i < 26; ++i)
            t.emplace_back(std::string(1, static_cast<char>('a' + i)),
                           static_cast<K>(static_cast<int>(K::KEY_A) + i));
        // Names count from 1 but offsets from 0: "f12" has i = 11 and code 21 + 11 = 32.
        for (int i = 0; i < 12; ++i)
            t.emplace_back("f" + std::to_string(i + 1), static_cast<K>(static_cast<int>(K::KEY_F1) + i));
        return t;
    }();
    return names;
}
}  // namespace

bool keyCodeFromName(const std::string& name, EventKeyboard::KeyCode& code) {
    // The match is exact and case-sensitive, so "Space" is not found; code is then left untouched.
    for (const auto& [n, k] : table()) {
        if (n == name) {
            code = k;
            return true;
        }
    }
    return false;
}

std::string keyCodeName(EventKeyboard::KeyCode code) {
    for (const auto& [n, k] : table())
        if (k == code) return n;
    return {};
}

}  // namespace eng
