#pragma once
// The game's part of the control channel's "state" answer: the running scene and its dialogs, the
// player's record and, in the fishing scene, the sea, the cannon, the items, the skills and the ledger.
#include "engine/base/Value.h"

class ControlState {
public:
    static void Add(eng::ValueMap& state);
};
