#pragma once
// What one fishing scene has seen of the economy: every shot's cost and every credit by its source, so that
// the player's coins can be traced to the coin.
#include <cstdint>

struct PlayLedger {
    int64_t shots = 0;         // charged shots
    int64_t spent = 0;         // coins charged for them
    int64_t catches = 0;       // fish caught (paid or not)
    int64_t catchCredits = 0;  // coins credited for catches (nets, direct hits, the black fish, chains)
    int64_t freeCoinCredits = 0;
    int64_t otherCredits = 0;  // level-up rewards, purchases
    int64_t wins() const { return catchCredits; }
    int64_t credits() const { return catchCredits + freeCoinCredits + otherCredits; }
};
