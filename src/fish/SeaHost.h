#pragma once
// What the fish layer asks of the scene that holds the sea: the bet of the shot in play (the bonus fish's
// price label) and the card a caught fish dropped, once it has flown to its holder. The fishing scene hands
// itself down when it builds its layers; the sea knows no more of it.
struct DropItem;

class SeaHost {
public:
    virtual int getCurrentBet() const = 0;
    virtual void DropOwnItem(const DropItem& drop) = 0;

protected:
    virtual ~SeaHost() = default;
};
