#include "economy/UserDataMgr.h"

#include <rapidjson/document.h>

#include <ctime>

#include "data/DataDefine.h"
#include "economy/SaveFile.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "items/ItemMgr.h"

namespace {
constexpr uint32_t kGoldMask = 0x5A17C3E9u;
constexpr int64_t kDayLastSecond = 86399;
constexpr int64_t kNoCooldownSeconds = 108000;  // 30 hours after the largest coin pack

int64_t now() { return eng::Clock::get().now(); }
int64_t midnight(int64_t t) { return eng::Clock::get().localMidnight(t); }
int localMonth(int64_t t) {
    time_t tt = static_cast<time_t>(t);
    struct tm lt {};
    localtime_r(&tt, &lt);
    return lt.tm_mon;
}
}  // namespace

bool UserDataMgr::init() {
    SetUserNewData();
    load();
    SetName("UserDataMgr");
    return true;
}

void UserDataMgr::AddGold(int delta) { maskedGold_ += static_cast<uint32_t>(delta); }
void UserDataMgr::setGold(int n) { maskedGold_ = static_cast<uint32_t>(n) + kGoldMask; }
int UserDataMgr::getGold() const { return static_cast<int>(maskedGold_ - kGoldMask); }

void UserDataMgr::AddExp(int n) {
    experience_ += n;
    CheckLevelUp();
}

bool UserDataMgr::CheckLevelUp() {
    if (experience_ < nextLevelExp_) return false;
    ++level_;
    experience_ = 0;
    Notify(0, "");
    // The level-up's observers have set the new level's bet and cannon lists by now.
    int maxBet = DataDefine::GetInstance()->getMaxBet();
    int maxCannon = DataDefine::GetInstance()->getMaxCannon();
    int l = level_;
    if (l <= 12) {
        nextLevelExp_ = maxBet * maxCannon * 4 * (l + 10);
    } else if (l <= 19) {
        int k = static_cast<int>((l * 1.2 + 20) * 3);
        nextLevelExp_ = maxBet * 100 * k;
    } else {
        nextLevelExp_ = maxBet * maxCannon * (4 * l + 30);
    }
    if (l > 9) save();
    return true;
}

float UserDataMgr::GetExpProgress() {
    return static_cast<float>(experience_) / static_cast<float>(nextLevelExp_) * 100.0f;
}

void UserDataMgr::SetUserNewData() {
    level_ = 1;
    nextLevelExp_ = 120;
    experience_ = 0;
    point_ = 0;
    nextFreeGoldTime_ = static_cast<unsigned int>(now() + kFreeGoldInterval);
    dailySignInCount_ = 0;
    lastSignInRewardTime_ = 0;
    lastSpecialPayTime_ = 0;
    payTimes_ = 0;
    lastPayGiftTime_ = 0;
    lastPayVipGiftTime_ = 0;
    lastPayBestGiftTime_ = 0;
    pauseCd_ = lockCd_ = fastCd_ = 0;
    setGold(500);
}

bool UserDataMgr::CheckGetFreeGold() {
    int64_t t = now();
    if (static_cast<int32_t>(nextFreeGoldTime_ - static_cast<uint32_t>(t)) > 0) return false;
    nextFreeGoldTime_ = static_cast<unsigned int>(t + kFreeGoldInterval);
    AddGold(kFreeGoldAmount);
    save();
    return true;
}

bool UserDataMgr::CheckSignInReward(int day) {
    if (day == 1 && dailySignInCount_ == 0) return true;
    bool follows = day == dailySignInCount_ + 1;
    bool restartsWeek = day == 1 && dailySignInCount_ == 7;
    if (!follows && !restartsWeek) return false;
    return midnight(now()) - midnight(lastSignInRewardTime_) > kDayLastSecond;
}

void UserDataMgr::GetSignInReward(int day) {
    dailySignInCount_ = day;
    lastSignInRewardTime_ = static_cast<unsigned int>(midnight(now()));
    save();
}

bool UserDataMgr::IsTodayPaidGift() { return midnight(now()) - midnight(lastPayGiftTime_) <= kDayLastSecond; }

bool UserDataMgr::IsToDayPaidVIPGift() {
    return midnight(now()) - midnight(lastPayVipGiftTime_) <= kDayLastSecond;
}

bool UserDataMgr::IsCurrentMonthPaidBestGift() {
    if (lastPayBestGiftTime_ == 0) return false;
    return localMonth(now()) == localMonth(lastPayBestGiftTime_);
}

void UserDataMgr::SetTodayPaidGift() {
    lastPayGiftTime_ = static_cast<int>(midnight(now()));
    save();
}

void UserDataMgr::SetTodayPaidVIPGift() {
    lastPayVipGiftTime_ = static_cast<int>(midnight(now()));
    save();
}

void UserDataMgr::SetCurrentMonthPaidBestGift() {
    lastPayBestGiftTime_ = static_cast<int>(now());
    save();
}

bool UserDataMgr::IsNoUseCD() {
    int64_t diff = now() - static_cast<int64_t>(lastSpecialPayTime_);
    return diff <= kNoCooldownSeconds;  // a negative difference counts too
}

void UserDataMgr::save() {
    rapidjson::Document doc;
    doc.SetObject();
    auto& a = doc.GetAllocator();
    doc.AddMember("PlayerLevel", level_, a);
    doc.AddMember("PlayerExp", experience_, a);
    doc.AddMember("PlayerNextLvExp", nextLevelExp_, a);
    doc.AddMember("Gold", getGold(), a);
    doc.AddMember("Point", point_, a);
    doc.AddMember("NextFreeGoldTime", nextFreeGoldTime_, a);
    doc.AddMember("DailySignInCount", dailySignInCount_, a);
    doc.AddMember("LastGetSignInRewardTime", lastSignInRewardTime_, a);
    doc.AddMember("Pause_UseCDTime", pauseCd_, a);
    doc.AddMember("Lock_UseCDTime", lockCd_, a);
    doc.AddMember("Fast_UseCDTime", fastCd_, a);
    doc.AddMember("LastSpecialPayTime", lastSpecialPayTime_, a);
    doc.AddMember("PayTimes", payTimes_, a);
    doc.AddMember("LastPayGiftTimes", lastPayGiftTime_, a);
    doc.AddMember("LastPayVIPGiftTimes", lastPayVipGiftTime_, a);
    doc.AddMember("LastPayBestGiftTimes", lastPayBestGiftTime_, a);
    ItemMgr::GetInstance()->WriteOwnItems(doc);
    SaveFile::Save(kSaveFileName, doc);
}

void UserDataMgr::load() {
    SetUserNewData();
    rapidjson::Document doc;
    SaveFile::LoadResult result = SaveFile::Load(kSaveFileName, doc);
    if (result == SaveFile::LoadResult::Missing) return;
    if (result == SaveFile::LoadResult::Corrupt) {
        eng::log("userData load error");
        SetUserNewData();
        return;
    }
    // Each member is taken only when it has the type we write; anything else keeps the fresh value.
    auto member = [&](const char* key) -> const rapidjson::Value* {
        auto it = doc.FindMember(key);
        return it == doc.MemberEnd() ? nullptr : &it->value;
    };
    auto readInt = [&](const char* key, int& out) {
        if (auto* v = member(key); v && v->IsInt()) out = v->GetInt();
    };
    auto readUint = [&](const char* key, unsigned int& out) {
        if (auto* v = member(key); v && v->IsUint()) out = v->GetUint();
    };
    auto readDouble = [&](const char* key, double& out) {
        if (auto* v = member(key); v && v->IsNumber()) out = v->GetDouble();
    };
    readInt("PlayerLevel", level_);
    readInt("PlayerExp", experience_);
    readInt("PlayerNextLvExp", nextLevelExp_);
    if (auto* v = member("Gold"); v && v->IsInt()) setGold(v->GetInt());
    readInt("Point", point_);
    readUint("NextFreeGoldTime", nextFreeGoldTime_);
    readInt("DailySignInCount", dailySignInCount_);
    readUint("LastGetSignInRewardTime", lastSignInRewardTime_);
    readDouble("Pause_UseCDTime", pauseCd_);
    readDouble("Lock_UseCDTime", lockCd_);
    readDouble("Fast_UseCDTime", fastCd_);
    readUint("LastSpecialPayTime", lastSpecialPayTime_);
    readInt("PayTimes", payTimes_);
    readInt("LastPayGiftTimes", lastPayGiftTime_);
    readInt("LastPayVIPGiftTimes", lastPayVipGiftTime_);
    readInt("LastPayBestGiftTimes", lastPayBestGiftTime_);
    if (dailySignInCount_ == 7) dailySignInCount_ = 0;
    ItemMgr::GetInstance()->ReadOwnItems(doc);
}
