#pragma once
// A net opened by a bullet: grows for a quarter of a second gathering every fish under it, hands them to the
// catch settlement, then fades and goes.
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class Fish;
class Weapon;

class FishingNet : public eng::Node {
public:
    // position: in the weapon's space.
    static eng::RefPtr<FishingNet> create(int cannonSN, int netBulletId, const eng::Vec2& position);

    void showAt();
    void netAction();
    // Appends the fish (held), even when it is already in the list.
    void AddFishToAttack(Fish* fish);
    void Attack();
    void internalEnd();

    float getExploreRange() const { return exploreRange_; }
    void setExploreRange(float v) { exploreRange_ = v; }
    int getBulletSN() const { return bulletSN_; }
    void setBulletSN(int v) { bulletSN_ = v; }
    int getCannonSN() const { return cannonSN_; }
    void setCannonSN(int v) { cannonSN_ = v; }
    eng::Sprite* getPicture() const { return picture_.get(); }
    const std::vector<eng::RefPtr<Fish>>& getFishList() const { return fishList_; }
    bool hasAttacked() const { return attacked_; }
    eng::Vec2 getScreenPosition() const;

private:
    FishingNet() = default;
    bool initNet(int cannonSN, int netBulletId, const eng::Vec2& position);

    std::vector<eng::RefPtr<Fish>> fishList_;
    eng::RefPtr<eng::Sprite> picture_;
    float exploreRange_ = 0;
    int bulletSN_ = 0;
    int cannonSN_ = 0;
    bool attacked_ = false;
};
