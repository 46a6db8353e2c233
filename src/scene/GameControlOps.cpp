/*
 * Runs two text-named operations on the fishing scene now playing: "hud" sends the HUD one of its
 * own button events, and "giveItem" adds a weapon to the stock and refreshes its card. Handle
 * finds the scene first, then checks the arguments, and changes the game only once they have all
 * passed. Its return value says whether the operation is one of these two, not whether it worked;
 * a failure returns true with `error` filled in and `answer` untouched.
 */
#include "scene/GameControlOps.h"

#include <map>
#include <string>

#include "engine/platform/Director.h"
#include "items/ItemMgr.h"
#include "scene/GameScene.h"
#include "scene/MainGameUILayer.h"
#include "weapons/CannonLayer.h"

namespace {

// Null when no scene runs or the running one is of another type; Handle turns that into an error.
GameScene* runningGame() { return dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene()); }

// Takes a name from the table or a plain number, and writes `event` only on success. A text such
// as "5" is looked up as a name and so refused.
bool hudEvent(const eng::ValueMap& args, uint32_t& event) {
    static const std::map<std::string, uint32_t> kNames = {
        {"shop", MainGameUILayer::EVENT_SHOP},
        {"freeGold", MainGameUILayer::EVENT_FREE_GOLD},
        {"bet", MainGameUILayer::EVENT_BET},
        {"skillPause", MainGameUILayer::EVENT_SKILL_PAUSE},
        {"skillFast", MainGameUILayer::EVENT_SKILL_FAST},
        {"skillLock", MainGameUILayer::EVENT_SKILL_LOCK},
        {"item1", MainGameUILayer::EVENT_ITEM_1},
        {"item2", MainGameUILayer::EVENT_ITEM_2},
        {"item3", MainGameUILayer::EVENT_ITEM_3},
    };
    auto it = args.find("event");
    if (it == args.end()) return false;
    if (it->second.getType() == eng::Value::Type::STRING) {
        auto named = kNames.find(it->second.asString());
        if (named == kNames.end()) return false;
        event = named->second;
        return true;
    }
    if (it->second.getType() != eng::Value::Type::INTEGER) return false;
    const int number = it->second.asInt();
    // The sign is tested before the cast, since -1 would become a huge unsigned event.
    if (number < 0 || number > MainGameUILayer::EVENT_ITEM_3) return false;
    event = static_cast<uint32_t>(number);
    return true;
}

// A missing or non-integer argument quietly gives the fallback, unlike wholeArg, which refuses a
// wrong type.
int intArg(const eng::ValueMap& args, const char* key, int fallback) {
    auto it = args.find(key);
    return it != args.end() && it->second.getType() == eng::Value::Type::INTEGER ? it->second.asInt() : fallback;
}

// An argument that must be a whole number from `low` to `high` when it is given; `out` keeps its value
// when it is not. False for anything else (a text, a fraction, a number out of range).
bool wholeArg(const eng::ValueMap& args, const char* key, int low, int high, int& out) {
    auto it = args.find(key);
    if (it == args.end()) return true;
    if (it->second.getType() != eng::Value::Type::INTEGER) return false;
    const int v = it->second.asInt();
    if (v < low || v > high) return false;
    out = v;
    return true;
}

// More than any bet or item the game hands out, less than an overflow.
constexpr int kMostBet = 100000;
// Equals the default value at the highest bet accepted as an argument: 1000 x 100000, which still
// fits a 32-bit int.
constexpr int kMostValue = 100000000;

}  // namespace

bool GameControlOps::Handle(const std::string& op, const eng::ValueMap& args, eng::ValueMap& answer,
                            std::string& error) {
    if (op != "hud" && op != "giveItem") return false;
    GameScene* game = runningGame();
    MainGameUILayer* hud = game ? game->getMainGameUILayer() : nullptr;
    // Both operations need the cannon layer too: one reads the armed state from it, the other the
    // current bet.
    if (!hud || !game->getCannonLayer()) {
        error = "no fishing scene is running";
        return true;
    }
    if (op == "hud") {
        uint32_t event = 0;
        if (!hudEvent(args, event)) {
            error = "hud needs an \"event\": shop, freeGold, bet, skillPause, skillFast, skillLock, item1..item3";
            return true;
        }
        hud->Notify(event, "");
        answer["event"] = static_cast<int>(event);
        answer["specialArmed"] = game->getCannonLayer()->getIsSpecialArmed();
        return true;
    }
    const int itemId = intArg(args, "item", 0);
    CommonItemInfo* row = ItemMgr::GetInstance()->getItemInfo(itemId);
    if (!row || row->category < CATEGORY_THUNDER_CHAIN || row->category > CATEGORY_TORPEDO) {
        error = "giveItem needs the \"item\" id of a weapon (4 thunder chain, 6 light sword, 8 torpedo)";
        return true;
    }
    // The cannon's present bet is the default; wholeArg overwrites it only when the argument is
    // given.
    int bet = game->getCannonLayer()->getCurrentBet();
    if (!wholeArg(args, "bet", 1, kMostBet, bet)) {
        error = "giveItem's \"bet\" is a whole number from 1 to " + std::to_string(kMostBet);
        return true;
    }
    // Worked out after the bet is final, so a given bet of 50 makes the default 50000.
    int value = 1000 * bet;
    if (!wholeArg(args, "value", 1, kMostValue, value)) {
        error = "giveItem's \"value\" is a whole number from 1 to " + std::to_string(kMostValue);
        return true;
    }
    ItemMgr::GetInstance()->AddOwnItem(itemId, bet, value, 0);
    // Card slots run one behind the categories: category 2 is slot 1.
    const int slot = row->category - 1;
    // Counted after the item is added, and by category rather than by item id, so the card shows
    // the new total.
    const int count = ItemMgr::GetInstance()->getItemNum(row->category);
    hud->ShowItem(slot);
    hud->SetItemNum(slot, count);
    answer["slot"] = slot;
    answer["count"] = count;
    return true;
}
