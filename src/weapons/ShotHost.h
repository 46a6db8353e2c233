#pragma once
// What the gun, its shots, nets and special weapons ask of the scene that holds them: the settlement of
// what they catch, the gun's aim and fire, the end of a special weapon, and the layers a beam or a chain
// works with. The fishing scene hands itself down to the cannon and touch layers when it builds them; the
// weapons know no more of it.
#include <vector>

#include "engine/base/Types.h"

class CannonLayer;
class Fish;
class FishLayer;
class TouchLayer;

class ShotHost {
public:
    // The netted fish; returns the coins paid and shown as this net's win. `point` on screen.
    virtual int caughtFish(int cannonLevel, int bet, const std::vector<Fish*>& fishes, const eng::Vec2& point) = 0;
    virtual int caughtFishByItemValue(int value, int bet, const std::vector<Fish*>& fishes,
                                      const eng::Vec2& point) = 0;
    // A net of `cannonLevel` x `bet` that listed no fish: nothing to settle, but it counts in the weighing of
    // the nets' draws.
    virtual void auditEmptyNet(int cannonLevel, int bet) = 0;
    virtual void StartCaughtBlackFish(Fish* blackFish) = 0;
    // Credits the player and flies coins from `point` (world) to the counter.
    virtual void alterGold(int amount, const eng::Vec2& point, int bet, bool flag) = 0;
    virtual void alterGoldWithCycleSprite(int amount, const eng::Vec2& point, int bet, bool flag) = 0;

    // A shot at a screen point, through the scene's fire-rate gate and purse.
    virtual void cannonShootTo(const eng::Vec2& point) = 0;
    virtual void cannonAimAt(const eng::Vec2& point) = 0;
    // The HUD's bet after a special bullet; the cannon and touches back after a special weapon.
    virtual void resetUILockBet(int bet) = 0;
    virtual void resetSpecialWeapon() = 0;

    virtual FishLayer* getFishLayer() const = 0;
    virtual CannonLayer* getCannonLayer() const = 0;
    virtual TouchLayer* getTouchLayer() const = 0;

protected:
    virtual ~ShotHost() = default;
};
