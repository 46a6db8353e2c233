#pragma once
// What one fishing scene has seen of the economy: every shot's cost and every credit by its source, so that
// the player's coins can be traced to the coin.
#include <array>
#include <cstdint>

#include "economy/CreditPath.h"
#include "scene/DrawAudit.h"

struct PlayLedger {
    int64_t shots = 0;         // charged shots
    int64_t spent = 0;         // coins charged for them
    int64_t catches = 0;       // fish caught (paid or not)
    int64_t catchCredits = 0;  // coins credited for catches (nets, direct hits, the black fish, chains)
    int64_t freeCoinCredits = 0;
    int64_t otherCredits = 0;  // level-up rewards, purchases
    // The catch credits by the path that paid them; they sum to catchCredits.
    std::array<int64_t, kCreditPathCount> byPath{};
    int64_t drops = 0;      // weapon cards that reached the stock (item pool pay-outs and item fish)
    int64_t dropValue = 0;  // the value they carry, paid out later through the weapons
    DrawAudit draws;        // the ordinary nets' draws, weighed as they were settled
    int64_t wins() const { return catchCredits; }
    int64_t credits() const { return catchCredits + freeCoinCredits + otherCredits; }
    void creditCatch(int64_t amount) {
        catchCredits += amount;
        byPath[static_cast<size_t>(CreditPathScope::Current())] += amount;
    }
    // A credit booked as a catch that is a reward.
    void rebookAsOther(int64_t amount) {
        catchCredits -= amount;
        byPath[static_cast<size_t>(CreditPathScope::Current())] -= amount;
        otherCredits += amount;
    }
};
