/*
 * Checks the traffic between the game and its host platform in both directions. Outgoing calls
 * pass through the AndroidEventMgr singleton to whichever bridge SetBridge installed, and incoming
 * messages come back out of the manager as observer events. The first fixture uses a recording
 * bridge and a fake audio engine to examine the manager, while the second mostly drives
 * DesktopBridge directly and moves its clock by hand with Tick. Bridge and manager are global
 * state, so tests using them set the bridge before the manager is created and destroy the manager
 * before clearing the bridge.
 */
#include "base/AndroidEventMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FakeAudioEngine.h"
#include "base/DesktopBridge.h"
#include "base/Observer.h"
#include "base/PersonalAudioEngine.h"
#include "base/TestBridge.h"
#include "support/LogCapture.h"

namespace {

// Flattens each event to "name:number:text", so message 2 with empty text is recorded as
// "AndroidEventMgr:2:".
struct Listener : Observer {
    std::vector<std::string> heard;
    ~Listener() override { UnRegediterAllNotifier(); }
    void MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) override {
        heard.push_back(name + ":" + std::to_string(event) + ":" + text);
    }
};

struct BridgeTest : ::testing::Test {
    FakeAudioEngine* fake = nullptr;
    // Borrowed pointer: SetUp moves ownership into SetBridge, so tests must neither delete it nor
    // use it once TearDown has passed in null.
    TestBridge* bridge = nullptr;
    Listener listener;
    void SetUp() override {
        fake = FakeAudioEngine::install();
        auto b = std::make_unique<TestBridge>();
        // Taken before the move, because b is null afterwards.
        bridge = b.get();
        AndroidEventMgr::SetBridge(std::move(b));
        listener.RegediterNotifier(AndroidEventMgr::GetInstance());
    }
    // The listener lets go before the manager is destroyed, and the bridge goes after the manager
    // that uses it. In the quit test the manager is already gone by now, so these calls also have
    // to work without one.
    void TearDown() override {
        listener.UnRegediterAllNotifier();
        AndroidEventMgr::DestroyInstance();
        PersonalAudioEngine::DestroyInstance();
        AndroidEventMgr::SetBridge(nullptr);
        // The quit test's handler captures locals by reference, so leaving it installed would let
        // a later test call into a dead stack frame.
        AndroidEventMgr::SetQuitHandler(nullptr);
    }
};

TEST_F(BridgeTest, ManagerNamesItselfAndForwardsToTheBridge) {
    AndroidEventMgr* mgr = AndroidEventMgr::GetInstance();
    EXPECT_EQ(mgr->GetName(), "AndroidEventMgr");
    mgr->SendMessageToJava(TO_ANDROID_SERVICE, "");
    mgr->OnQ7_Event("OpenShopUI", 1);
    bridge->channel = "orumm";
    bridge->sim = 2;
    EXPECT_EQ(mgr->GetChannelID(), "orumm");
    EXPECT_EQ(mgr->GetCN_SimServiceType(), 2);
    EXPECT_EQ(bridge->sent, (std::vector<std::pair<int, std::string>>{{2, ""}}));
    EXPECT_EQ(bridge->events, (std::vector<std::pair<std::string, int>>{{"OpenShopUI", 1}}));
}

TEST_F(BridgeTest, ActivityMessagesAreRaisedUnchanged) {
    TestBridge::Deliver(0, R"({"PayMode":1})");
    TestBridge::Deliver(2, "");
    TestBridge::Deliver(3, "x");
    // A number that no other test uses must still come through with its text intact.
    TestBridge::Deliver(42, "other");
    EXPECT_EQ(listener.heard, (std::vector<std::string>{R"(AndroidEventMgr:0:{"PayMode":1})", "AndroidEventMgr:2:",
                                                        "AndroidEventMgr:3:x", "AndroidEventMgr:42:other"}));
}

TEST_F(BridgeTest, QuitRaisesItsEventBeforeTheQuitHandler) {
    std::vector<std::string> order;
    struct QuitListener : Observer {
        std::vector<std::string>* order;
        void MyOnEvnet(const std::string&, uint32_t e, const std::string&) override {
            order->push_back("event " + std::to_string(e));
        }
    } quitListener;
    // Set before registering, since MyOnEvnet dereferences this pointer and it has no initial
    // value.
    quitListener.order = &order;
    quitListener.RegediterNotifier(AndroidEventMgr::GetInstance());
    AndroidEventMgr::SetQuitHandler([&] {
        order.push_back("finish");
        // Finish destroys the manager, as the delegate's does.
        AndroidEventMgr::DestroyInstance();
    });
    TestBridge::Deliver(5, "");
    EXPECT_EQ(order, (std::vector<std::string>{"event 5", "finish"}));
    // Asked through HasInstance because GetInstance would create a new manager and hide the
    // result.
    EXPECT_FALSE(AndroidEventMgr::HasInstance());
    // A late message does not revive the manager.
    LogCapture log;
    TestBridge::Deliver(2, "");
    EXPECT_FALSE(AndroidEventMgr::HasInstance());
    EXPECT_TRUE(log.contains("message 2 after shutdown ignored"));
}

TEST_F(BridgeTest, SoundMessageSetsBothVolumes) {
    // Only the exact text "1" turns sound on: empty text, words and a leading space all give 0.
    // The second "1" follows two off values, which shows that off is not permanent.
    const std::pair<const char*, float> cases[] = {{"0", 0.0f},  {"1", 1.0f}, {"", 0.0f},
                                                   {"on", 0.0f}, {"1", 1.0f}, {" 1", 0.0f}};
    for (auto [text, volume] : cases) {
        TestBridge::Deliver(6, text);
        EXPECT_EQ(fake->musicVolume, volume) << text;
        EXPECT_EQ(fake->effectsVolume, volume) << text;
        EXPECT_EQ(listener.heard.back(), std::string("AndroidEventMgr:6:") + text);
    }
    TestBridge::Deliver(6, "0");
    EXPECT_FALSE(PersonalAudioEngine::GetInstance()->GetMusicVolumeOnState());
    EXPECT_FALSE(PersonalAudioEngine::GetInstance()->GetSoundVolumeOnState());
}

// Does not use the fixture, whose SetUp would already have created a manager with a working
// activity. The flag has to be cleared before GetInstance, and the log capture started before it
// too, because the message is written during creation.
TEST(AndroidEventMgrActivityTest, MissingActivityIsLogged) {
    auto b = std::make_unique<TestBridge>();
    b->hasActivity = false;
    AndroidEventMgr::SetBridge(std::move(b));
    LogCapture log;
    ASSERT_NE(AndroidEventMgr::GetInstance(), nullptr);
    EXPECT_TRUE(log.contains("no mActivity"));
    AndroidEventMgr::DestroyInstance();
    AndroidEventMgr::SetBridge(nullptr);
}

// The desktop bridge.

struct DesktopBridgeTest : ::testing::Test {
    std::vector<std::pair<int, std::string>> delivered;
    DesktopBridge make(GameSettings settings = {}) {
        return DesktopBridge(settings, [this](int t, const std::string& s) { delivered.emplace_back(t, s); });
    }
    // ItemName and PayID are in the request but not in the answer, which repeats only PayMode,
    // Amount, ItemID and Price.
    static constexpr const char* kPurchase =
        R"({"PayMode":1,"Amount":24000,"ItemID":10,"ItemName":"24000 gold","PayID":"30000828","Price":8})";
};

TEST_F(DesktopBridgeTest, ChannelAndSimComeFromTheSettings) {
    LogCapture log;
    DesktopBridge defaults = make();
    EXPECT_EQ(defaults.GetChannelID(), "desktop");
    EXPECT_TRUE(log.contains("id = desktop"));
    EXPECT_EQ(defaults.GetCN_SimServiceType(), 4);
    EXPECT_TRUE(defaults.InitActivityObj());
    GameSettings s;
    s.channel = "Q7_Play_Terminal";
    s.sim = 2;
    DesktopBridge set = make(s);
    EXPECT_EQ(set.GetChannelID(), "Q7_Play_Terminal");
    EXPECT_EQ(set.GetCN_SimServiceType(), 2);
    // An empty channel is reported as the four-letter text "null", not as an empty string.
    s.channel = "";
    DesktopBridge none = make(s);
    EXPECT_EQ(none.GetChannelID(), "null");
    EXPECT_TRUE(log.contains("cant find ChannelID"));
}

TEST_F(DesktopBridgeTest, AnalyticsGoToTheLog) {
    LogCapture log;
    DesktopBridge b = make();
    b.OnQ7_Event("QQQ_LvUp", 7);
    EXPECT_TRUE(log.contains("event id = QQQ_LvUp"));
}

TEST_F(DesktopBridgeTest, ApprovedPurchaseIsAnsweredHalfASecondLater) {
    DesktopBridge b = make();
    b.SendMessageToJava(TO_ANDROID_PAY, kPurchase);
    EXPECT_TRUE(delivered.empty());
    // 29 frames of 1/60 s make about 0.483 s, just short of the half second; the 30th frame below
    // reaches it.
    for (int frame = 0; frame < 29; ++frame) b.Tick(1.0f / 60);
    EXPECT_TRUE(delivered.empty());
    b.Tick(1.0f / 60);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].first, 0);
    EXPECT_EQ(delivered[0].second, R"({"PayMode":1,"Amount":24000,"ItemID":10,"Price":8})");
    // A further second brings no second delivery, so an answer is used up once sent.
    b.Tick(1.0f);
    EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(DesktopBridgeTest, DeclinedOrUnreadablePurchasesAreNeverAnswered) {
    GameSettings decline;
    decline.storeApproves = false;
    // After the declined case come text that is not JSON, an Amount given as a string, a missing
    // Amount, and valid JSON that is an array instead of an object.
    const std::pair<GameSettings, const char*> cases[] = {
        {decline, kPurchase},
        {GameSettings{}, "not json"},
        {GameSettings{}, R"({"PayMode":1,"Amount":"24000","ItemID":10,"Price":8})"},
        {GameSettings{}, R"({"PayMode":1,"ItemID":10,"Price":8})"},
        {GameSettings{}, R"([1,2,3])"},
    };
    for (const auto& [settings, text] : cases) {
        LogCapture log;
        DesktopBridge b = make(settings);
        b.SendMessageToJava(TO_ANDROID_PAY, text);
        b.Tick(5.0f);
        EXPECT_TRUE(delivered.empty()) << text;
        // Nothing may stay queued either, or a later Tick could still deliver it.
        EXPECT_EQ(b.pendingAnswers(), 0u);
        EXPECT_TRUE(log.contains(settings.storeApproves ? "unreadable purchase" : "purchase of item 10 declined"))
            << text;
    }
}

TEST_F(DesktopBridgeTest, AnAskingStoreChargesOnlyWhenThePlayerSaysBuy) {
    GameSettings asks;
    asks.storeAsks = true;
    struct Question {
        std::string product;
        int price;
        std::function<void(bool)> answer;
    };
    std::vector<Question> asked;
    // Stores the callback instead of calling it, so the test decides when the player answers.
    auto asker = [&](const std::string& product, int price, std::function<void(bool)> answer) {
        asked.push_back({product, price, std::move(answer)});
    };
    for (bool buy : {true, false}) {
        LogCapture log;
        // Both lists outlive the loop's bridge, so the first round's results must not count in the
        // second.
        delivered.clear();
        asked.clear();
        DesktopBridge b = make(asks);
        b.SetPurchaseAsker(asker);
        b.SendMessageToJava(TO_ANDROID_PAY, kPurchase);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].product, "24000 gold");
        EXPECT_EQ(asked[0].price, 8);
        // Time passing with the question open must not start or finish a charge.
        b.Tick(5.0f);
        EXPECT_TRUE(delivered.empty()) << "nothing is charged while the sheet is open";
        asked[0].answer(buy);
        b.Tick(DesktopBridge::kAnswerDelay);
        EXPECT_EQ(delivered.size(), buy ? 1u : 0u);
        if (buy) {
            EXPECT_EQ(delivered[0].second, R"({"PayMode":1,"Amount":24000,"ItemID":10,"Price":8})");
        }
        EXPECT_TRUE(
            log.contains(buy ? "purchase of item 10 approved" : "purchase of item 10 cancelled by the player"));
    }
    // An answer after the bridge is gone changes nothing.
    {
        auto b = std::make_unique<DesktopBridge>(
            asks, [this](int t, const std::string& s) { delivered.emplace_back(t, s); });
        b->SetPurchaseAsker(asker);
        asked.clear();
        b->SendMessageToJava(TO_ANDROID_PAY, kPurchase);
        // The stored callback now outlives its bridge, so calling it below must not touch the
        // destroyed object.
        b.reset();
        ASSERT_EQ(asked.size(), 1u);
        asked[0].answer(true);
    }
    // Told how to answer, the store does not ask.
    GameSettings scripted;
    DesktopBridge b = make(scripted);
    asked.clear();
    // An asker is installed but must stay unused, because storeAsks is off by default and the
    // default settings approve the purchase.
    b.SetPurchaseAsker(asker);
    delivered.clear();
    b.SendMessageToJava(TO_ANDROID_PAY, kPurchase);
    b.Tick(DesktopBridge::kAnswerDelay);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(DesktopBridgeTest, AnswerReachesObserversThroughTheNativeEntry) {
    FakeAudioEngine::install();
    // Built without a delivery callback, so the answer travels through the manager to its
    // observers and the fixture's list is not involved.
    auto owned = std::make_unique<DesktopBridge>(GameSettings{});
    DesktopBridge* b = owned.get();
    AndroidEventMgr::SetBridge(std::move(owned));
    Listener listener;
    listener.RegediterNotifier(AndroidEventMgr::GetInstance());
    AndroidEventMgr::GetInstance()->SendMessageToJava(TO_ANDROID_PAY, kPurchase);
    b->Tick(DesktopBridge::kAnswerDelay);
    EXPECT_EQ(
        listener.heard,
        (std::vector<std::string>{R"(AndroidEventMgr:0:{"PayMode":1,"Amount":24000,"ItemID":10,"Price":8})"}));
    listener.UnRegediterAllNotifier();
    AndroidEventMgr::DestroyInstance();
    AndroidEventMgr::SetBridge(nullptr);
}

TEST_F(DesktopBridgeTest, ExitMessageRunsTheExitHandler) {
    DesktopBridge b = make();
    int exits = 0;
    b.SetExitHandler([&] { ++exits; });
    b.SendMessageToJava(TO_ANDROID_EXIT, "");
    // A different message type must leave the exit count at 1.
    b.SendMessageToJava(TO_ANDROID_SERVICE, "");
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(delivered.empty());
}

}  // namespace
