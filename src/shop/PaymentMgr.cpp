#include "shop/PaymentMgr.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>

#include "app/AndroidEventMgr.h"
#include "data/DataDefine.h"
#include "economy/UserDataMgr.h"
#include "engine/base/Log.h"
#include "items/ItemMgr.h"
#include "shop/ChannelPay.h"

namespace {
const char* kNoSceneLine =
    "PaymentMgr's _nowScene is Null,did u forget calling 'SetPayFinishScene' function in current 'Scene' ?";
}  // namespace

std::string PaymentMgr::FormatCoinName(const std::string& format, int coins) {
    // The text comes from an asset, so it is never handed to printf: "%d" takes the coins, "%%" is a
    // percent sign, and any other conversion stays as it stands.
    std::string out;
    bool used = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            char next = format[i + 1];
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (next == 'd' && !used) {
                out += std::to_string(coins);
                used = true;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    if (out.size() > kMaxNameBytes) out.resize(kMaxNameBytes);
    return out;
}

bool PaymentMgr::init() {
    SetName("PaymentMgr");
    return true;
}

void PaymentMgr::SetPayFinishScene(PaymentMgrPayFinishMode mode, PayFinishScene* scene) {
    mode_ = mode;
    nowScene_ = scene;
}

void PaymentMgr::internalPay(PayMode mode, int itemId, int amount) {
    eng::log("internalPay");
    if (!nowScene_) {
        eng::log("%s", kNoSceneLine);
        return;
    }
    ItemMgr* items = ItemMgr::GetInstance();
    const ChannelPay& pay = items->getChannelPay();
    const CommonItemInfo* row = items->getItemInfo(itemId);
    if (!row) {
        eng::log("internalPay: unknown item %d", itemId);
        return;
    }
    std::string code;
    int price = 0;
    if (row->category == CATEGORY_COINS) {
        int level = UserDataMgr::GetInstance()->getLevel();
        int m = level <= 0 ? 10 : (level < 20 ? 50 : 500);
        if (!pay.getPayData(1, itemId, code, price)) return;
        const PayData& product = pay.getPayData(mode, itemId);
        int coins = 10000;
        if (itemId != 9) {
            const auto* money = static_cast<const MoneyItem*>(row);
            coins = money->value * m / 10;
        }
        if (ChannelPay::IsTerminalChannel(ChannelPay::CURRENT_CHANNEL_NAME) && (itemId == 12 || itemId == 19))
            coins = level >= 20 ? 1000000 : (level >= 1 ? 100000 : coins);
        eng::log("index  = %s", product.nameKey.c_str());
        std::string format = DataDefine::GetInstance()->getString(product.nameKey);
        eng::log("temp = %s", format.c_str());
        std::string name = FormatCoinName(format, coins);
        eng::log("name  = %s", name.c_str());
        StartPay(mode, coins, itemId, name, code, price);
    } else {
        if (!pay.getPayData(2, itemId, code, price)) return;
        const PayData& product = pay.getPayData(mode, itemId);
        StartPay(mode, amount, itemId, DataDefine::GetInstance()->getString(product.nameKey), code, price);
    }
}

void PaymentMgr::StartPay(PayMode mode, int amount, int itemId, const std::string& itemName,
                          const std::string& payId, int price) {
    eng::log("StartPay");
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("PayMode");
    writer.Int(mode);
    writer.Key("Amount");
    writer.Int(amount);
    writer.Key("ItemID");
    writer.Int(itemId);
    writer.Key("ItemName");
    writer.String(itemName.c_str(), static_cast<rapidjson::SizeType>(itemName.size()));
    writer.Key("PayID");
    writer.String(payId.c_str(), static_cast<rapidjson::SizeType>(payId.size()));
    writer.Key("Price");
    writer.Int(price);
    writer.EndObject();
    eng::log("PayID = %s", payId.c_str());
    eng::log("Price = %d", price);
    outstanding_.push_back({mode, itemId, amount, price});
    AndroidEventMgr::GetInstance()->SendMessageToJava(0, buffer.GetString());
}

bool PaymentMgr::PayFinish(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    auto intMember = [&](const char* key, int& out) {
        if (!doc.IsObject()) return false;
        auto it = doc.FindMember(key);
        if (it == doc.MemberEnd() || !it->value.IsInt()) return false;
        out = it->value.GetInt();
        return true;
    };
    Purchase result{};
    if (doc.HasParseError() || !intMember("PayMode", result.payMode) || !intMember("ItemID", result.itemId) ||
        !intMember("Amount", result.amount) || !intMember("Price", result.price)) {
        eng::log("purchase result ignored: not a purchase object: %.120s", text.c_str());
        return false;
    }
    auto match = outstanding_.end();
    for (auto it = outstanding_.begin(); it != outstanding_.end(); ++it) {
        if (it->payMode == result.payMode && it->itemId == result.itemId && it->amount == result.amount &&
            it->price == result.price) {
            match = it;
            break;
        }
    }
    if (match == outstanding_.end()) {
        eng::log("purchase result ignored: no open purchase of item %d (mode %d, amount %d, price %d)",
                 result.itemId, result.payMode, result.amount, result.price);
        return false;
    }
    if (!nowScene_ || (mode_ != PAYFINISH_LOGIN && mode_ != PAYFINISH_GAME)) {
        // The purchase stays open, so a scene that registers later can still receive it.
        eng::log("%s", kNoSceneLine);
        return false;
    }
    outstanding_.erase(match);
    nowScene_->PayFinish(text);
    return true;
}
