#pragma once
// Every item the game can sell, drop or give, and the player's stock of weapon items.
#include <array>
#include <deque>
#include <map>
#include <memory>

#include <rapidjson/document.h>

#include "base/Singleton.h"
#include "items/ItemData.h"

#include "items/ChannelPay.h"

class ItemMgr : public Singleton<ItemMgr> {
public:
    bool init() override;

    // The catalogue row, or null. ItemMgr keeps ownership.
    CommonItemInfo* getItemInfo(int id) const;
    // count[category]; 0 (and a log line) for a category outside 0..5.
    int getItemNum(int category) const;
    int GetCategoryItemNum(int category) const;
    int getItemsNum() const;
    // The category's queue, oldest first (created on first access); false for a category outside 1..5.
    bool GetCategoryList(int category, std::deque<OwnItem>*& queue);

    // Puts a weapon item in stock. Returns the category's count when the item stays in stock; for a shop item
    // (stock flag 0) with `out` given, the oldest of its category is taken out into `out` and the remaining
    // count returned. 0 for an unknown item, coins and gift packs. `unused` is kept for callers' sake.
    int AddOwnItem(int itemid, int bet, int value, int unused, OwnItem* out = nullptr);
    // True exactly when an item was taken out for use at once into `out`; count = the category's count.
    bool BuyOwnItem(int itemid, int bet, int value, int& count, OwnItem* out = nullptr);
    // Takes the oldest item of the category out; false (count 0) when there is none.
    bool UseOwnItem(int category, int& count, OwnItem& out);
    // The weapon a caught fish drops at the player's level; bet 1 and value 0 for the caller to replace.
    void getRandomDropItem(int level, DropItem& drop);

    // Adds "ownitems" (replacing one already there) to the player document's top-level object.
    void WriteOwnItems(rapidjson::Document& document) const;
    // Empties the stock, then stocks the "ownitems" elements of the document in order. Wrong types are
    // skipped; unknown ids, coins and gift packs are dropped.
    void ReadOwnItems(const rapidjson::Value& document);

    ChannelPay& getChannelPay() { return m_ChannelPay; }

private:
    void addRow(std::unique_ptr<CommonItemInfo> row);

    std::map<int, std::unique_ptr<CommonItemInfo>> catalogue_;
    std::map<int, std::deque<OwnItem>> stock_;
    std::array<int, 6> counts_{};
    ChannelPay m_ChannelPay;
};
