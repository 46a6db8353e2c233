#pragma once
// The collision record of a fish, bullet or net: what the game knows about a physics body. A node owns its
// record through its user-data pointer; only PhysicsMgr::Destory deletes it.
#include <cstdint>
#include <memory>

namespace eng {
class Node;
class PhysicsBody;
}  // namespace eng
class BaseBullet;
class Bullet;
class FishingNet;

class FishUserData {
public:
    FishUserData() = default;
    FishUserData(const FishUserData&) = delete;
    FishUserData& operator=(const FishUserData&) = delete;
    virtual ~FishUserData() = default;

    virtual void Init(int id, int cannonSN, eng::Node* node) = 0;
    // The last call a record receives, just before it is deleted.
    virtual void onDestory(eng::Node* node) = 0;
    // Against a fish: true when the shot has finished with it. Against the edge: true when the shot bounces.
    virtual bool onCollision(eng::PhysicsBody* ownBody, eng::PhysicsBody* otherBody) = 0;
    virtual void invokeSchedulerTimeout(eng::Node* node) { (void)node; }
    virtual bool enableSchedualeLoop() { return false; }
    virtual void invokeScheduleLoop(eng::Node* node, float dt) {
        (void)node;
        (void)dt;
    }
    virtual uint32_t getCategoryBitmask() = 0;
    virtual uint32_t getContactTestBitmask() = 0;

    virtual int getBet() { return bet_; }
    virtual void setBet(int v) { bet_ = v; }
    virtual int getOdds() { return odds_; }
    virtual void setOdds(int v) { odds_ = v; }
    // A fixed value of a special shot; 0 or less lets the odds engine decide.
    // A record that shares a budget answers what is left of it (at least 1, so a spent budget still
    // marks a fixed-value shot that catches nothing).
    virtual int getItemValue() { return itemBudget_ ? (*itemBudget_ > 1 ? *itemBudget_ : 1) : itemValue_; }
    virtual void setItemValue(int v) { itemValue_ = v; }
    virtual int getBonusValue() { return bonusValue_; }
    virtual void setBonusValue(int v) { bonusValue_ = v; }
    virtual int getSN() { return sn_; }
    virtual void setSN(int v) { sn_ = v; }
    // Seconds after creation at which the timeout hook runs; 0 = never.
    virtual float getSchedulerFixedTimer() { return schedulerFixedTimer_; }
    virtual void setSchedulerFixedTimer(float v) { schedulerFixedTimer_ = v; }
    virtual int getCannonLv() { return cannonLv_; }
    virtual void setCannonLv(int v) { cannonLv_ = v; }
    // Bullet type for bullet records, FishType for fish records.
    virtual int getType() { return type_; }
    virtual void setType(int v) { type_ = v; }
    // Slot in the win display; -1 = none.
    virtual int getShowWinValueID() { return showWinValueId_; }
    virtual void setShowWinValueID(int v) { showWinValueId_ = v; }

    // A new fish record (BaseCreature) of that fish type; the caller owns it until a node takes it.
    static FishUserData* createFishData(int fishType);
    // A new bullet record of the class of that bullet type (BulletType 0..7) with its type set; null for any
    // other type. The caller owns it until a node takes it.
    static FishUserData* createBulletData(int type);
    static FishUserData* createFishNetData(int type);
    // Cannon level, bet, item value and win-display slot of another record (a net inherits its bullet's).
    void Copy(FishUserData* other);
    // The bullets of one split special shot (the torpedo's rockets) and their nets spend one item value
    // together: every record of the tree holds the same budget.
    void ShareItemBudget(const std::shared_ptr<int>& budget) { itemBudget_ = budget; }
    const std::shared_ptr<int>& getItemBudget() const { return itemBudget_; }
    // What a fixed-value settlement paid comes off the shared budget; nothing without one.
    void SpendItemValue(int value) {
        if (itemBudget_) *itemBudget_ -= value;
    }
    // What the per-frame pass turns, typed once when PhysicsMgr makes the body: the bullet or net this record
    // belongs to, and the record as a shot's. All null for a record made elsewhere.
    struct Turned {
        Bullet* shot = nullptr;
        FishingNet* net = nullptr;
        BaseBullet* data = nullptr;
    };
    const Turned& getTurned() const { return turned_; }
    void setTurned(const Turned& turned) { turned_ = turned; }

    int showWinValueRequareID(int count);
    void showWinValueDestroyBullet();
    void showWinValueAddNewBullet(int count);
    void showWinValueAddValue(int value, int odds);

    // Collision categories.
    static constexpr uint32_t kCategoryEdge = 1;
    static constexpr uint32_t kCategoryFish = 4;
    static constexpr uint32_t kCategoryShot = 8;
    static constexpr uint32_t kCategoryNet = 16;
    static constexpr uint32_t kCategoryBeam = 32;

private:
    int32_t bet_ = 0;
    int32_t odds_ = 0;
    int32_t itemValue_ = 0;
    int32_t bonusValue_ = 0;
    int32_t sn_ = 0;
    float schedulerFixedTimer_ = 0;
    int32_t cannonLv_ = 0;
    int32_t type_ = 0;
    int32_t showWinValueId_ = 0;
    std::shared_ptr<int> itemBudget_;
    Turned turned_;
};
