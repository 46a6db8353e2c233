#pragma once
// The gun's picture: shows the current cannon, turns towards the aim point and recoils. Carries the data of
// the current cannon record.
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class Cannon : public eng::Node {
public:
    static constexpr int NO_CANNON = 999999;

    // Null when the node cannot be made.
    static eng::RefPtr<Cannon> create(int sn);

    int getSN() const { return sn_; }
    // Shows the picture of that cannon id and copies its record (a missing id gives the empty record).
    void setSN(int sn);
    int getType() const { return type_; }
    int getCannonLV() const { return cannonLV_; }
    // Seconds between two shots.
    float getAttackPerSec() const { return attackPerSec_; }
    float getAttackRange() const { return attackRange_; }
    // Muzzle offset from the cannon's origin.
    const eng::Vec2& getGunPoint() const { return gunPoint_; }
    int getDefaultBullet() const { return defaultBullet_; }
    void setDefaultBullet(int bulletId) { defaultBullet_ = bulletId; }
    bool getEnableAutoShoot() const { return enableAutoShoot_; }
    // The picture now shown; null before the first setSN or for an id without a picture.
    eng::Sprite* getCurCannonSprite() const;
    const eng::Vec2& getBasePosition() const { return basePosition_; }

    // Turns towards a screen point.
    void aimAt(const eng::Vec2& point);
    // Recoil of an ordinary shot.
    void shoot();
    // The light sword's heavier recoil.
    void phaser();

private:
    Cannon() = default;
    bool initWithSN(int sn);

    int sn_ = NO_CANNON;
    int type_ = 0;
    int cannonLV_ = 0;
    float attackPerSec_ = 0;
    float attackRange_ = 0;
    eng::Vec2 gunPoint_;
    int defaultBullet_ = 0;
    bool enableAutoShoot_ = false;
    std::vector<eng::RefPtr<eng::Sprite>> pictures_;  // the picture of id n at n - 1
    eng::Vec2 basePosition_;
};
