/*
 * The work has two halves, joined by the player's list of open purchases. On the way out,
 * internalPay works out coins, name, code and price for an item, and StartPay records the
 * purchase, saves it and sends the message. On the way back, MyOnEvnet passes the result to
 * PayFinish, which marks the matching record as paid, and deliverPaid takes paid records off the
 * list and hands them to the scene. SetPayFinishScene has to come first, because internalPay
 * starts nothing without a scene.
 */
#include "shop/PaymentMgr.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>

#include "base/AndroidEventMgr.h"
#include "data/DataDefine.h"
#include "economy/UserDataMgr.h"
#include "engine/base/Log.h"
#include "items/ChannelPay.h"
#include "items/ItemMgr.h"

namespace {
const char* kNoSceneLine =
    "PaymentMgr's _nowScene is Null,did u forget calling 'SetPayFinishScene' function in current 'Scene' ?";
}  // namespace

std::string PaymentMgr::FormatCoinName(const std::string& format, int coins) {
    // The text comes from an asset, so it is never handed to printf: "%d" takes the coins, "%%" is a
    // percent sign, and any other conversion stays as it stands.
    std::string out;
    // Only the first "%d" is filled: with 4000 coins, "%d coins, 50%% off, %d" becomes "4000
    // coins, 50% off, %d".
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
    // The limit counts bytes, not characters.
    if (out.size() > kMaxNameBytes) out.resize(kMaxNameBytes);
    return out;
}

PaymentMgr::~PaymentMgr() { UnRegediterAllNotifier(); }

bool PaymentMgr::init() {
    SetName("PaymentMgr");
    RegediterNotifier(AndroidEventMgr::GetInstance());
    return true;
}

const std::vector<PaymentMgr::Purchase>& PaymentMgr::GetOutstanding() const {
    return UserDataMgr::GetInstance()->GetOpenPurchases();
}

void PaymentMgr::MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) {
    if (name == "AndroidEventMgr" && event == 0) PayFinish(text);
}

void PaymentMgr::SetPayFinishScene(PaymentMgrPayFinishMode mode, PayFinishScene* scene) {
    mode_ = mode;
    nowScene_ = scene;
    // Delivery runs before this call returns, so a scene must already be able to take PayFinish
    // when it registers. With a null scene or PAYFINISH_NONE nothing is delivered and paid records
    // keep waiting.
    deliverPaid();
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
        // The multiplier is in tenths: level 0 gives 1x, levels 1 to 19 give 5x, and level 20
        // upwards gives 50x. A pack with value 4000 at level 5 is worth 4000 * 50 / 10 = 20000
        // coins. ShopUILayerNew::ResetShopItem uses the same steps for its labels, so the two must
        // change together.
        int m = level <= 0 ? 10 : (level < 20 ? 50 : 500);
        // A failed lookup stops here, before anything is recorded or sent. The amount argument
        // plays no part for coins, since the pack decides them.
        if (!pay.getPayData(1, itemId, code, price)) return;
        const PayData& product = pay.getPayData(mode, itemId);
        int coins = 10000;
        if (itemId != 9) {
            // The cast is unchecked, so every coin row other than item 9 has to be a MoneyItem.
            // Item 9 is a flat 10000 at any level.
            const auto* money = static_cast<const MoneyItem*>(row);
            coins = money->value * m / 10;
        }
        // On these channels the total is fixed from level 1 upwards, while level 0 keeps the
        // computed coins. For item 12 it equals the coins plus bonus on the shop panel: 500000 +
        // 500000, or 50000 + 50000.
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
        // Other items send the caller's amount unscaled and their name without filling in a
        // number.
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
    // Written down before the store hears of it: however the run ends, the answer finds its purchase.
    UserDataMgr* user = UserDataMgr::GetInstance();
    // These are the same four numbers as in the message, because PayFinish finds the purchase by
    // comparing them with the answer.
    user->AddOpenPurchase({mode, itemId, amount, price, false});
    user->save();
    AndroidEventMgr::GetInstance()->SendMessageToJava(0, buffer.GetString());
}

bool PaymentMgr::PayFinish(const std::string& text) {
    rapidjson::Document doc;
    // The iterative parser does not recurse, so deeply nested text cannot exhaust the call stack.
    // Invalid UTF-8 counts as a parse error.
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(text.c_str(), text.size());
    bool repeated = false;
    if (!doc.HasParseError() && doc.IsObject()) {
        // A member given twice could say one thing to this check and another to whoever reads next.
        for (auto a = doc.MemberBegin(); a != doc.MemberEnd() && !repeated; ++a)
            for (auto b = a + 1; b != doc.MemberEnd() && !repeated; ++b) repeated = a->name == b->name;
    }
    auto intMember = [&](const char* key, int& out) {
        auto it = doc.FindMember(key);
        // A number given as text, with a fraction or outside the int range is refused like a
        // missing member.
        if (it == doc.MemberEnd() || !it->value.IsInt()) return false;
        out = it->value.GetInt();
        return true;
    };
    UserDataMgr::OpenPurchase result{};
    // The order matters: FindMember needs an object, so the members are read only after the first
    // checks have passed.
    if (doc.HasParseError() || !doc.IsObject() || repeated || !intMember("PayMode", result.payMode) ||
        !intMember("ItemID", result.itemId) || !intMember("Amount", result.amount) ||
        !intMember("Price", result.price)) {
        eng::log("purchase result ignored: not a purchase object: %.120s", text.c_str());
        return false;
    }
    UserDataMgr* user = UserDataMgr::GetInstance();
    UserDataMgr::OpenPurchase* match = nullptr;
    for (UserDataMgr::OpenPurchase& open : user->GetOpenPurchases()) {
        // Skipping paid records lets two identical purchases need two answers, each marking one of
        // them.
        if (!open.paid && open.payMode == result.payMode && open.itemId == result.itemId &&
            open.amount == result.amount && open.price == result.price) {
            match = &open;
            break;
        }
    }
    if (!match) {
        eng::log("purchase result ignored: no open purchase of item %d (mode %d, amount %d, price %d)",
                 result.itemId, result.payMode, result.amount, result.price);
        return false;
    }
    // The pointer leads into the list itself, so nothing may add or erase records between the
    // search and this write.
    match->paid = true;
    if (!nowScene_ || (mode_ != PAYFINISH_LOGIN && mode_ != PAYFINISH_GAME)) {
        eng::log("%s", kNoSceneLine);
        eng::log("purchase of item %d is paid and waits for a scene", result.itemId);
        // Saving keeps the paid mark across a restart, until a scene registers.
        user->save();
        return true;
    }
    // If the result arrives from inside a scene's PayFinish, this call returns at once and the
    // loop already running picks the record up.
    deliverPaid();
    return true;
}

void PaymentMgr::deliverPaid() {
    // A scene's PayFinish may start another purchase or change the scene: one delivery at a time.
    if (delivering_ || !nowScene_ || (mode_ != PAYFINISH_LOGIN && mode_ != PAYFINISH_GAME)) return;
    delivering_ = true;
    UserDataMgr* user = UserDataMgr::GetInstance();
    for (;;) {
        // The list is fetched and searched again on each pass, because the scene may have added
        // purchases in the meantime.
        auto& open = user->GetOpenPurchases();
        auto paid =
            std::find_if(open.begin(), open.end(), [](const UserDataMgr::OpenPurchase& p) { return p.paid; });
        // The scene is checked again too, since its own PayFinish may have cleared it. What is
        // left stays paid for the next one.
        if (paid == open.end() || !nowScene_) break;
        // The record is copied because erasing it invalidates the iterator, and it leaves the list
        // before the scene runs, so a nested call cannot find it again.
        UserDataMgr::OpenPurchase purchase = *paid;
        open.erase(paid);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartObject();
        writer.Key("PayMode");
        writer.Int(purchase.payMode);
        writer.Key("Amount");
        writer.Int(purchase.amount);
        writer.Key("ItemID");
        writer.Int(purchase.itemId);
        writer.Key("Price");
        writer.Int(purchase.price);
        writer.EndObject();
        nowScene_->PayFinish(buffer.GetString());
        // The credit and the end of the open purchase reach the file together.
        user->save();
    }
    delivering_ = false;
}
