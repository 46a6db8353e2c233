#pragma once
// The gun with everything it has fired: the cannon picture, the bullets in flight, the open nets and the
// pointing-finger hint.
#include <vector>

#include "engine/scene/Node.h"
#include "weapons/Bullet.h"
#include "weapons/Cannon.h"
#include "weapons/FishingNet.h"

class FishUserData;
class ShotHost;

class Weapon : public eng::Node {
public:
    static eng::RefPtr<Weapon> create(int cannonSN);

    Cannon* getCannon() const { return cannon_.get(); }
    // Copies; each element is held by the copy.
    std::vector<eng::RefPtr<Bullet>> getBullet() const { return bullets_; }
    std::vector<eng::RefPtr<FishingNet>> getFishingNet() const { return nets_; }
    // Bullets in flight plus open nets.
    int getBulletsNum() const { return static_cast<int>(bullets_.size() + nets_.size()); }
    // The newest bullet, or null.
    Bullet* getNewestBullet() const { return bullets_.empty() ? nullptr : bullets_.back().get(); }
    void aimAt(const eng::Vec2& point);
    void showFingerTip(bool show);
    eng::Node* getFingerTip() const { return fingerTip_.get(); }
    // from, to: screen points. Returns 1 when the bullet was made.
    int shootTo(int bulletId, int cannonSN, const eng::Vec2& from, const eng::Vec2& to, bool playEffect);
    void RemoveBullet(Bullet* bullet);
    // position: in the weapon's space; userData: the record of the bullet that opened it.
    FishingNet* CreateFishNet(int cannonSN, int netBulletId, const eng::Vec2& position, FishUserData* userData);
    void RemoveFishNet(FishingNet* net);
    // The scene of the cannon layer that holds the weapon, or null.
    ShotHost* getShotHost() const;

    void onExit() override;

private:
    Weapon() = default;
    bool initWithSN(int cannonSN);

    eng::RefPtr<Cannon> cannon_;
    std::vector<eng::RefPtr<Bullet>> bullets_;
    std::vector<eng::RefPtr<FishingNet>> nets_;
    eng::RefPtr<eng::Node> fingerTip_;
};
