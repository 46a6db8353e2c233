#include "scene/DrawAudit.h"

#include <algorithm>
#include <cmath>

void DrawAudit::Settle(double returnFactor, int64_t shotPrice, int bet, const std::vector<DrawEntry>& list) {
    // The fish in the order first listed, with how often each is listed (one list kept for every net).
    static std::vector<DrawListed> fish;
    fish.clear();
    for (const DrawEntry& e : list) {
        auto it =
            std::find_if(fish.begin(), fish.end(), [&](const DrawListed& l) { return l.entry.fish == e.fish; });
        if (it == fish.end())
            fish.push_back({e, 1});
        else
            ++it->count;
    }
    SettleListed(returnFactor, shotPrice, bet, static_cast<int64_t>(list.size()), fish);
}

void DrawAudit::SettleListed(double returnFactor, int64_t shotPrice, int bet, int64_t listed,
                             const std::vector<DrawListed>& fish) {
    const double p = static_cast<double>(shotPrice);
    ++nets;
    price += p;
    priceAtFactor += returnFactor * p;
    if (listed == 0) {
        noFish += returnFactor * p;
        return;
    }
    ++netsWithFish;
    entries += listed;
    distinctFish += static_cast<int64_t>(fish.size());
    const double share = p / static_cast<double>(listed);
    for (const DrawListed& l : fish) {
        const DrawEntry& e = l.entry;
        const double k = l.count;
        const double worth = returnFactor * share * k;  // what one uncapped draw on the whole share returns
        if (!e.beatable || bet <= 0) {
            unbeatable += worth;
            continue;
        }
        if (e.odds <= 0) {  // caught for sure, for nothing
            kinds += worth;
            continue;
        }
        const double value = static_cast<double>(e.odds) * bet;
        const double chance = share / bet * returnFactor / e.odds;  // of one entry's draw
        // One draw on the fish's whole share would catch with k x chance, but no draw catches more than
        // surely; the entries' own draws, capped each, catch less than that one draw.
        const double once = std::min(k * chance, 1.0);
        const double caught = 1 - std::pow(1 - std::min(chance, 1.0), k);
        capped += (k * chance - once) * value;
        repeats += (once - caught) * value;
        kinds += caught * (value - e.pay);
        expected += caught * e.pay;
    }
}

void DrawAudit::Add(const DrawAudit& o) {
    nets += o.nets;
    netsWithFish += o.netsWithFish;
    distinctFish += o.distinctFish;
    entries += o.entries;
    price += o.price;
    priceAtFactor += o.priceAtFactor;
    noFish += o.noFish;
    unbeatable += o.unbeatable;
    capped += o.capped;
    repeats += o.repeats;
    kinds += o.kinds;
    expected += o.expected;
    paid += o.paid;
}
