/*
 * Holds the player's progress, coins, reward and purchase times and open purchases in memory, and
 * converts them to and from the JSON save record. Loading starts from a new player's values and
 * overwrites those for which the record has a usable value, so a missing or refused record still
 * leaves a complete state. The questions about rewards and gifts first pull back times that lie
 * too far ahead of the clock, then compare local dates or seconds. Methods that record a reward or
 * a gift save at once; plain changes of coins or experience wait for a later save.
 */
#include "economy/UserDataMgr.h"

#include <rapidjson/document.h>

#include <climits>
#include <cmath>
#include <ctime>

#include "data/DataDefine.h"
#include "economy/GameSaves.h"
#include "economy/SaveFile.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "items/ItemMgr.h"

namespace {
// setGold adds this and getGold takes it off. Unsigned arithmetic wraps modulo 2^32, so negative
// amounts come back unchanged too; 500 coins are held as 0x5A17C5DD. The save record gets the
// plain number.
constexpr uint32_t kGoldMask = 0x5A17C3E9u;
constexpr int64_t kNoCooldownSeconds = 108000;  // 30 hours after the largest coin pack
constexpr size_t kMaxOpenPurchases = 64;

// Takes a sum already made in 64 bits, as clamping after an int overflow would be too late:
// 2147483000 + 1000 gives 2147483647.
int saturate(int64_t v) { return static_cast<int>(v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : v)); }

int64_t now() { return eng::Clock::get().now(); }
int64_t midnight(int64_t t) { return eng::Clock::get().localMidnight(t); }
int64_t dayOf(int64_t t) { return eng::Clock::localDay(t); }

// The members of the record and the JSON type each is written with.
enum class Kind { Int, Time, Double };
struct Member {
    const char* key;
    Kind kind;
};
// The keys must match those in WriteDocument and load. A new scalar member belongs in all three
// places: left out here, a value of the wrong type would be passed over by load and replaced at
// the next save instead of the file being kept aside.
const Member kMembers[] = {
    {"PlayerLevel", Kind::Int},
    {"PlayerExp", Kind::Int},
    {"PlayerNextLvExp", Kind::Int},
    {"Gold", Kind::Int},
    {"Point", Kind::Int},
    {"NextFreeGoldTime", Kind::Time},
    {"DailySignInCount", Kind::Int},
    {"LastGetSignInRewardTime", Kind::Time},
    {"Pause_UseCDTime", Kind::Double},
    {"Lock_UseCDTime", Kind::Double},
    {"Fast_UseCDTime", Kind::Double},
    {"LastSpecialPayTime", Kind::Time},
    {"PayTimes", Kind::Int},
    {"LastPayGiftTimes", Kind::Time},
    {"LastPayVIPGiftTimes", Kind::Time},
    {"LastPayBestGiftTimes", Kind::Time},
};

// A record whose members do not have the types we write was not written by us (or was damaged): it
// is treated as a file that does not decode, so that it is kept aside instead of being replaced.
bool membersHaveTheirTypes(const rapidjson::Document& doc, std::string& why) {
    for (const Member& m : kMembers) {
        auto it = doc.FindMember(m.key);
        // An absent member is no fault: load keeps the new player's value for it, so records
        // written before a member existed still load.
        if (it == doc.MemberEnd()) continue;
        const rapidjson::Value& v = it->value;
        // IsInt also refuses whole numbers beyond 32 bits, such as 3000000000, while a time may
        // have 64. A cooldown may be stored without a fraction, so IsNumber accepts both forms.
        bool ok = m.kind == Kind::Int ? v.IsInt() : m.kind == Kind::Time ? v.IsInt64() : v.IsNumber();
        if (!ok) {
            why = std::string("member \"") + m.key + "\" is not " +
                  (m.kind == Kind::Double ? "a number" : "a whole number in range");
            return false;
        }
    }
    for (const char* list : {"ownitems", "OpenPurchases"}) {
        auto it = doc.FindMember(list);
        if (it != doc.MemberEnd() && !it->value.IsArray()) {
            why = std::string("member \"") + list + "\" is not a list";
            return false;
        }
    }
    return true;
}
}  // namespace

bool UserDataMgr::init() {
    SetUserNewData();
    load();
    SetName("UserDataMgr");
    return true;
}

// Sums stop at the ends of an int instead of wrapping round to the other sign.
void UserDataMgr::AddGold(int delta) { setGold(saturate(static_cast<int64_t>(getGold()) + delta)); }
void UserDataMgr::setGold(int n) { maskedGold_ = static_cast<uint32_t>(n) + kGoldMask; }
int UserDataMgr::getGold() const { return static_cast<int>(maskedGold_ - kGoldMask); }

// Raises at most one level per call, however large n is, because CheckLevelUp runs once.
void UserDataMgr::AddExp(int n) {
    experience_ = saturate(static_cast<int64_t>(experience_) + n);
    CheckLevelUp();
}

// Experience beyond the threshold is dropped, not carried over: 150 points against a threshold of
// 120 give the next level with 0. At kMaxLevel the level stays and experience goes on adding up
// until it saturates.
bool UserDataMgr::CheckLevelUp() {
    if (experience_ < nextLevelExp_ || level_ >= kMaxLevel) return false;
    ++level_;
    experience_ = 0;
    // Must come after the level is raised and before the limits are read below, or the new
    // threshold would be worked out from the old level's bets and cannons. While observers run,
    // nextLevelExp_ still holds the old threshold.
    Notify(0, "");
    // The level-up's observers have set the new level's bet and cannon lists by now.
    int64_t maxBet = DataDefine::GetInstance()->getMaxBet();
    int64_t maxCannon = DataDefine::GetInstance()->getMaxCannon();
    int64_t l = level_;
    // The products are made in 64 bits and clamped afterwards. With a maximum bet of 10 and a
    // maximum cannon of 5, level 2 needs 10 * 5 * 4 * 12 = 2400.
    if (l <= 12) {
        nextLevelExp_ = saturate(maxBet * maxCannon * 4 * (l + 10));
    } else if (l <= 19) {
        // The factor is cut to a whole number before it is multiplied: level 13 gives 35.6 * 3 =
        // 106.8, so k is 106. The cannon plays no part in this band.
        int64_t k = static_cast<int64_t>((l * 1.2 + 20) * 3);
        nextLevelExp_ = saturate(maxBet * 100 * k);
    } else {
        nextLevelExp_ = saturate(maxBet * maxCannon * (4 * l + 30));
    }
    // Reaching levels 2 to 9 does not write a save here; those stay in memory until something else
    // saves.
    if (l > 9) save();
    return true;
}

float UserDataMgr::GetExpProgress() {
    // A percentage: 30 points of 120 give 25. The threshold is the divisor, which is why load
    // refuses one below 1.
    return static_cast<float>(experience_) / static_cast<float>(nextLevelExp_) * 100.0f;
}

// Resets memory only and writes nothing. load relies on it to empty openPurchases_ before the
// saved ones are appended, and the first free coins are due one full interval from now.
void UserDataMgr::SetUserNewData() {
    level_ = 1;
    nextLevelExp_ = 120;
    experience_ = 0;
    point_ = 0;
    nextFreeGoldTime_ = now() + kFreeGoldInterval;
    dailySignInCount_ = 0;
    lastSignInRewardTime_ = 0;
    lastSpecialPayTime_ = 0;
    payTimes_ = 0;
    lastPayGiftTime_ = 0;
    lastPayVipGiftTime_ = 0;
    lastPayBestGiftTime_ = 0;
    pauseCd_ = lockCd_ = fastCd_ = 0;
    setGold(500);
    openPurchases_.clear();
}

void UserDataMgr::AddOpenPurchase(const OpenPurchase& purchase) {
    // Entries are appended, so the search from the front finds the oldest unpaid request. The loop
    // has to end after the erase, which invalidates the iterator.
    if (openPurchases_.size() >= kMaxOpenPurchases) {
        // Requests that never got an answer; a paid one is never dropped.
        for (auto it = openPurchases_.begin(); it != openPurchases_.end(); ++it) {
            if (!it->paid) {
                eng::log("open purchase of item %d dropped: too many purchases are waiting", it->itemId);
                openPurchases_.erase(it);
                break;
            }
        }
    }
    openPurchases_.push_back(purchase);
}

// Works in memory and returns whether anything moved; the corrected times reach the disk with the
// next save. Without it, a time stored while the clock was far ahead would block free coins or
// count a gift as bought until that date came.
bool UserDataMgr::SettleFutureTimes() {
    const int64_t t = now();
    bool changed = false;
    // Times in the past, and those no more than kMostAhead ahead, stay as they are. The
    // replacement differs per member because each is read differently: as a due time, a date or a
    // moment.
    auto settle = [&](const char* key, int64_t& stored, int64_t asNow) {
        if (stored - t <= kMostAhead) return;
        eng::log("userData: %s %lld lies more than a day ahead of the clock (%lld); it is taken as now", key,
                 static_cast<long long>(stored), static_cast<long long>(t));
        stored = asNow;
        changed = true;
    };
    // One second before today's midnight lies in yesterday, so midnight(today - 1) finds
    // yesterday's start even when a clock change makes that day 23 or 25 hours long.
    const int64_t today = midnight(t);
    settle("NextFreeGoldTime", nextFreeGoldTime_, t + kFreeGoldInterval);
    // As if the last reward was collected yesterday: today's is due.
    settle("LastGetSignInRewardTime", lastSignInRewardTime_, midnight(today - 1));
    settle("LastSpecialPayTime", lastSpecialPayTime_, t);
    settle("LastPayGiftTimes", lastPayGiftTime_, today);
    settle("LastPayVIPGiftTimes", lastPayVipGiftTime_, today);
    settle("LastPayBestGiftTimes", lastPayBestGiftTime_, t);
    return changed;
}

bool UserDataMgr::CheckGetFreeGold() {
    SettleFutureTimes();
    int64_t t = now();
    if (nextFreeGoldTime_ > t) return false;
    // Counted from the moment of collecting, not from the old due time, so a player who was away
    // for several intervals gets one amount and not several.
    nextFreeGoldTime_ = t + kFreeGoldInterval;
    AddGold(kFreeGoldAmount);
    save();
    return true;
}

// Only answers; GetSignInReward does the recording. With a count of 3, day 4 passes once the local
// date is later than that of the last reward, while days 3 and 5 are refused.
bool UserDataMgr::CheckSignInReward(int day) {
    SettleFutureTimes();
    if (day == 1 && dailySignInCount_ == 0) return true;
    bool follows = day == dailySignInCount_ + 1;
    bool restartsWeek = day == 1 && dailySignInCount_ == 7;
    if (!follows && !restartsWeek) return false;
    return dayOf(now()) > dayOf(lastSignInRewardTime_);  // collected on an earlier date
}

// Records the day without testing it and gives out nothing, so callers ask CheckSignInReward
// first. Midnight serves as well as the exact moment because only dates are compared.
void UserDataMgr::GetSignInReward(int day) {
    dailySignInCount_ = day;
    lastSignInRewardTime_ = midnight(now());
    save();
}

// Bought on today's date (or on a later one: a day ahead at most, see SettleFutureTimes).
bool UserDataMgr::IsTodayPaidGift() {
    SettleFutureTimes();
    return dayOf(now()) <= dayOf(lastPayGiftTime_);
}

bool UserDataMgr::IsToDayPaidVIPGift() {
    SettleFutureTimes();
    return dayOf(now()) <= dayOf(lastPayVipGiftTime_);
}

bool UserDataMgr::IsCurrentMonthPaidBestGift() {
    SettleFutureTimes();
    // Zero stands for never bought and must not be compared as if it were a real month.
    if (lastPayBestGiftTime_ == 0) return false;
    return eng::Clock::localMonth(now()) == eng::Clock::localMonth(lastPayBestGiftTime_);
}

void UserDataMgr::SetTodayPaidGift() {
    lastPayGiftTime_ = midnight(now());
    save();
}

void UserDataMgr::SetTodayPaidVIPGift() {
    lastPayVipGiftTime_ = midnight(now());
    save();
}

void UserDataMgr::SetCurrentMonthPaidBestGift() {
    lastPayBestGiftTime_ = now();
    save();
}

bool UserDataMgr::IsNoUseCD() {
    SettleFutureTimes();
    int64_t diff = now() - lastSpecialPayTime_;
    // The limit itself still counts: 108000 seconds after the purchase is true, 108001 is false. A
    // stored 0 lies so far back that it gives false.
    return diff <= kNoCooldownSeconds;  // a negative difference counts too
}

void UserDataMgr::save() { GameSaves::SaveAll(); }

// SetObject drops whatever the document held. The keys are string literals, which rapidjson refers
// to without copying; a key built at run time would need the allocator to copy it.
void UserDataMgr::WriteDocument(rapidjson::Document& doc) {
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
    rapidjson::Value open(rapidjson::kArrayType);
    for (const OpenPurchase& p : openPurchases_) {
        rapidjson::Value e(rapidjson::kObjectType);
        e.AddMember("PayMode", p.payMode, a);
        e.AddMember("Amount", p.amount, a);
        e.AddMember("ItemID", p.itemId, a);
        e.AddMember("Price", p.price, a);
        e.AddMember("Paid", p.paid, a);
        // PushBack moves the value and leaves e null, so each purchase needs a fresh object.
        open.PushBack(e, a);
    }
    doc.AddMember("OpenPurchases", open, a);
}

void UserDataMgr::load() {
    SetUserNewData();
    rapidjson::Document doc;
    // The type check is passed in so that SaveFile can refuse a record and turn to the backup
    // before anything is taken from it.
    SaveFile::LoadResult result = SaveFile::Load(kSaveFileName, doc, membersHaveTheirTypes);
    if (result != SaveFile::LoadResult::Loaded) return;  // SaveFile logged what was wrong
    // Each member is taken only when it has the type we write and a value the game can reach; anything
    // else keeps the new player's value.
    auto member = [&](const char* key) -> const rapidjson::Value* {
        auto it = doc.FindMember(key);
        return it == doc.MemberEnd() ? nullptr : &it->value;
    };
    auto outOfRange = [](const char* key) {
        eng::log("userData value out of range: %s; a new player's value is kept", key);
    };
    // The bounds are inclusive, and a refused value leaves out untouched, so one bad member does
    // not cost the player the others.
    auto readInt = [&](const char* key, int& out, int64_t low, int64_t high) {
        auto* v = member(key);
        if (!v || !v->IsInt()) return;
        if (v->GetInt() < low || v->GetInt() > high) return outOfRange(key);
        out = v->GetInt();
    };
    // Files of earlier versions hold 32-bit times: the same numbers.
    auto readTime = [&](const char* key, int64_t& out) {
        auto* v = member(key);
        if (!v || !v->IsInt64()) return;
        if (v->GetInt64() < 0 || v->GetInt64() > kMaxTime) return outOfRange(key);
        out = v->GetInt64();
    };
    auto readDouble = [&](const char* key, double& out, double low, double high) {
        auto* v = member(key);
        if (!v || !v->IsNumber()) return;
        double d = v->GetDouble();
        // Written as a negated test so that NaN, for which both comparisons are false, is refused
        // as well.
        if (!(d >= low && d <= high)) return outOfRange(key);
        out = d;
    };
    readInt("PlayerLevel", level_, 1, kMaxLevel);
    readInt("PlayerExp", experience_, 0, INT_MAX);
    readInt("PlayerNextLvExp", nextLevelExp_, 1, INT_MAX);
    // Coins have no limit either way (a caller may spend more than there is).
    int gold = getGold();
    // Coins are stored masked, so they pass through a plain int; when the member is absent the new
    // player's 500 goes back in.
    readInt("Gold", gold, INT_MIN, INT_MAX);
    setGold(gold);
    readInt("Point", point_, 0, INT_MAX);
    readTime("NextFreeGoldTime", nextFreeGoldTime_);
    readInt("DailySignInCount", dailySignInCount_, 0, 7);
    readTime("LastGetSignInRewardTime", lastSignInRewardTime_);
    readDouble("Pause_UseCDTime", pauseCd_, 0, kMaxCooldownSeconds);
    readDouble("Lock_UseCDTime", lockCd_, 0, kMaxCooldownSeconds);
    readDouble("Fast_UseCDTime", fastCd_, 0, kMaxCooldownSeconds);
    readTime("LastSpecialPayTime", lastSpecialPayTime_);
    readInt("PayTimes", payTimes_, 0, INT_MAX);
    readTime("LastPayGiftTimes", lastPayGiftTime_);
    readTime("LastPayVIPGiftTimes", lastPayVipGiftTime_);
    readTime("LastPayBestGiftTimes", lastPayBestGiftTime_);
    if (dailySignInCount_ == 7) dailySignInCount_ = 0;
    // Runs after the last readTime, so that each stored time has been loaded before it is compared
    // with the clock.
    SettleFutureTimes();
    ItemMgr::GetInstance()->ReadOwnItems(doc);
    readOpenPurchases(doc);
}

// Appends to openPurchases_, which load has emptied beforehand. A bad entry is logged and skipped
// by itself, and those after it are still read.
void UserDataMgr::readOpenPurchases(const rapidjson::Value& doc) {
    auto list = doc.FindMember("OpenPurchases");
    if (list == doc.MemberEnd() || !list->value.IsArray()) return;  // files of earlier versions have none
    for (const rapidjson::Value& e : list->value.GetArray()) {
        auto intMember = [&](const char* key, int& out) {
            auto it = e.FindMember(key);
            if (it == e.MemberEnd() || !it->value.IsInt()) return false;
            out = it->value.GetInt();
            return true;
        };
        // Has to come before the first lookup, because FindMember may only be called on an object.
        if (!e.IsObject()) {
            eng::log("userData: an open purchase that cannot be read is skipped");
            continue;
        }
        OpenPurchase p{};
        auto paid = e.FindMember("Paid");
        // The order matters: the Paid iterator is compared with the end before it is dereferenced,
        // and the mode, amount and price are tested only after intMember has filled them. A
        // purchase with mode 3 or a price of -1 is skipped.
        if (!intMember("PayMode", p.payMode) || !intMember("Amount", p.amount) || !intMember("ItemID", p.itemId) ||
            !intMember("Price", p.price) || paid == e.MemberEnd() || !paid->value.IsBool() ||
            (p.payMode != 1 && p.payMode != 2) || p.amount < 0 || p.price < 0) {
            eng::log("userData: an open purchase that cannot be read is skipped");
            continue;
        }
        p.paid = paid->value.GetBool();
        if (openPurchases_.size() >= kMaxOpenPurchases) {
            eng::log("userData: more open purchases than a player can have; the rest are skipped");
            break;
        }
        openPurchases_.push_back(p);
    }
}
