#pragma once
// Key codes by name ("back", "space", "left", "p", "7", "pad_a" ...), for the control channel and logs.
#include <string>

#include "engine/input/Event.h"

namespace eng {

// False when the name is no key's.
bool keyCodeFromName(const std::string& name, EventKeyboard::KeyCode& code);
// The key's name; empty for a code without one.
std::string keyCodeName(EventKeyboard::KeyCode code);

}  // namespace eng
