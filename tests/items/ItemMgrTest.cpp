/*
 * Checks the item catalogue and the stock of owned items, which is kept as one oldest-first queue
 * per category. Items go in through BuyOwnItem or AddOwnItem and come out through UseOwnItem, and
 * the tests compare the queues with the counts the manager reports. Others draw random drops from
 * a known seed and carry the stock through JSON, both well-formed and badly typed. The manager is
 * one shared instance, so the fixture destroys it around each test, and a test that recreates it
 * midway has to fetch the pointer again.
 */
#include "items/ItemMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <tuple>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

struct ItemMgrTest : ::testing::Test {
    ItemMgr* mgr = nullptr;
    void SetUp() override {
        ItemMgr::DestroyInstance();
        mgr = ItemMgr::GetInstance();
    }
    void TearDown() override { ItemMgr::DestroyInstance(); }

    // Item ids of one category's queue, oldest first. An invalid category and an empty queue both
    // give an empty list.
    std::vector<int> queueIds(int category) {
        std::deque<OwnItem>* q = nullptr;
        std::vector<int> ids;
        if (mgr->GetCategoryList(category, q))
            for (const OwnItem& i : *q) ids.push_back(i.itemid);
        return ids;
    }
    static std::string write(const rapidjson::Document& d) {
        rapidjson::StringBuffer buf;
        rapidjson::Writer<rapidjson::StringBuffer> w(buf);
        d.Accept(w);
        return buf.GetString();
    }
    // A parse error stays inside the returned document, so a caller that cares has to ask
    // HasParseError.
    static rapidjson::Document parse(const char* json) {
        rapidjson::Document d;
        d.Parse(json);
        return d;
    }
};

TEST_F(ItemMgrTest, CatalogueRows) {
    struct Row {
        int id, category, stockFlag, bulletType;
        const char* sprite;
    };
    // Items 3 and 4, 5 and 6, and 7 and 8 match in category, bullet type and sprite and differ in
    // stockFlag. In the tests below 4, with 9, stays in stock, while 3, with 0, is handed out.
    const Row rows[] = {{1, 1, 0, 0, "fixme_SpriteName.png"},  {3, 2, 0, 26, "card_3.png"},
                        {4, 2, 9, 26, "card_3.png"},           {5, 3, 0, 27, "card_2.png"},
                        {6, 3, 9, 27, "card_2.png"},           {7, 4, 0, 28, "card_1.png"},
                        {8, 4, 9, 28, "card_1.png"},           {13, 5, 9, 26, "card_3.png"},
                        {19, 1, 0, 0, "fixme_SpriteName.png"}, {21, 5, 9, 26, "card_3.png"}};
    for (const Row& r : rows) {
        CommonItemInfo* info = mgr->getItemInfo(r.id);
        ASSERT_NE(info, nullptr) << r.id;
        EXPECT_EQ(info->category, r.category) << r.id;
        EXPECT_EQ(info->stockFlag, r.stockFlag) << r.id;
        EXPECT_EQ(info->bulletType, r.bulletType) << r.id;
        EXPECT_EQ(info->sprite, r.sprite) << r.id;
    }
    const std::tuple<int, int, int> money[] = {{1, 100, 0},       {2, 100, 0},       {9, 2000, 0},
                                               {10, 4800, 800},   {11, 10500, 3000}, {12, 30000, 15000},
                                               {19, 30000, 15000}};
    for (auto [id, value, bonus] : money) {
        // The cast checks that these ids are money items, the type that carries value and bonus.
        auto* m = dynamic_cast<MoneyItem*>(mgr->getItemInfo(id));
        ASSERT_NE(m, nullptr) << id;
        EXPECT_EQ(m->value, value) << id;
        EXPECT_EQ(m->bonus, bonus) << id;
    }
    EXPECT_EQ(mgr->getItemInfo(20)->name, "Voma超值大禮包_離開遊戲");
    EXPECT_EQ(mgr->getItemInfo(8)->description, "場上掉落");
    EXPECT_EQ(mgr->getItemInfo(0), nullptr);
    EXPECT_EQ(mgr->getItemInfo(22), nullptr);
    // Counts owned items, not catalogue rows, so it is 0 although the catalogue is filled.
    EXPECT_EQ(mgr->getItemsNum(), 0);
}

TEST_F(ItemMgrTest, DroppedItemStaysInStock) {
    int n = -1;
    // The result tells whether an item was handed out, not whether the purchase worked: it is
    // false here although the stock grows to 1.
    EXPECT_FALSE(mgr->BuyOwnItem(4, 25, 1000, n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(mgr->getItemNum(2), 1);
    OwnItem out{7, 7, 7};
    EXPECT_FALSE(mgr->BuyOwnItem(4, 30, 2000, n, &out));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(out.itemid, 0);  // cleared, nothing taken out
    EXPECT_EQ(queueIds(2), (std::vector<int>{4, 4}));
}

TEST_F(ItemMgrTest, ShopItemIsHandedOutAtOnce) {
    int n = -1;
    OwnItem out;
    EXPECT_TRUE(mgr->BuyOwnItem(3, 10, 500, n, &out));
    EXPECT_EQ(out.itemid, 3);
    EXPECT_EQ(out.bet, 10);
    EXPECT_EQ(out.value, 500);
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(queueIds(2).empty());
    EXPECT_EQ(mgr->getItemNum(2), 0);
}

TEST_F(ItemMgrTest, ShopItemHandsOutTheOldestOfItsCategory) {
    int n;
    mgr->BuyOwnItem(4, 25, 1000, n);
    OwnItem out;
    // The new item joins the back of the queue and the front one comes out. Item 4 was waiting, so
    // it is returned with its bet of 25, and 3 stays behind as the only one in stock.
    EXPECT_TRUE(mgr->BuyOwnItem(3, 10, 500, n, &out));
    EXPECT_EQ(out.itemid, 4);
    EXPECT_EQ(out.bet, 25);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(queueIds(2), (std::vector<int>{3}));
}

TEST_F(ItemMgrTest, ShopItemWithoutAnOutItemStaysInStock) {
    // The result is 0 although the item is stored: with no out item there is nowhere to hand it.
    EXPECT_EQ(mgr->AddOwnItem(5, 1, 1, 1, nullptr), 0);
    EXPECT_EQ(mgr->getItemNum(3), 1);
}

TEST_F(ItemMgrTest, CoinsGiftsAndUnknownItemsNeverEnterTheStock) {
    // Four catalogue ids that the stock does not take, then three that are not in the catalogue.
    // For all of them n is still written, from -1 to 0, and out is cleared.
    for (int id : {9, 17, 1, 13, 0, 99, -999}) {
        int n = -1;
        OwnItem out{1, 1, 1};
        EXPECT_FALSE(mgr->BuyOwnItem(id, 10, 10, n, &out)) << id;
        EXPECT_EQ(n, 0) << id;
        EXPECT_EQ(out.itemid, 0) << id;
    }
    EXPECT_EQ(mgr->getItemsNum(), 0);
}

TEST_F(ItemMgrTest, UseTakesTheOldestAndCounts) {
    int n;
    mgr->BuyOwnItem(4, 1, 100, n);
    mgr->BuyOwnItem(4, 2, 200, n);
    OwnItem out;
    EXPECT_TRUE(mgr->UseOwnItem(2, n, out));
    EXPECT_EQ(out.bet, 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(mgr->getItemNum(2), 1);
    EXPECT_EQ(queueIds(2), (std::vector<int>{4}));
    EXPECT_TRUE(mgr->UseOwnItem(2, n, out));
    EXPECT_EQ(out.bet, 2);
    // Set to 5 to show that a failed use overwrites the count with 0 and does not leave the old
    // value.
    n = 5;
    EXPECT_FALSE(mgr->UseOwnItem(2, n, out));
    EXPECT_EQ(n, 0);
    // Categories run from 1 to 5, so 0 and 6 lie just outside on either side.
    EXPECT_FALSE(mgr->UseOwnItem(0, n, out));
    EXPECT_FALSE(mgr->UseOwnItem(6, n, out));
}

TEST_F(ItemMgrTest, CategoryCountsAndBounds) {
    int n;
    mgr->BuyOwnItem(4, 1, 1, n);
    mgr->BuyOwnItem(6, 1, 1, n);
    mgr->BuyOwnItem(8, 1, 1, n);
    mgr->BuyOwnItem(8, 1, 1, n);
    EXPECT_EQ(mgr->getItemsNum(), 4);
    EXPECT_EQ(mgr->GetCategoryItemNum(4), 2);
    EXPECT_EQ(mgr->GetCategoryItemNum(6), 0);
    EXPECT_EQ(mgr->GetCategoryItemNum(-1), 0);
    EXPECT_EQ(mgr->getItemNum(9), 0);
    std::deque<OwnItem>* q = nullptr;
    EXPECT_FALSE(mgr->GetCategoryList(0, q));
    EXPECT_FALSE(mgr->GetCategoryList(6, q));
    // True means that the category exists, not that it holds something: the pointer is set to an
    // empty queue.
    EXPECT_TRUE(mgr->GetCategoryList(5, q));
    EXPECT_TRUE(q->empty());
}

TEST_F(ItemMgrTest, DropsByLevel) {
    struct Case {
        int level;
        std::set<int> items;
    };
    // Levels 1 and 2 drop item 4, 3 and 4 drop 6, 5 and 7 drop either of these, 8 to 10 drop 8,
    // and from 11 on all three can come. A negative level behaves like level 1.
    const Case cases[] = {{-5, {4}},   {1, {4}}, {2, {4}}, {3, {6}},  {4, {6}},        {5, {4, 6}},
                          {7, {4, 6}}, {8, {8}}, {9, {8}}, {10, {8}}, {11, {4, 6, 8}}, {40, {4, 6, 8}}};
    // A fixed seed makes the draws repeatable. The sets must match exactly, so each allowed item
    // has to turn up at least once in its 200 draws.
    srand48(3);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) {
            // Filled with 9 so that a field the call leaves unwritten would show.
            DropItem d{9, 9, 9, 9};
            mgr->getRandomDropItem(c.level, d);
            EXPECT_EQ(d.itemid, d.kind == 1 ? 4 : d.kind == 2 ? 6 : 8);
            EXPECT_EQ(d.bet, 1);
            EXPECT_EQ(d.value, 0);
            seen.insert(d.itemid);
        }
        EXPECT_EQ(seen, c.items) << "level " << c.level;
    }
}

TEST_F(ItemMgrTest, DropDrawsFollowTheRule) {
    // Level 11 and above: a, then c; torpedo when c mod 5 is 0, else a's parity picks the weapon.
    for (long seed = 0; seed < 50; ++seed) {
        srand48(seed);
        // Reads the coming numbers in advance; seeding again with the same value makes the manager
        // draw the very same ones.
        long a = lrand48(), c = lrand48(), next = lrand48();
        srand48(seed);
        DropItem d;
        mgr->getRandomDropItem(12, d);
        // With a = 7 and c = 12, c mod 5 is 2, so the kind is 7 % 2 + 1 = 2, which is item 6; with
        // c = 15 it is 3, whatever a is.
        EXPECT_EQ(d.kind, c % 5 == 0 ? 3 : static_cast<int>(a % 2) + 1) << seed;
        // The generator has one state for the whole process, so a draw more or less would shift
        // what every later lrand48 call returns.
        EXPECT_EQ(lrand48(), next) << "two draws at level 12";
        srand48(seed);
        mgr->getRandomDropItem(9, d);
        EXPECT_EQ(lrand48(), c) << "one draw at level 9";
    }
}

TEST_F(ItemMgrTest, OwnItemsRoundTripKeepsEachQueueInOrder) {
    int n;
    mgr->BuyOwnItem(8, 3, 30, n);
    mgr->BuyOwnItem(4, 1, 10, n);
    mgr->BuyOwnItem(6, 2, 20, n);
    mgr->BuyOwnItem(4, 5, 50, n);
    mgr->AddOwnItem(3, 7, 70, 1, nullptr);  // a shop item left in stock
    rapidjson::Document doc;
    doc.SetObject();
    doc.AddMember("Gold", 500, doc.GetAllocator());
    mgr->WriteOwnItems(doc);
    const std::string json = write(doc);
    // Items were added as 8, 4, 6, 4, 3 but are written by category: 4, 4, 3, then 6, then 8.
    // Inside a category the order of arrival holds, and the Gold member is left alone.
    EXPECT_EQ(
        json,
        R"({"Gold":500,"ownitems":[{"itemid":4,"bet":1,"value":10},{"itemid":4,"bet":5,"value":50},)"
        R"({"itemid":3,"bet":7,"value":70},{"itemid":6,"bet":2,"value":20},{"itemid":8,"bet":3,"value":30}]})");

    // A new manager starts with an empty stock, so what is found below can only come from the
    // JSON.
    ItemMgr::DestroyInstance();
    mgr = ItemMgr::GetInstance();
    mgr->ReadOwnItems(parse(json.c_str()));
    EXPECT_EQ(queueIds(2), (std::vector<int>{4, 4, 3}));
    EXPECT_EQ(queueIds(3), (std::vector<int>{6}));
    EXPECT_EQ(queueIds(4), (std::vector<int>{8}));
    EXPECT_EQ(mgr->getItemNum(2), 3);
    EXPECT_EQ(mgr->getItemsNum(), 5);
    OwnItem out;
    ASSERT_TRUE(mgr->UseOwnItem(2, n, out));
    EXPECT_EQ(out.bet, 1);
    EXPECT_EQ(out.value, 10);
    // Writing twice leaves one member.
    rapidjson::Document again;
    again.SetObject();
    mgr->WriteOwnItems(again);
    mgr->WriteOwnItems(again);
    EXPECT_EQ(again.MemberCount(), 1u);
}

TEST_F(ItemMgrTest, ReadingOutsideInputNeverTrustsItsTypes) {
    struct Case {
        const char* json;
        // Expected item ids in the queue of category 2, with their bets at the same positions in
        // the next field.
        std::vector<int> thunder;
        std::vector<int> bets;
    };
    // An ownitems that is not an array gives no items, and entries that are not objects are
    // skipped. The itemid must be an int, so "4" and 4.5 drop the entry, while a bet of the wrong
    // type or too large for an int becomes 0. A bet of -4 is an int and is kept.
    const Case cases[] = {
        {R"({"Gold":1})", {}, {}},
        {R"({"ownitems":{"itemid":4}})", {}, {}},
        {R"({"ownitems":"4"})", {}, {}},
        {R"([1,2])", {}, {}},
        {R"({"ownitems":[4, null, "x", [1], {"itemid":4,"bet":2,"value":3}]})", {4}, {2}},
        {R"({"ownitems":[{"itemid":"4","bet":2},{"itemid":4.5},{"itemid":4,"bet":"25","value":true}]})", {4}, {0}},
        {R"({"ownitems":[{"itemid":9,"bet":2},{"itemid":17},{"itemid":99},{"itemid":3,"bet":8}]})", {3}, {8}},
        {R"({"ownitems":[{"itemid":4,"bet":99999999999},{"itemid":4,"bet":-4}]})", {4, 4}, {0, -4}},
    };
    for (const Case& c : cases) {
        int n;
        mgr->BuyOwnItem(4, 1, 1, n);  // stale stock is emptied by the read
        rapidjson::Document doc = parse(c.json);
        // Each case is well-formed JSON, so what is tested is the handling of types and not of
        // syntax.
        ASSERT_FALSE(doc.HasParseError()) << c.json;
        mgr->ReadOwnItems(doc);
        std::deque<OwnItem>* q = nullptr;
        ASSERT_TRUE(mgr->GetCategoryList(2, q));
        std::vector<int> ids, bets;
        for (const OwnItem& i : *q) {
            ids.push_back(i.itemid);
            bets.push_back(i.bet);
        }
        EXPECT_EQ(ids, c.thunder) << c.json;
        EXPECT_EQ(bets, c.bets) << c.json;
        // The separate count has to follow the queue, also after entries were skipped.
        EXPECT_EQ(mgr->getItemNum(2), static_cast<int>(c.thunder.size())) << c.json;
    }
}

TEST_F(ItemMgrTest, WritingIntoANonObjectDoesNothing) {
    rapidjson::Document doc;
    doc.SetArray();
    // Adding a member to an array would trip an assertion in rapidjson, so the call has to leave
    // any root that is not an object as it was.
    mgr->WriteOwnItems(doc);
    EXPECT_EQ(write(doc), "[]");
}

}  // namespace
