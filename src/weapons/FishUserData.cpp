/*
 * Makes the record for a type number and passes a record's win-display calls on to ShowWinValueMgr
 * under the slot id it holds.
 */
#include "weapons/FishUserData.h"

#include "economy/ShowWinValueMgr.h"
#include "weapons/BaseCreature.h"
#include "weapons/FishNetBullet.h"
#include "weapons/Launcher.h"
#include "weapons/NormalBullet.h"
#include "weapons/Phaser.h"
#include "weapons/ThunderChainDiffusion.h"

FishUserData* FishUserData::createFishData(int fishType) {
    auto* record = new BaseCreature();
    record->setType(fishType);
    return record;
}

FishUserData* FishUserData::createBulletData(int type) {
    FishUserData* record = nullptr;
    switch (type) {
        case 0:
        case 1:
        // Types 0 to 2 share one class, which tells them apart through getType().
        case 2: record = new NormalBullet(); break;
        case 3: record = new Launcher(); break;
        case 4: record = new FishNetBullet(); break;
        case 5: record = new Phaser(); break;
        case 6: record = new ThunderChain(); break;
        case 7: record = new ThunderChainDiffusion(); break;
        default: return nullptr;
    }
    // The type must be set before Init runs: NormalBullet::Init reads it to decide whether to draw
    // a settling pass.
    record->setType(type);
    return record;
}

FishUserData* FishUserData::createFishNetData(int type) { return createBulletData(type); }

void FishUserData::Copy(FishUserData* other) {
    if (!other) return;
    setCannonLv(other->getCannonLv());
    setBet(other->getBet());
    setItemValue(other->getItemValue());
    setShowWinValueID(other->getShowWinValueID());
    // The pointer is shared, not the number, so both records spend from one budget. With 300 left
    // of 500, itemValue_ receives 300, but later answers follow the budget. A source without a
    // budget clears this record's.
    itemBudget_ = other->itemBudget_;
}

int FishUserData::showWinValueRequareID(int count) {
    int id = ShowWinValueMgr::GetInstance()->RequareShowWinID(count);
    setShowWinValueID(id);
    return id;
}

void FishUserData::showWinValueDestroyBullet() {
    ShowWinValueMgr::GetInstance()->DestoryBullet(getShowWinValueID());
}

void FishUserData::showWinValueAddNewBullet(int count) {
    ShowWinValueMgr::GetInstance()->AddNewBullet(getShowWinValueID(), count);
}

void FishUserData::showWinValueAddValue(int value, int odds) {
    ShowWinValueMgr::GetInstance()->AddValue(getShowWinValueID(), value, odds);
}
