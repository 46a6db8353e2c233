#pragma once
// One shot in flight: a node under the weapon whose physics body carries it; its collision record (a
// BaseBullet) decides what a touch means. It ends by a hit, by the edge or after 10 s, at most once.
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

class Weapon;
class BaseBullet;
class ShotHost;

class Bullet : public eng::Node {
public:
    // Seconds after which a bullet that hit nothing ends.
    static constexpr float SAFETY_SECONDS = 10.0f;

    // from: screen position. The bullet becomes a child of the weapon.
    static eng::RefPtr<Bullet> create(Weapon* weapon, int bulletId, int cannonSN, const eng::Vec2& from);

    // Finishes the bullet; later calls do nothing.
    void end();
    // Opens a net at the bullet's position.
    void CreateFishNet(int netBulletId);
    // Starts the record's fixed timer.
    void scheduleOnceBullet();
    // The extra layer beside the bullet for beam and chain pictures, made once.
    eng::Node* CreateBatchNode(const std::string& name);
    // A sprite added to the extra layer at a position in the bullet's parent space.
    eng::Sprite* CreateSpriteAndAddToBatchNode(const std::string& frameName, const eng::Vec2& position);

    void internalscheduleOnceErrorEnd(float dt);
    void internalscheduleOnceTimeup(float dt);
    void internalEnd();

    int getCannonSN() const { return cannonSN_; }
    int getBulletId() const { return bulletId_; }
    int getBulletType() const { return bulletType_; }
    Weapon* getWeapon() const { return weapon_; }
    // Null once the bullet has finished.
    eng::Sprite* getPicture() const { return picture_.get(); }
    bool hasEnded() const { return ended_; }
    eng::Node* getExtraLayer() const { return extraLayer_.get(); }
    // The collision record, or null.
    BaseBullet* getRecord() const;
    const eng::Vec2& getLastPosition() const { return lastPosition_; }
    void setLastPosition(const eng::Vec2& p) { lastPosition_ = p; }
    eng::Vec2 getScreenPosition() const;
    // The scene that settles what the bullet does, while it flies under its weapon; null otherwise.
    ShotHost* getShotHost() const;
    // The same for a node that is a bullet; null for any other node.
    static ShotHost* ShotHostOf(const eng::Node* node);

private:
    Bullet() = default;
    bool initBullet(Weapon* weapon, int bulletId, int cannonSN, const eng::Vec2& from);

    eng::RefPtr<eng::Sprite> picture_;
    int cannonSN_ = 0;
    int bulletId_ = 0;
    int bulletType_ = 0;
    Weapon* weapon_ = nullptr;
    eng::RefPtr<eng::Node> extraLayer_;
    eng::Vec2 lastPosition_;
    bool ended_ = false;
};
