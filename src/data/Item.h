#pragma once
// The cannon and bullet records of the data book. Plain values, copied freely.
#include <string>

#include "engine/base/Types.h"

// The common head of the cannon and bullet records.
struct Item {
    int id = 0;
    int count = 0;
    std::string spriteName;
    std::string name;
};

struct CannonData : Item {
    int type = 0;
    int defaultBullet = 0;  // bullet id; 0 for the special cannon
    int cannonLV = 0;       // one shot costs cannonLV x bet, and gives as much experience
    float netScale = 0;
    float attackPerSec = 0;  // seconds between two shots
    float attackRange = 0;
    std::string labelSprite;
    eng::Vec2 labelPos;  // number plate inside the cannon picture
    eng::Vec2 gunPoint;  // muzzle offset
    int enableAutoShoot = 0;
    int shootSound = 0;  // sound number
};

// The bullet kinds; the number selects the collision-data class.
enum BulletType {
    BULLET_NORMAL = 0,
    BULLET_PIERCE = 1,
    BULLET_BOUNCE = 2,
    BULLET_LAUNCHER = 3,
    BULLET_NET = 4,
    BULLET_PHASER = 5,
    BULLET_THUNDER_CHAIN = 6,
    BULLET_THUNDER_CHAIN_DIFFUSION = 7,
};

struct BulletData : Item {
    int type = 0;           // BulletType
    int level = 0;          // a launcher's child count; 0 = the cannon stage
    int speed = 0;          // pixels per second
    int bounceTimes = 0;    // -1 for nets and the phaser
    int childBullet = 0;    // the net opened on a hit, or the bullet a launcher fires
    float lifeTime = 0;     // seconds
    float beamWidth = 0;    // pixels
    int specialCannon = 0;  // cannon id used while this special bullet is in use
    float spreadAngle = 0;  // degrees between neighbouring child bullets
    float spacing = 0;
    float fastShootSpeedRate = 0;
    float aniRotAngle = 0;
};
