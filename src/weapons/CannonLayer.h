#pragma once
// The player's gun at the bottom centre: the weapon, the two cannon-switch buttons, the cannons and bets the
// level allows, the current bet, the special-bullet state, the muzzle flash and the special glow. The only
// place where bullets are made and given their physics body and flight data.
#include <vector>

#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "weapons/PhysicsMgr.h"
#include "weapons/ShotHost.h"
#include "weapons/Weapon.h"

class Fish;

class CannonLayer : public eng::Layer {
public:
    // The physics manager is held until the layer leaves the scene.
    static eng::RefPtr<CannonLayer> create(PhysicsMgr* physicsMgr);

    // The scene that settles what the gun's shots catch; handed down by the scene that builds the layer,
    // and heard only while the layer is in a scene.
    void setShotHost(ShotHost* host) { shotHost_ = host; }
    ShotHost* getShotHost() const { return getParent() ? shotHost_ : nullptr; }

    Weapon* getWeapon() const { return weapon_.get(); }
    bool getIsFastShootCD() const { return fastShoot_; }
    void setIsFastShootCD(bool v) { fastShoot_ = v; }
    bool getIsAutoShootCD() const { return autoShoot_; }
    void setIsAutoShootCD(bool v) { autoShoot_ = v; }
    bool getIsLockSwitchCannon() const { return lockSwitchCannon_; }
    int getSpecialItemValue() const { return specialItemValue_; }
    void setSpecialItemValue(int v) { specialItemValue_ = v; }
    void SetPhysicsMgr(PhysicsMgr* physicsMgr) { physicsMgr_ = physicsMgr; }
    PhysicsMgr* getPhysicsMgr() const { return physicsMgr_.get(); }

    // Seams: what the level allows and what is chosen.
    int getCurrentBet() const { return currentBet_; }
    // Coins the next shot costs: the cannon's level times the bet; 0 with a weapon armed (its shot is free).
    int getShotCost() const;
    // The cost shown by the cannon (it follows the cannon and bet every frame).
    eng::LabelTTF* getShotCostLabel() const { return costLabel_.get(); }
    void RefreshShotCost();
    const std::vector<int>& getCannonList() const { return cannonList_; }
    int getCannonIndex() const { return cannonIndex_; }
    const std::vector<int>& getBetList() const { return betList_; }
    int getBetIndex() const { return betIndex_; }
    int getCannonStage() const { return cannonStage_; }
    bool getIsSpecialArmed() const { return specialArmed_; }
    eng::MenuItemSprite* getPrevButton() const { return prevBtn_.get(); }
    eng::MenuItemSprite* getNextButton() const { return nextBtn_.get(); }
    eng::Node* getShootEffect() const { return shootEff_.get(); }
    eng::Node* getSpecialCannonEffect() const { return specialEff_.get(); }

    // Turns the cannon towards a screen point.
    void aimAt(const eng::Vec2& point);
    // Fires the current cannon's default bullet at a screen point; non-zero when a bullet was made.
    int shootTo(const eng::Vec2& target);
    int shootTo(int bulletId, int cannonLevel, const eng::Vec2& from, const eng::Vec2& to);
    // Fires without touching the gun's state (special weapons, launcher children); points on screen.
    int shootTo(int bulletId, int cannonSN, int cannonLevel, const eng::Vec2& from, const eng::Vec2& to,
                int itemValue, int showWinValueId, bool playEffect);
    void switchCannon(eng::Ref* sender);
    // Steps to the next bet (wrapping to the lowest) and returns it.
    int switchBet();
    void setCannonRange(int level);
    void setBetsRange(int level, int location);
    void notifyPlayerLevelUp(int level, int location);
    // Returns 1 when armed, 0 for an item without a catalogue row.
    int switchSpecialBullet(int itemId, int bet, int specialItemValue);
    void removeSpecialCannon();
    void SetLockSwitchCannon(bool lock);
    void enableShootEff(bool on);
    void ShootEffEnd();
    void enableSpecialCannonEffect(bool on);
    void initBulletData(Bullet* bullet, int cannonLevel, eng::PhysicsBody* body, const eng::Vec2& direction,
                        int showWinValueId);
    // The muzzle in screen coordinates.
    eng::Vec2 getRotatedGunPoint() const;
    eng::PhysicsBody* CreateFishNet(int bulletType, eng::Node* netNode, const eng::Size& size, int bulletId);
    void DestoryBullet(eng::Node* bullet);
    void DestoryFishNet(eng::Node* net);
    // A still chain bullet on a caught thunder (diffusion) fish that strikes it at once; its item value is
    // itemValue x the fish's odds.
    void KillThunderFish(Fish* fish, int itemValue);
    void KillThunderDiffusionFish(Fish* fish, int itemValue);

    void onExit() override;

private:
    CannonLayer() = default;
    bool initWithPhysicsMgr(PhysicsMgr* physicsMgr);
    eng::PhysicsBody* makeBulletBody(Bullet* bullet);
    void fireChainOnFish(int bulletId, Fish* fish, int itemValue);

    ShotHost* shotHost_ = nullptr;
    eng::RefPtr<Weapon> weapon_;
    bool fastShoot_ = false;
    bool autoShoot_ = false;
    bool lockSwitchCannon_ = false;
    eng::RefPtr<eng::LabelTTF> costLabel_;
    int shownCost_ = -1;
    int specialItemValue_ = 0;
    eng::RefPtr<eng::MenuItemSprite> prevBtn_, nextBtn_;
    eng::RefPtr<eng::Menu> menu_;
    eng::RefPtr<PhysicsMgr> physicsMgr_;
    std::vector<int> cannonList_;
    int cannonIndex_ = 0;
    std::vector<int> betList_;
    int betIndex_ = 0;
    int currentBet_ = 1;
    int cannonStage_ = 1;
    bool specialArmed_ = false;
    eng::RefPtr<eng::Node> specialEff_, shootEff_;
};
