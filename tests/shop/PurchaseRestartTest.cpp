// A paid purchase survives the end of the run at any moment: it is credited once, after the restart.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "shop/PaymentMgr.h"
#include "shop/ShopFixture.h"

namespace {

// Credits coin packs as the scenes do: the amount to the player's coins, then a save.
class CreditingScene : public PayFinishScene {
public:
    void PayFinish(const std::string& text) override {
        rapidjson::Document doc;
        doc.Parse(text.c_str());
        UserDataMgr::GetInstance()->AddGold(doc["Amount"].GetInt());
        UserDataMgr::GetInstance()->save();
        ++credited;
    }
    int credited = 0;
};

class PurchaseRestartTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        UseChannel("desktop");
    }
    // The process ends without a word: no Finish, no save.
    void Kill() { DestroyManagers(); }
    const std::string answer_ = "{\"PayMode\":1,\"Amount\":24000,\"ItemID\":10,\"Price\":8}";
};

TEST_F(PurchaseRestartTest, AnAnswerAfterARestartIsCreditedOnce) {
    {
        CreditingScene scene;
        PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_GAME, &scene);
        UserDataMgr::GetInstance()->setLevel(5);
        UserDataMgr::GetInstance()->save();
        PaymentMgr::GetInstance()->internalPay(PAYMODE_COINS, 10, 0);
        PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_NONE, nullptr);
    }
    Kill();  // before the store answers
    CreditingScene scene;
    PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_LOGIN, &scene);
    EXPECT_EQ(scene.credited, 0) << "nothing is credited before the store says so";
    TestBridge::Deliver(0, answer_);
    EXPECT_EQ(scene.credited, 1);
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), 500 + 24000);
    TestBridge::Deliver(0, answer_);
    EXPECT_EQ(scene.credited, 1) << "the same answer again credits nothing";
    PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_NONE, nullptr);
    Kill();
    CreditingScene after;
    PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_GAME, &after);
    TestBridge::Deliver(0, answer_);
    EXPECT_EQ(after.credited, 0) << "nor after another restart";
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), 500 + 24000);
    PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_NONE, nullptr);
}

// The answer came while no scene could take it, and the run ended: the next run credits it when its
// first scene registers.
TEST_F(PurchaseRestartTest, APaidAnswerWaitingForASceneSurvivesTheEndOfTheRun) {
    {
        CreditingScene scene;
        PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_GAME, &scene);
        UserDataMgr::GetInstance()->setLevel(5);
        PaymentMgr::GetInstance()->internalPay(PAYMODE_COINS, 10, 0);
        PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_NONE, nullptr);  // a scene change
        TestBridge::Deliver(0, answer_);
        EXPECT_EQ(scene.credited, 0);
    }
    Kill();
    CreditingScene scene;
    PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_LOGIN, &scene);
    EXPECT_EQ(scene.credited, 1);
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), 500 + 24000);
    TestBridge::Deliver(0, answer_);
    EXPECT_EQ(scene.credited, 1);
    PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_NONE, nullptr);
}

}  // namespace
