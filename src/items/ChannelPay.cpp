/*
 * Fills a price table and an event-name table from the constant arrays below, then answers lookups
 * for the running channel. init() builds both tables for all the listed channels and stores the
 * reported channel id in a static string that every instance shares. Purchases are looked up by
 * pay mode and item through find(), which both getPayData overloads use; events go by id. A lookup
 * before init(), or on a channel not listed here, finds no entry and gives the failure result.
 */
#include "items/ChannelPay.h"

#include <algorithm>
#include <cstdio>

#include "base/AndroidEventMgr.h"
#include "engine/base/Log.h"

std::string ChannelPay::CURRENT_CHANNEL_NAME;
const PayData ChannelPay::EMPTY_PAY_DATA;

namespace {

// The channels of this build. "desktop" is what the desktop bridge reports by default.
const ChannelInfo kChannels[] = {
    {"desktop", 0},
    {"Q7_Play_Terminal", kChannelTerminal},
    {"Q7_Play_Terminal_Mix", kChannelTerminal},
    {"store_a", kChannelPlatform},
    {"store_b", kChannelPlatform | kChannelHidesPhone},
    {"store_c", kChannelPlatform},
    {"egame", kChannelEgame | kChannelCarrierExit},
    {"egame_mix", kChannelMixedEgame | kChannelCarrierExit},
    {"gamebase", kChannelGameBase | kChannelBestGiftBilling | kChannelCarrierExit},
    {"carrier_mobile", kChannelBestGiftBilling | kChannelCarrierExit},
    {"carrier_unicom", kChannelBestGiftBilling},
    {"orumm", kChannelNoEvents},
};

struct Product {
    int payId;
    std::list<int> itemIds;
    int amount;
    int payMode;
    const char* label;
    const char* nameKey;
    int price;
};

const Product kProducts[] = {
    {1, {9}, 2000, 1, "2000金币", "String_13", 4},
    {2, {10}, 4800, 1, "4800金币", "String_13", 8},
    {3, {11}, 10500, 1, "10500金币", "String_13", 15},
    {4, {12, 19}, 30000, 1, "30000金币", "String_13", 30},
    {5, {3}, 1, 2, "03閃電連鎖", "String_10", 8},
    {6, {5}, 1, 2, "05光劍", "String_9", 8},
    {7, {7}, 1, 2, "07魚雷", "String_8", 8},
    {8, {13}, 1, 2, "08超值禮包(不使用了)", "String_14", 19},
    {9, {14, 15, 16, 20}, 1, 2, "09新手禮包", "String_15", 0},
    {10, {17, 18, 21}, 1, 2, "10超值禮包", "String_16", 19},
};

// The big coin pack is cheaper where the terminal and e-game channels sell it.
int priceOn(const Product& p, unsigned roles) {
    // Only these two role bits count: pay id 4 costs 20 on "egame" but stays at 30 on "egame_mix",
    // which carries kChannelMixedEgame instead.
    if (p.payId == 4 && (roles & (kChannelTerminal | kChannelEgame))) return 20;
    return p.price;
}

// Billing codes take the form the channel's billing wants: a short product number on the platforms,
// a 14-digit carrier code elsewhere, several carriers' codes joined by commas where a channel bills
// through more than one; "-1" where a carrier does not sell the product.
std::string codeFor(const ChannelInfo& ch, int payId, size_t channelIndex) {
    // The longest form, two 14-digit codes plus ",-1" and a comma, is 32 characters, so the buffer
    // has room to spare.
    char buf[96];
    if (ch.roles & kChannelPlatform) {
        std::snprintf(buf, sizeof buf, "%d", 100 + payId);
    } else if (ch.roles & kChannelMixedEgame) {
        // On "egame_mix", index 7, pay id 3 gives "30000810000703,5120" and pay id 9 gives
        // "30000810000709,-1".
        std::snprintf(buf, sizeof buf, "3000081%05zu%02d,%s", channelIndex, payId, payId == 9 ? "-1" : "5120");
    } else if (ch.roles & kChannelTerminal) {
        std::snprintf(buf, sizeof buf, "3000081%05zu%02d,3000082%05zu%02d,-1", channelIndex, payId, channelIndex,
                      payId);
    } else {
        std::snprintf(buf, sizeof buf, "3000081%05zu%02d", channelIndex, payId);
    }
    return buf;
}

struct EventName {
    int id;
    const char* platform;
    const char* other;
};
const EventName kEvents[] = {
    {0, "991", "OpenShopUI"},          {1, "992", "QQQ_LvUp"},       {2, "993", "GetSignInReward"},
    {3, "994", "OnPayFinsihPlayerLV"}, {4, "995", "PayFinishTimes"}, {5, "996", "EnterGuanka"},
};

}  // namespace

bool ChannelPay::init() {
    initPayData();
    CURRENT_CHANNEL_NAME = AndroidEventMgr::GetInstance()->GetChannelID();
    return true;
}

void ChannelPay::initPayData() {
    for (const Product& p : kProducts) {
        AddPayData(p.payId, p.itemIds, p.amount, p.payMode, p.label, p.nameKey);
        // The index becomes part of the carrier codes, so reordering kChannels or inserting a row
        // before others changes the codes of the channels that move. The product has to be added
        // first, because insertPayDataValue refuses an unknown pay id.
        for (size_t i = 0; i < std::size(kChannels); ++i)
            insertPayDataValue(p.payId, kChannels[i].id, codeFor(kChannels[i], p.payId, i),
                               priceOn(p, kChannels[i].roles));
    }
    for (const EventName& e : kEvents) {
        for (const ChannelInfo& ch : kChannels) {
            // No name is stored for such a channel, so getEventData logs and returns "1" there.
            if (ch.roles & kChannelNoEvents) continue;
            AddEventData(e.id, ch.id, (ch.roles & kChannelPlatform) ? e.platform : e.other);
        }
    }
}

int ChannelPay::AddPayData(int payId, const std::list<int>& itemIds, int amount, int payMode,
                           const std::string& label, const std::string& nameKey) {
    if (payTable_.count(payId)) return payId;
    PayData d;
    d.payId = payId;
    d.itemIds = itemIds;
    d.amount = amount;
    d.payMode = payMode;
    d.label = label;
    d.nameKey = nameKey;
    payTable_.emplace(payId, std::move(d));
    return payId;
}

bool ChannelPay::insertPayDataValue(int payId, const std::string& channelId, const std::string& code, int price) {
    auto it = payTable_.find(payId);
    if (it == payTable_.end()) return false;
    // emplace does not overwrite, so running initPayData again leaves codes and prices as they
    // were.
    it->second.channelValues.emplace(channelId, PayValue{code, price});
    return true;
}

int ChannelPay::AddEventData(int eventId, const std::string& channelId, const std::string& eventName) {
    eventTable_[eventId].names.emplace(channelId, eventName);
    return eventId;
}

// Walks the products in ascending pay id. The first match ends the search even when it lacks the
// running channel, so a later product with the same item and mode is not tried.
const PayData* ChannelPay::find(int payMode, int itemId) const {
    for (const auto& [id, data] : payTable_) {
        if (data.payMode != payMode) continue;
        if (std::find(data.itemIds.begin(), data.itemIds.end(), itemId) == data.itemIds.end()) continue;
        return data.channelValues.count(CURRENT_CHANNEL_NAME) ? &data : nullptr;
    }
    return nullptr;
}

// The reference points into the table or at the shared empty product, whose payId of 0 no product
// in kProducts uses; nothing is copied.
const PayData& ChannelPay::getPayData(int payMode, int itemId) const {
    const PayData* d = find(payMode, itemId);
    return d ? *d : EMPTY_PAY_DATA;
}

bool ChannelPay::getPayData(int payMode, int itemId, std::string& code, int& price) const {
    const PayData* d = find(payMode, itemId);
    if (!d) {
        code.clear();
        price = 0;
        return false;
    }
    // at() cannot throw here, since find() returns a product only when it has an entry for this
    // channel.
    const PayValue& v = d->channelValues.at(CURRENT_CHANNEL_NAME);
    code = v.code;
    price = v.price;
    return true;
}

std::string ChannelPay::getEventData(int eventId) const {
    auto it = eventTable_.find(eventId);
    if (it != eventTable_.end()) {
        auto name = it->second.names.find(CURRENT_CHANNEL_NAME);
        if (name != it->second.names.end()) return name->second;
    }
    eng::log("getEventData failed! eventid=%d", eventId);
    return "1";
}

const ChannelInfo* ChannelPay::Channels(size_t& count) {
    count = std::size(kChannels);
    return kChannels;
}

// True when the channel has at least one of the bits in `role`, so a combined mask asks for
// either, not both. An unknown channel id has no roles.
bool ChannelPay::HasRole(const std::string& channelId, unsigned role) {
    for (const ChannelInfo& ch : kChannels)
        if (channelId == ch.id) return (ch.roles & role) != 0;
    return false;
}
