/*
 * Follows a purchase from the request to the credit. internalPay looks up the product for the
 * running channel, sends a JSON message over the bridge and records an open purchase; a result
 * coming back through the bridge or PayFinish must match an open purchase before it is handed to
 * the registered scene. A scene therefore has to be registered before paying, and a result that
 * arrives between scenes is held for the next one. The open purchases live in the user data, apart
 * from the payment manager. The last test runs the same path against the desktop store.
 */
#include "shop/PaymentMgr.h"

#include <gtest/gtest.h>

#include "shop/ShopFixture.h"
#include "support/LogCapture.h"

namespace {

class PaymentMgrTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        UseChannel("desktop");
    }
    // Reads the code from the channel's table, so the expected messages hold whatever code the
    // table has.
    std::string CodeFor(int payMode, int itemId) {
        std::string code;
        int price = 0;
        EXPECT_TRUE(ItemMgr::GetInstance()->getChannelPay().getPayData(payMode, itemId, code, price));
        return code;
    }
};

TEST_F(PaymentMgrTest, PurchaseMessageBytes) {
    RecordingScene scene;
    PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_GAME, &scene);
    UserDataMgr::GetInstance()->setLevel(5);
    PaymentMgr::GetInstance()->internalPay(PAYMODE_COINS, 10, 0);
    ASSERT_EQ(bridge_->sent.size(), 1u);
    EXPECT_EQ(bridge_->sent[0].first, 0);
    // The whole text is compared, so the order of the members and the lack of spaces are fixed
    // too. Level 5 turns the pack's 4800 coins into 24000, and the same number appears in the
    // name.
    EXPECT_EQ(bridge_->sent[0].second,
              "{\"PayMode\":1,\"Amount\":24000,\"ItemID\":10,\"ItemName\":\"24000 coins\","
              "\"PayID\":\"" +
                  CodeFor(1, 10) + "\",\"Price\":8}");
}

TEST_F(PaymentMgrTest, CoinPackAmountsByLevelAndChannel) {
    struct Case {
        const char* channel;
        int level, item, amount, price;
    };
    // Apart from item 9, which stays at 10000, the amounts fit a base times 1 at level 0, times 5
    // at levels 3 to 19 and times 50 from level 20. Item 11 has base 10500, giving 52500 at level
    // 19 and 525000 at level 25. On terminal channels the packs sold for 20 give 100000 and
    // 1000000 instead of 150000 and 1500000, while egame has the lower price but keeps the full
    // 150000.
    const Case cases[] = {
        {"desktop", 1, 9, 10000, 4},
        {"desktop", 30, 9, 10000, 4},
        {"desktop", 0, 10, 4800, 8},
        {"desktop", 19, 11, 52500, 15},
        {"desktop", 20, 12, 1500000, 30},
        {"desktop", 5, 19, 150000, 30},
        {"Q7_Play_Terminal", 25, 12, 1000000, 20},
        {"Q7_Play_Terminal_Mix", 5, 19, 100000, 20},
        {"Q7_Play_Terminal", 25, 11, 525000, 15},
        {"egame", 3, 12, 150000, 20},
        {"Q7_Play_Terminal", 0, 12, 30000, 20},  // level 0 keeps the general rule
    };
    for (const Case& k : cases) {
        // A fresh set of managers is needed for each row, because the channel and the open
        // purchases would otherwise carry over.
        DestroyManagers();
        UseChannel(k.channel);
        RecordingScene scene;
        PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_GAME, &scene);
        UserDataMgr::GetInstance()->setLevel(k.level);
        PaymentMgr::GetInstance()->internalPay(PAYMODE_COINS, k.item, 0);
        ASSERT_EQ(bridge_->sent.size(), 1u) << k.channel << " item " << k.item;
        rapidjson::Document d;
        d.Parse(bridge_->sent[0].second.c_str());
        EXPECT_EQ(d["Amount"].GetInt(), k.amount) << k.channel << " level " << k.level << " item " << k.item;
        EXPECT_EQ(d["Price"].GetInt(), k.price) << k.channel << " item " << k.item;
    }
}

TEST_F(PaymentMgrTest, GiftCarriesTheCallersAmountAndThePlainName) {
    RecordingScene scene;
    PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_LOGIN, &scene);
    // For coins the last argument is 0 and the amount comes from the level; for items the caller's
    // amount goes into the message unchanged.
    PaymentMgr::GetInstance()->internalPay(PAYMODE_ITEMS, 17, 1);
    ASSERT_EQ(bridge_->sent.size(), 1u);
    EXPECT_EQ(bridge_->sent[0].second,
              "{\"PayMode\":2,\"Amount\":1,\"ItemID\":17,\"ItemName\":\"VIP gift\","
              "\"PayID\":\"" +
                  CodeFor(2, 17) + "\",\"Price\":19}");
}

TEST_F(PaymentMgrTest, WithoutASceneNothingIsSent) {
    LogCapture logs;
    PaymentMgr::GetInstance()->internalPay(PAYMODE_COINS, 10, 0);
    EXPECT_TRUE(bridge_->sent.empty());
    EXPECT_TRUE(
        logs.contains("PaymentMgr's _nowScene is Null,did u forget calling 'SetPayFinishScene' function in "
                      "current 'Scene' ?"));
}

TEST_F(PaymentMgrTest, ProductMissingOnTheChannelSendsNothing) {
    DestroyManagers();
    UseChannel("a channel this build does not know");
    RecordingScene scene;
    // A scene is registered here, so the missing product is the only reason left for sending
    // nothing.
    PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_GAME, &scene);
    PaymentMgr::GetInstance()->internalPay(PAYMODE_COINS, 10, 0);
    PaymentMgr::GetInstance()->internalPay(PAYMODE_ITEMS, 7, 1);
    EXPECT_TRUE(bridge_->sent.empty());
}

TEST_F(PaymentMgrTest, AResultIsCreditedOnceAndOnlyWhenAsked) {
    RecordingScene scene;
    PaymentMgr* pay = PaymentMgr::GetInstance();
    pay->SetPayFinishScene(PAYFINISH_GAME, &scene);
    UserDataMgr::GetInstance()->setLevel(5);
    pay->internalPay(PAYMODE_COINS, 10, 0);
    const std::string result = "{\"PayMode\":1,\"Amount\":24000,\"ItemID\":10,\"Price\":8}";
    LogCapture logs;
    // Unasked: another item, another price, another amount.
    TestBridge::Deliver(0, "{\"PayMode\":1,\"Amount\":24000,\"ItemID\":11,\"Price\":8}");
    TestBridge::Deliver(0, "{\"PayMode\":1,\"Amount\":24000,\"ItemID\":10,\"Price\":1}");
    TestBridge::Deliver(0, "{\"PayMode\":1,\"Amount\":999999,\"ItemID\":10,\"Price\":8}");
    EXPECT_TRUE(scene.results.empty());
    TestBridge::Deliver(0, result);
    ASSERT_EQ(scene.results.size(), 1u);
    EXPECT_EQ(scene.results[0], result);
    // The same result again grants nothing.
    TestBridge::Deliver(0, result);
    EXPECT_EQ(scene.results.size(), 1u);
    EXPECT_TRUE(UserDataMgr::GetInstance()->GetOpenPurchases().empty());
    EXPECT_TRUE(logs.contains("purchase result ignored"));
}

TEST_F(PaymentMgrTest, MalformedResultsAreIgnored) {
    RecordingScene scene;
    PaymentMgr* pay = PaymentMgr::GetInstance();
    pay->SetPayFinishScene(PAYFINISH_GAME, &scene);
    pay->internalPay(PAYMODE_ITEMS, 7, 1);
    // The texts fail in different ways: no JSON, no object, a missing amount, a string or a
    // fraction where an integer belongs, a missing closing brace, a member given twice and a byte
    // that is not valid UTF-8.
    const char* texts[] = {
        "",
        "not json",
        "[1]",
        "{\"PayMode\":2,\"ItemID\":7,\"Price\":8}",
        "{\"PayMode\":\"2\",\"Amount\":1,\"ItemID\":7,\"Price\":8}",
        "{\"PayMode\":2,\"Amount\":1.0,\"ItemID\":7,\"Price\":8}",
        "{\"PayMode\":2,\"Amount\":1,\"ItemID\":7,\"Price\":8",
        // A member twice: the check would read one and a scene perhaps the other.
        "{\"PayMode\":2,\"Amount\":1,\"ItemID\":7,\"Price\":8,\"Amount\":1000000}",
        "{\"PayMode\":2,\"Amount\":1,\"ItemID\":7,\"Price\":8,\"x\":1,\"x\":2}",
        "{\"PayMode\":2,\"Amount\":1,\"ItemID\":7,\"Price\":8,\"Name\":\"\xff\"}",
    };
    for (const char* t : texts) EXPECT_FALSE(pay->PayFinish(t)) << t;
    EXPECT_TRUE(scene.results.empty());
    // Refused texts leave the purchase open, so a correct result can still complete it.
    EXPECT_EQ(UserDataMgr::GetInstance()->GetOpenPurchases().size(), 1u);
    EXPECT_TRUE(pay->PayFinish("{\"ItemID\":7,\"Price\":8,\"PayMode\":2,\"Amount\":1,\"extra\":true}"));
    // The scene reads the values that were checked, not the activity's text.
    ASSERT_EQ(scene.results.size(), 1u);
    // The text is written anew from the four checked values in a fixed order, which is why the
    // extra member is gone and the order differs from what was delivered.
    EXPECT_EQ(scene.results[0], "{\"PayMode\":2,\"Amount\":1,\"ItemID\":7,\"Price\":8}");
}

// Equal purchases are kept as separate entries. Each result closes one of them, so two are
// credited and the third finds none.
TEST_F(PaymentMgrTest, TwoIdenticalPurchasesTakeTwoResults) {
    RecordingScene scene;
    PaymentMgr* pay = PaymentMgr::GetInstance();
    pay->SetPayFinishScene(PAYFINISH_GAME, &scene);
    pay->internalPay(PAYMODE_ITEMS, 7, 1);
    pay->internalPay(PAYMODE_ITEMS, 7, 1);
    const std::string result = "{\"PayMode\":2,\"Amount\":1,\"ItemID\":7,\"Price\":8}";
    EXPECT_TRUE(pay->PayFinish(result));
    EXPECT_TRUE(pay->PayFinish(result));
    EXPECT_FALSE(pay->PayFinish(result));
    EXPECT_EQ(scene.results.size(), 2u);
}

TEST_F(PaymentMgrTest, PurchaseLogLines) {
    RecordingScene scene;
    PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_GAME, &scene);
    UserDataMgr::GetInstance()->setLevel(5);
    LogCapture logs;
    PaymentMgr::GetInstance()->internalPay(PAYMODE_COINS, 10, 0);
    std::vector<std::string> expected = {
        "internalPay", "index  = String_13",        "temp = %d coins", "name  = 24000 coins",
        "StartPay",    "PayID = " + CodeFor(1, 10), "Price = 8"};
    std::vector<std::string> seen;
    // Keeps only the expected lines, in the order they were logged. Comparing the lists then
    // proves both the order and that each line came exactly once, while other log output is
    // ignored.
    for (const std::string& line : logs.lines)
        for (const std::string& e : expected)
            if (line == e) seen.push_back(line);
    EXPECT_EQ(seen, expected);
}

// During a scene change no scene is registered: the paid result waits and reaches the next scene, once.
TEST_F(PaymentMgrTest, ResultWithoutASceneWaitsForTheNextScene) {
    // Runs once with no scene at all and once with a scene registered under PAYFINISH_NONE; a
    // pointer alone is not enough to receive a result.
    for (bool sceneWithoutMode : {false, true}) {
        DestroyManagers();
        RecordingScene scene, next;
        PaymentMgr* pay = PaymentMgr::GetInstance();
        pay->SetPayFinishScene(PAYFINISH_GAME, &scene);
        pay->internalPay(PAYMODE_ITEMS, 7, 1);
        // No scene, or a scene in no pay-finish mode.
        pay->SetPayFinishScene(PAYFINISH_NONE, sceneWithoutMode ? &scene : nullptr);
        const std::string result = "{\"PayMode\":2,\"Amount\":1,\"ItemID\":7,\"Price\":8}";
        TestBridge::Deliver(0, result);
        // The first delivery already closed the purchase although no scene has seen it, so the
        // repeat must not be stored as a second waiting result.
        TestBridge::Deliver(0, result);
        EXPECT_TRUE(scene.results.empty());
        pay->SetPayFinishScene(PAYFINISH_LOGIN, &next);
        ASSERT_EQ(next.results.size(), 1u);
        EXPECT_EQ(next.results[0], result);
        // Registering another scene after the handover shows that the waiting result was removed
        // when it was passed on.
        pay->SetPayFinishScene(PAYFINISH_GAME, &scene);
        EXPECT_TRUE(scene.results.empty());
        EXPECT_TRUE(UserDataMgr::GetInstance()->GetOpenPurchases().empty());
    }
}

// Only the first %d is replaced by the coins and %% becomes a single percent sign. Other
// conversions stay as plain text: "%s %n %d %d" with 3 becomes "%s %n 3 %d". A lone percent sign
// at the end is kept.
TEST(PaymentMgrName, CoinNameNeverReachesPrintf) {
    struct Case {
        const char* format;
        int coins;
        const char* expected;
    };
    const Case cases[] = {
        {"%d coins", 4800, "4800 coins"}, {"100%% more: %d", 7, "100% more: 7"}, {"%s %n %d %d", 3, "%s %n 3 %d"},
        {"no number", 5, "no number"},    {"trailing %", 5, "trailing %"},
    };
    for (const Case& k : cases) EXPECT_EQ(PaymentMgr::FormatCoinName(k.format, k.coins), k.expected) << k.format;
    // The 500 letters plus the number exceed the limit, and the name is cut to exactly that many
    // bytes.
    EXPECT_EQ(PaymentMgr::FormatCoinName(std::string(500, 'x') + "%d", 1).size(), PaymentMgr::kMaxNameBytes);
}

}  // namespace

namespace {

// The desktop bridge answers only when its clock is advanced, so nothing arrives until Tick passes
// the delay. An approval reaches the scene and closes the purchase. A refusal gives the scene
// nothing and leaves the purchase open.
TEST_F(ShopTest, DesktopStoreApprovesAndDeclines) {
    for (bool approve : {true, false}) {
        DestroyManagers();
        GameSettings settings;
        settings.storeApproves = approve;
        // Set after the managers are destroyed and before paying, so the request goes to this
        // bridge with this case's setting.
        AndroidEventMgr::SetBridge(std::make_unique<DesktopBridge>(settings));
        RecordingScene scene;
        PaymentMgr* pay = PaymentMgr::GetInstance();
        pay->SetPayFinishScene(PAYFINISH_GAME, &scene);
        pay->internalPay(PAYMODE_ITEMS, 5, 1);
        EXPECT_TRUE(scene.results.empty()) << "the answer comes a short time later";
        AndroidEventMgr::GetBridge()->Tick(DesktopBridge::kAnswerDelay);
        EXPECT_EQ(scene.results.size(), approve ? 1u : 0u);
        EXPECT_EQ(UserDataMgr::GetInstance()->GetOpenPurchases().size(), approve ? 0u : 1u);
    }
}

}  // namespace
