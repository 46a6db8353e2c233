#pragma once
// What the ordinary nets' draws were worth, net by net: from the price each net was settled at and the fish
// it listed, the coins its draws would return at the odds engine's return factor, and where the rules of the
// settlement lose part of it before the draws are made. Every figure is an expectation in coins, so over a
// session   factor x price = expected pay + the losses below, and the expected pay is what the draws paid
// but for chance.
#include <cstdint>
#include <vector>

// One entry of a net's list of fish (a fish under the net for several physics steps is listed several times).
struct DrawEntry {
    const void* fish = nullptr;  // who is listed; entries of one fish share it
    int odds = 0;
    bool beatable = false;  // as the settlement starts
    double pay = 0;         // the coins this net pays when the fish is caught (0 when another road pays)
};

// One fish of a net's list with how many entries it has (the fish in the order first listed).
struct DrawListed {
    DrawEntry entry;
    int count = 0;
};

struct DrawAudit {
    int64_t nets = 0, netsWithFish = 0;
    int64_t distinctFish = 0, entries = 0;
    double price = 0;          // the shot prices the nets were settled at
    double priceAtFactor = 0;  // each times the return factor of its player level
    // Expected coins lost to: nets that listed no fish; shares of the price on fish that could not be beaten
    // any more; the catch chance capped at 1 (of one draw on a fish's whole share, all its entries); a fish
    // drawn once per entry instead of that once; fish that pay through another road than the net (cards,
    // chains, the rescue) or pay more than their odds (the bonus fish, a negative loss).
    double noFish = 0, unbeatable = 0, capped = 0, repeats = 0, kinds = 0;
    double expected = 0;  // the coins the draws were expected to pay the net
    int64_t paid = 0;     // the coins they paid

    // A net settled at `price` coins (the cannon's level x bet) with the player's `returnFactor`.
    void Settle(double returnFactor, int64_t price, int bet, const std::vector<DrawEntry>& list);
    // The same from the list already gathered by fish; `entries` is the length of the whole list.
    void SettleListed(double returnFactor, int64_t price, int bet, int64_t entries,
                      const std::vector<DrawListed>& fish);
    void Add(const DrawAudit& other);
};
