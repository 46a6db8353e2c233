#pragma once
// The collision record of everything the player fires: the bullet's flight data from the bullet table,
// the cannon that fired it and whether it ended by its safety timer.
#include "weapons/FishUserData.h"

class BaseBullet : public FishUserData {
public:
    virtual int getCannonSN() { return cannonSN_; }
    virtual void setCannonSN(int v) { cannonSN_ = v; }
    // Bounces (and, for the bouncing bullet, fish passes) still allowed.
    virtual int getBulletBounceTimes() { return bounceTimes_; }
    virtual void setBulletBounceTimes(int v) { bounceTimes_ = v; }
    // Seconds; below 1 a special weapon is single-shot.
    virtual float getLifeTime() { return lifeTime_; }
    virtual int getLevel() { return level_; }
    // Degrees added to the node's rotation every frame; 0 = face the flight direction.
    virtual float getAniRotAngle() { return aniRotAngle_; }
    virtual bool getErrorEnd() { return errorEnd_; }
    virtual void setErrorEnd(bool v) { errorEnd_ = v; }

    float getFastShootSpeedRate() const { return fastShootSpeedRate_; }
    // Points per second.
    float getSpeed() const { return speed_; }

    // Copies the flight data of the bullet record; no win-display slot yet.
    void BaseBulletInit(int bulletId, int cannonSN);
    // The beam and the chains have their own sounds.
    static void playSound(int type);
    // Pays value coins at the node's screen position.
    static void earnMoney(eng::Node* node, int value, int bet);

private:
    int cannonSN_ = 0;
    int bounceTimes_ = 0;
    float lifeTime_ = 0;
    int level_ = 0;
    float aniRotAngle_ = 0;
    bool errorEnd_ = false;
    float fastShootSpeedRate_ = 0;
    float speed_ = 0;
};
