#pragma once
// The fishing scene's own commands on the control channel, so that a test or a bot can do what a player
// does on the HUD:
//   {"op":"hud","event":"item2"}   raises the HUD's event, as a tap on its button does: "shop", "freeGold",
//                                  "bet", "skillPause", "skillFast", "skillLock", "item1" (thunder chain),
//                                  "item2" (light sword), "item3" (torpedo), or a number
//   {"op":"giveItem","item":6,"bet":10,"value":3000}   puts a weapon item in stock (4, 6, 8; default bet:
//                                  the cannon's, value 1000 x bet) and shows its card
#include <string>

#include "engine/base/Value.h"

class GameControlOps {
public:
    // False for an op that is not one of these; `error` is set when the command is refused.
    static bool Handle(const std::string& op, const eng::ValueMap& args, eng::ValueMap& answer,
                       std::string& error);
};
