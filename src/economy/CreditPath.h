#pragma once
// Which road of the settlement paid a credit: the ledger keeps its credits by path, so the return to the
// player can be split into what the nets, the special weapons and the rescue paid.
#include <cstddef>

enum class CreditPath {
    Nets = 0,       // ordinary nets and direct hits, with the bonus and black fish they catch
    ThunderChains,  // chains started by a thunder fish or fired from a thunder-chain card
    LightSword,
    Rockets,  // a torpedo's rockets: nets that spend an item value
    Rescue,   // ordinary fish a low-on-coins net catches whatever the draw
};
constexpr size_t kCreditPathCount = 5;

const char* CreditPathName(CreditPath path);

// Names the path of every credit made while it lives (single-threaded, nests).
class CreditPathScope {
public:
    explicit CreditPathScope(CreditPath path) : previous_(current_) { current_ = path; }
    ~CreditPathScope() { current_ = previous_; }
    CreditPathScope(const CreditPathScope&) = delete;
    CreditPathScope& operator=(const CreditPathScope&) = delete;
    static CreditPath Current() { return current_; }

private:
    CreditPath previous_;
    static inline CreditPath current_ = CreditPath::Nets;
};
