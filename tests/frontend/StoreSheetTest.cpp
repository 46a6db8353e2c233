// The desktop's stand-in store asking before it charges: the leave dialog's gift bought through the sheet.
#include "frontend/StoreSheet.h"

#include <gtest/gtest.h>

#include "base/DesktopBridge.h"
#include "economy/UserDataMgr.h"
#include "engine/scene/LabelTTF.h"
#include "frontend/DialogLayer.h"
#include "frontend/FrontFixture.h"
#include "frontend/LoginScene.h"
#include "support/LayoutCheck.h"

namespace {

// Wires the desktop store to the sheet, so a purchase waits for the player's answer. Two clocks
// matter here: the scene's frames, and the store's own time, which the tests move on through
// StoreTime.
class StoreSheetTest : public FrontFixture {
protected:
    // A location select whose store asks, as in a window.
    LoginScene* OpenAsking() {
        // The settings are handed to the bridge when it is built, so storeAsks has to be set
        // before that.
        GameSettings settings;
        settings.storeAsks = true;
        auto bridge = std::make_unique<DesktopBridge>(settings);
        bridge->SetPurchaseAsker([](const std::string& product, int price, std::function<void(bool)> answer) {
            StoreSheet::Ask(product, price, std::move(answer));
        });
        AndroidEventMgr::SetBridge(std::move(bridge));
        UserDataMgr* user = UserDataMgr::GetInstance();
        // Records a player of level 1 whose sign-in reward was last taken at kNoon, before
        // LoginScene is created and can read the record.
        user->setLevel(1);
        user->setDailySignInCount(1);
        user->setLastGetSignInRewardTime(static_cast<unsigned>(kNoon));
        auto scene = LoginScene::create();
        RunScene(scene.get());
        return scene.get();
    }
    // Looks the sheet up afresh on every call and gives null once it has left the scene, so a test
    // can ask whether it is still open.
    StoreSheet* Sheet() const { return dynamic_cast<StoreSheet*>(scene_->getChildByName("StoreSheet")); }
    static void StoreTime(float seconds) { AndroidEventMgr::GetBridge()->Tick(seconds); }
};

TEST_F(StoreSheetTest, TheLeaveDialogsGiftIsChargedOnlyAfterBuy) {
    LoginScene* scene = OpenAsking();
    UserDataMgr* user = UserDataMgr::GetInstance();
    const int coins = user->getGold();
    BackKey();
    TapNode(scene->getDialogLayer()->getGetBtn());
    StoreSheet* sheet = Sheet();
    ASSERT_TRUE(sheet) << "the store asks first";
    EXPECT_EQ(sheet->getQuestionLabel()->getString(), "Buy VIP Gift Pack for $19?");
    LayoutCheck check(scene_.get(), sheet);
    EXPECT_EQ(check.Faults(), "") << check.Listing();
    // Store time passing alone must not settle the purchase while the question is unanswered.
    StoreTime(5);
    EXPECT_EQ(user->getGold(), coins) << "nothing is credited while the sheet is open";

    // Touches elsewhere stay on the sheet.
    Tap(60, 60);
    ASSERT_EQ(Sheet(), sheet);
    TapNode(sheet->getBuyButton());
    EXPECT_EQ(Sheet(), nullptr);
    // The answer is given, but the store still takes kAnswerDelay to deliver, so the coins are
    // checked after that time has passed.
    StoreTime(DesktopBridge::kAnswerDelay);
    EXPECT_EQ(user->getGold(), coins + 125000);
    EXPECT_EQ(user->getPayTimes(), 1);
    // A finished purchase must also leave the list of open ones, or it would still count as
    // waiting.
    EXPECT_TRUE(user->GetOpenPurchases().empty());
}

TEST_F(StoreSheetTest, CancelAnswersAsADeclinedPurchase) {
    LoginScene* scene = OpenAsking();
    UserDataMgr* user = UserDataMgr::GetInstance();
    const int coins = user->getGold();
    BackKey();
    TapNode(scene->getDialogLayer()->getGetBtn());
    ASSERT_TRUE(Sheet());
    TapNode(Sheet()->getCancelButton());
    EXPECT_EQ(Sheet(), nullptr);
    // Gives the store ample time to deliver, so unchanged coins mean a refusal and not an answer
    // still on its way.
    StoreTime(5);
    EXPECT_EQ(user->getGold(), coins);
    EXPECT_EQ(user->getPayTimes(), 0);
}

TEST_F(StoreSheetTest, ASheetWhoseSceneGoesAwayAnswersCancel) {
    RunPlainScene();
    int answers = 0;
    // Starts as true so that the false checked below can come only from the callback. The counter
    // shows that the callback ran exactly once.
    bool bought = true;
    StoreSheet::Ask("Starter Pack", 19, [&](bool buy) {
        ++answers;
        bought = buy;
    });
    ASSERT_TRUE(Sheet());
    EXPECT_EQ(Sheet()->getQuestionLabel()->getString(), "Buy Starter Pack for $19?");
    scene_->removeAllChildren();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(bought);
    // An empty product name is worded as "this".
    EXPECT_EQ(StoreSheet::Question("", 8), "Buy this for $8?");
}

// Digits are grouped in threes in both product and price: 1250000 becomes 1,250,000 and 1500
// becomes $1,500. A short number such as 500 and one already grouped, such as 75,000, stay as they
// are.
TEST_F(StoreSheetTest, TheQuestionWritesCountsAsTheShopDoes) {
    const struct {
        const char* product;
        int price;
        const char* question;
    } cases[] = {
        {"10000 coins", 4, "Buy 10,000 coins for $4?"},
        {"1250000 coins", 19, "Buy 1,250,000 coins for $19?"},
        {"Pack of 500 coins", 2, "Buy Pack of 500 coins for $2?"},
        {"75,000 coins", 30, "Buy 75,000 coins for $30?"},
        {"Whale Pack", 1500, "Buy Whale Pack for $1,500?"},
    };
    for (const auto& c : cases) EXPECT_EQ(StoreSheet::Question(c.product, c.price), c.question) << c.product;
}

}  // namespace
