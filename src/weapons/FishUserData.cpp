#include "weapons/FishUserData.h"

#include "economy/ShowWinValueMgr.h"
#include "weapons/BaseCreature.h"

FishUserData* FishUserData::createFishData(int fishType) {
    auto* record = new BaseCreature();
    record->setType(fishType);
    return record;
}

void FishUserData::Copy(FishUserData* other) {
    if (!other) return;
    setCannonLv(other->getCannonLv());
    setBet(other->getBet());
    setItemValue(other->getItemValue());
    setShowWinValueID(other->getShowWinValueID());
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
