/*
 * Checks the table that maps a pay id to the items it sells and to a code and price for each
 * channel. Most tests read the table ItemMgr holds after UseChannel; one fills a ChannelPay by
 * hand to pin down which row wins. Lookups also depend on the static CURRENT_CHANNEL_NAME, so a
 * test sets the channel before it asks for a price.
 */
#include "items/ChannelPay.h"

#include <gtest/gtest.h>

#include "shop/ShopFixture.h"
#include "support/LogCapture.h"

namespace {

class ChannelPayTest : public ShopTest {};

TEST_F(ChannelPayTest, EveryProductOnEveryChannel) {
    UseChannel("desktop");
    const ChannelPay& pay = ItemMgr::GetInstance()->getChannelPay();
    size_t count = 0;
    const ChannelInfo* channels = ChannelPay::Channels(count);
    ASSERT_EQ(pay.getPayTable().size(), 10u);
    for (const auto& [id, product] : pay.getPayTable()) {
        EXPECT_EQ(product.channelValues.size(), count) << "pay id " << id;
        for (size_t i = 0; i < count; ++i) {
            // A missing channel makes at() throw, which fails the test.
            const PayValue& v = product.channelValues.at(channels[i].id);
            EXPECT_FALSE(v.code.empty());
            bool cheapPack = id == 4 && (channels[i].roles & (kChannelTerminal | kChannelEgame));
            // Indexed by pay id: 4 reads 30, or 20 where cheapPack holds. An id above 10 would
            // read past the end, so the list has to grow with the table.
            const int prices[] = {0, 4, 8, 15, 30, 8, 8, 8, 19, 0, 19};
            EXPECT_EQ(v.price, cheapPack ? 20 : prices[id]) << channels[i].id << " pay id " << id;
        }
    }
}

TEST_F(ChannelPayTest, EveryRoleHasAChannel) {
    const unsigned roles[] = {kChannelTerminal, kChannelPlatform,        kChannelEgame,       kChannelMixedEgame,
                              kChannelGameBase, kChannelBestGiftBilling, kChannelCarrierExit, kChannelNoEvents};
    size_t count = 0;
    const ChannelInfo* channels = ChannelPay::Channels(count);
    for (unsigned role : roles) {
        bool found = false;
        // Roles are bits and a channel may carry several, so one shared bit is enough.
        for (size_t i = 0; i < count; ++i) found = found || (channels[i].roles & role);
        EXPECT_TRUE(found) << "role " << role;
    }
    EXPECT_TRUE(ChannelPay::IsTerminalChannel("Q7_Play_Terminal"));
    EXPECT_TRUE(ChannelPay::IsTerminalChannel("Q7_Play_Terminal_Mix"));
    EXPECT_FALSE(ChannelPay::IsTerminalChannel("null"));
    EXPECT_FALSE(ChannelPay::IsCarrierExitChannel("desktop"));
}

TEST_F(ChannelPayTest, LookupFollowsTheRunningChannel) {
    UseChannel("desktop");
    ChannelPay& pay = ItemMgr::GetInstance()->getChannelPay();
    std::string code;
    int price = -1;
    EXPECT_TRUE(pay.getPayData(1, 19, code, price));
    EXPECT_EQ(price, 30);
    EXPECT_EQ(pay.getPayData(1, 19).payId, 4);
    EXPECT_FALSE(pay.getPayData(2, 19, code, price));  // a coin pack is not sold as an item
    // A failed lookup clears both outputs; the 30 from the call above does not linger.
    EXPECT_EQ(code, "");
    EXPECT_EQ(price, 0);
    // Compares addresses: the failed lookup returns the shared empty entry itself, not a copy.
    EXPECT_EQ(&pay.getPayData(2, 19), &ChannelPay::EMPTY_PAY_DATA);
    ChannelPay::CURRENT_CHANNEL_NAME = "null";
    EXPECT_FALSE(pay.getPayData(1, 9, code, price));
}

TEST_F(ChannelPayTest, FirstProductSellingTheItemDecides) {
    UseChannel("desktop");
    ChannelPay pay;
    pay.AddPayData(1, {5}, 1, 2, "first", "String_9");
    pay.AddPayData(2, {5}, 1, 2, "second", "String_9");
    pay.insertPayDataValue(2, "desktop", "X", 3);
    ChannelPay::CURRENT_CHANNEL_NAME = "desktop";
    std::string code;
    int price = 0;
    // Products 1 and 2 both sell item 5, but only 2 has a desktop price. Product 1 is found first,
    // and the search does not go on to 2.
    EXPECT_FALSE(pay.getPayData(2, 5, code, price));
    // Rows are added once; an existing channel entry is kept.
    EXPECT_EQ(pay.AddPayData(1, {6}, 9, 1, "again", "String_1"), 1);
    EXPECT_EQ(pay.getPayTable().at(1).itemIds, std::list<int>{5});
    // No product 3 was added, so there is no row to take the price.
    EXPECT_FALSE(pay.insertPayDataValue(3, "desktop", "Y", 1));
    pay.insertPayDataValue(1, "desktop", "A", 1);
    pay.insertPayDataValue(1, "desktop", "B", 2);
    EXPECT_TRUE(pay.getPayData(2, 5, code, price));
    EXPECT_EQ(code, "A");
    EXPECT_EQ(price, 1);
}

TEST_F(ChannelPayTest, EventNamesByChannel) {
    struct Case {
        const char* channel;
        int event;
        const char* name;
    };
    const Case cases[] = {
        {"store_a", 0, "991"},        {"store_b", 5, "996"},
        {"desktop", 0, "OpenShopUI"}, {"desktop", 3, "OnPayFinsihPlayerLV"},
        {"egame", 5, "EnterGuanka"},  {"orumm", 1, "1"},
        {"desktop", 6, "1"},
    };
    for (const Case& k : cases) {
        // The managers go first, so ItemMgr is built anew for the next channel.
        DestroyManagers();
        UseChannel(k.channel);
        LogCapture logs;
        EXPECT_EQ(ItemMgr::GetInstance()->getChannelPay().getEventData(k.event), k.name) << k.channel;
        // Checked both ways: the failure is logged when the name is the fallback "1", and not
        // otherwise.
        EXPECT_EQ(logs.contains("getEventData failed! eventid=" + std::to_string(k.event)),
                  std::string(k.name) == "1")
            << k.channel;
    }
}

}  // namespace
