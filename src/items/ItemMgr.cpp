/*
 * Builds a fixed catalogue of items and keeps the player's weapon items in one queue per category,
 * with an array of counts beside the queues. Items enter through AddOwnItem, whether bought,
 * dropped or read from the player document, and leave through UseOwnItem from the front. Both
 * change queue and count together, because the count getters never look at the queues. init has to
 * fill the catalogue first: an id without a row is refused.
 */
#include "items/ItemMgr.h"

#include <climits>
#include <cstdlib>

#include "engine/base/Log.h"

bool ItemMgr::init() {
    auto money = [](int id, const char* name, const char* description, int value, int bonus) {
        return std::make_unique<MoneyItem>(id, 0, name, description, "fixme_SpriteName.png", value, bonus);
    };
    auto bullet = [](int id, eCATEGORYITEM category, int stockFlag, const char* name, const char* description,
                     const char* sprite, int bulletType) {
        return std::make_unique<BulletItem>(id, stockFlag, name, description, sprite, category, bulletType);
    };
    addRow(money(1, "道具名稱", "描述道具內容", 100, 0));
    addRow(money(2, "道具名稱", "描述道具內容", 100, 0));
    // Weapons come in pairs that differ in the stock flag: AddOwnItem lets 3 (flag 0) be used at
    // once but keeps 4 (flag 9) in stock. getRandomDropItem names the flag 9 ids directly, so
    // renumbering here means changing its table too.
    addRow(bullet(3, CATEGORY_THUNDER_CHAIN, 0, "閃電連鎖", "商城用", "card_3.png", 26));
    addRow(bullet(4, CATEGORY_THUNDER_CHAIN, 9, "閃電連鎖", "場上掉落", "card_3.png", 26));
    addRow(bullet(5, CATEGORY_LIGHT_SWORD, 0, "光劍", "商城用", "card_2.png", 27));
    addRow(bullet(6, CATEGORY_LIGHT_SWORD, 9, "光劍", "場上掉落", "card_2.png", 27));
    addRow(bullet(7, CATEGORY_TORPEDO, 0, "魚雷", "商城用", "card_1.png", 28));
    addRow(bullet(8, CATEGORY_TORPEDO, 9, "魚雷", "場上掉落", "card_1.png", 28));
    addRow(money(9, "一小袋金幣", "商城道具01", 2000, 0));
    addRow(money(10, "一袋金幣", "商城道具02", 4800, 800));
    addRow(money(11, "一大袋金幣", "商城道具03", 10500, 3000));
    addRow(money(12, "一大箱金幣", "商城道具04", 30000, 15000));
    addRow(bullet(13, CATEGORY_GIFT_PACK, 9, "超值禮包", "商城道具05", "card_3.png", 26));
    addRow(bullet(14, CATEGORY_GIFT_PACK, 9, "Voma超值大禮包_登入", "商城道具06", "card_3.png", 26));
    addRow(bullet(15, CATEGORY_GIFT_PACK, 9, "Voma超值大禮包_主遊戲", "商城道具07", "card_3.png", 26));
    addRow(bullet(16, CATEGORY_GIFT_PACK, 9, "Voma超值大禮包_禮包按鈕", "商城道具08", "card_3.png", 26));
    addRow(bullet(17, CATEGORY_GIFT_PACK, 9, "VomaVIP禮包_登入", "商城道具09", "card_3.png", 26));
    addRow(bullet(18, CATEGORY_GIFT_PACK, 9, "VomaVIP禮包_主遊戲", "商城道具10", "card_3.png", 26));
    addRow(money(19, "一大箱金幣_破產", "商城道具11", 30000, 15000));
    addRow(bullet(20, CATEGORY_GIFT_PACK, 9, "Voma超值大禮包_離開遊戲", "商城道具12", "card_3.png", 26));
    addRow(bullet(21, CATEGORY_GIFT_PACK, 9, "VomaVIP禮包_離開遊戲", "商城道具13", "card_3.png", 26));
    counts_.fill(0);
    m_ChannelPay.init();
    return true;
}

void ItemMgr::addRow(std::unique_ptr<CommonItemInfo> row) {
    // Read before ownership moves into the map. emplace keeps the first row of a duplicate id, so
    // a second one would be dropped silently.
    int id = row->id;
    catalogue_.emplace(id, std::move(row));
}

CommonItemInfo* ItemMgr::getItemInfo(int id) const {
    auto it = catalogue_.find(id);
    return it == catalogue_.end() ? nullptr : it->second.get();
}

int ItemMgr::getItemNum(int category) const {
    if (category < 0 || category >= static_cast<int>(counts_.size())) {
        eng::log("ItemMgr: no item category %d", category);
        return 0;
    }
    return counts_[category];
}

int ItemMgr::GetCategoryItemNum(int category) const {
    // Same bounds as getItemNum but without the log line. The literal 6 has to follow the size of
    // counts_.
    return category >= 0 && category < 6 ? counts_[category] : 0;
}

int ItemMgr::getItemsNum() const {
    int sum = 0;
    for (int c : counts_) sum += c;
    return sum;
}

bool ItemMgr::GetCategoryList(int category, std::deque<OwnItem>*& queue) {
    if (category < 1 || category > 5) return false;
    // The pointer stays good until ReadOwnItems clears the map. Whoever pushes or pops through it
    // must also adjust counts_, as UseOwnItem does.
    queue = &stock_[category];
    return true;
}

int ItemMgr::AddOwnItem(int itemid, int bet, int value, int /*unused*/, OwnItem* out) {
    // Cleared first so that a refused item leaves no earlier result behind; BuyOwnItem judges
    // success by the itemid found here.
    if (out) *out = OwnItem{};
    CommonItemInfo* row = getItemInfo(itemid);
    if (!row) return 0;
    int category = row->category;
    if (category != CATEGORY_THUNDER_CHAIN && category != CATEGORY_LIGHT_SWORD && category != CATEGORY_TORPEDO)
        return 0;
    if (counts_[category] == INT_MAX) return 0;  // a count that cannot grow takes no more items
    stock_[category].push_back(OwnItem{itemid, bet, value});
    ++counts_[category];
    if (row->stockFlag != 0) return counts_[category];
    // A shop item is used at once: the oldest of its category goes, which may be an earlier drop.
    int count = 0;
    // With one dropped torpedo (id 8) in stock, buying id 7 queues it second; id 8 comes out, id 7
    // stays and the result is 1.
    if (out && UseOwnItem(category, count, *out)) return count;
    return 0;
}

bool ItemMgr::BuyOwnItem(int itemid, int bet, int value, int& count, OwnItem* out) {
    count = AddOwnItem(itemid, bet, value, 1, out);
    // The count cannot tell success: it is 0 for a refused item and also when the last item was
    // just taken out.
    return out && out->itemid > 0;
}

bool ItemMgr::UseOwnItem(int category, int& count, OwnItem& out) {
    count = 0;
    std::deque<OwnItem>* queue = nullptr;
    if (!GetCategoryList(category, queue) || queue->empty()) return false;
    out = queue->front();
    queue->pop_front();
    --counts_[category];
    count = counts_[category];
    return true;
}

void ItemMgr::getRandomDropItem(int level, DropItem& drop) {
    // Drawn at every level though only levels above 10 use it. Dropping the draw would shift all
    // later numbers of a seeded run.
    long a = lrand48();
    int kind;
    if (level <= 2) {
        kind = 1;
    } else if (level <= 4) {
        kind = 2;
    } else if (level <= 7) {
        kind = static_cast<int>(lrand48() % 2) + 1;
    } else if (level <= 10) {
        kind = 3;
    } else {
        long c = lrand48();
        // One draw in five gives kind 3, the rest split evenly between 1 and 2: c = 10 gives 3,
        // while c = 11 with a = 7 gives 7 % 2 + 1 = 2.
        kind = c % 5 == 0 ? 3 : static_cast<int>(a % 2) + 1;
    }
    static const int kStockedItem[] = {0, 4, 6, 8};
    drop.kind = kind;
    drop.itemid = kStockedItem[kind];
    drop.bet = 1;
    drop.value = 0;
}

void ItemMgr::WriteOwnItems(rapidjson::Document& document) const {
    if (!document.IsObject()) {
        eng::log("ItemMgr: the player document is not an object; owned items not written");
        return;
    }
    auto& alloc = document.GetAllocator();
    rapidjson::Value items(rapidjson::kArrayType);
    for (const auto& [category, queue] : stock_) {  // categories ascending, each queue oldest first
        for (const OwnItem& item : queue) {
            rapidjson::Value element(rapidjson::kObjectType);
            element.AddMember("itemid", item.itemid, alloc);
            element.AddMember("bet", item.bet, alloc);
            element.AddMember("value", item.value, alloc);
            items.PushBack(element, alloc);
        }
    }
    // AddMember does not look for an existing name, so without this a second write would leave two
    // lists.
    document.RemoveMember("ownitems");
    document.AddMember("ownitems", items, alloc);
}

void ItemMgr::ReadOwnItems(const rapidjson::Value& document) {
    // The counts follow the queues, so a second read cannot leave them out of step.
    stock_.clear();
    counts_.fill(0);
    if (!document.IsObject()) return;
    auto member = document.FindMember("ownitems");
    if (member == document.MemberEnd() || !member->value.IsArray()) return;
    // A missing, fractional or too large number reads as 0; an itemid of 0 has no catalogue row,
    // so AddOwnItem refuses it.
    auto intMember = [](const rapidjson::Value& object, const char* key) {
        auto it = object.FindMember(key);
        return it != object.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
    };
    for (const rapidjson::Value& element : member->value.GetArray()) {
        if (!element.IsObject()) continue;
        // With a null out even shop items stay in stock, so a written queue comes back whole and
        // in its old order.
        AddOwnItem(intMember(element, "itemid"), intMember(element, "bet"), intMember(element, "value"), 1,
                   nullptr);
    }
}
