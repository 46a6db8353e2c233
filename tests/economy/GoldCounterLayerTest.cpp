/*
 * Checks the coin counter through its getters and its child list: what a catch adds to the count,
 * the coin and jump label it sends out, and the big-win announcement with its amount and coin
 * shower. The tests call the layer, step the Director by whole frames and compare positions,
 * scales and texts at set times. Coins and jump labels in flight are found by type among the
 * layer's children. Several tests send more than one catch through one layer, so they step 3.2 s
 * to clear the first before the next. The last test needs no engine and checks the comma
 * formatting alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>
#include <vector>

#include "CounterFixture.h"
#include "economy/GoldCounterLayer.h"
#include "engine/action/Animate.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"

using eng::Vec2;

namespace {

class GoldCounterLayerTest : public CounterFixture {
protected:
    // Flying coins are the layer's sprites.
    std::vector<eng::Sprite*> Coins() const {
        std::vector<eng::Sprite*> out;
        // Child order is kept; the ten-coin test matches sprites to its replayed positions by
        // index.
        for (const auto& child : layer_->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child.get())) out.push_back(s);
        return out;
    }
    // Jump labels in flight: atlas labels other than the counter.
    std::vector<eng::LabelAtlas*> JumpLabels() const {
        std::vector<eng::LabelAtlas*> out;
        for (const auto& child : layer_->getChildren())
            if (auto* l = dynamic_cast<eng::LabelAtlas*>(child.get()); l && l != layer_->getScoreLabel())
                out.push_back(l);
        return out;
    }
    eng::Size Visible() const { return eng::Director::getInstance()->getVisibleSize(); }
};

TEST_F(GoldCounterLayerTest, CreationBuildsTheCounterAndAHiddenPausedBigWin) {
    ASSERT_NE(layer_, nullptr);
    eng::LabelAtlas* label = layer_->getScoreLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "0");  // until the scene sets the real count
    EXPECT_EQ(layer_->getPlayerGold(), 100);
    EXPECT_EQ(label->getItemWidth(), 23);
    EXPECT_EQ(label->getItemHeight(), 28);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getPosition(), Vec2(Visible().width / 2 - 215, 15));
    EXPECT_FLOAT_EQ(label->getScale(), 0.95f);

    eng::Armature* armature = layer_->getBigWinArmature();
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getArmatureName(), "Bonus_Start2");
    EXPECT_EQ(layer_->getBigWinNode(), armature);
    EXPECT_EQ(armature->getPosition(), Vec2(Visible().width / 2, Visible().height / 2));
    // No frame has been stepped yet, so the hidden and paused state must already hold once the
    // layer has been added.
    EXPECT_FALSE(armature->isVisible());
    EXPECT_TRUE(armature->isPaused());  // paused once the layer's entrance finished
    EXPECT_TRUE(armature->getAnimation()->hasMovementEventListener("dbe_gcl_ev01"));

    eng::LabelBMFont* amount = layer_->getBigWinLabel();
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getParent(), armature);
    EXPECT_EQ(amount->getString(), "5,000,000");
    EXPECT_EQ(amount->getPosition(), Vec2(0, 49));
    for (const eng::BoneData& bone : armature->getArmatureData()->bones)
        EXPECT_LT(bone.z, amount->getLocalZOrder()) << "the amount must draw over bone " << bone.name;

    eng::ParticleSystem* shower = layer_->getCoinShower();
    ASSERT_NE(shower, nullptr);
    EXPECT_EQ(shower->getParent(), armature);
    EXPECT_FLOAT_EQ(shower->getGlobalZOrder(), 0);  // in the scene's order, under dialogs
    EXPECT_FALSE(shower->isActive());

    EXPECT_EQ(layer_->getSpareJumpLabelCount(), 20u);
    EXPECT_FALSE(layer_->isShowingBigWin());
    EXPECT_TRUE(Coins().empty());
}

TEST_F(GoldCounterLayerTest, SetPlayerGoldShowsThePlainDecimalCount) {
    // A negative count is neither clamped nor marked in another way: -20 must read back as -20 and
    // show as "-20".
    for (int count : {0, 7, 1234567, -20}) {
        layer_->SetPlayerGold(count);
        EXPECT_EQ(layer_->getPlayerGold(), count);
        EXPECT_EQ(layer_->getScoreLabel()->getString(), std::to_string(count));
    }
}

TEST_F(GoldCounterLayerTest, SetNumberFliesOneCoinScaledByTheAmount) {
    struct Case {
        int amount;
        float scale;
    };
    // The amounts sit on both sides of each step: 39 still gives 1.0 and 40 gives 1.2, 74 still
    // gives 1.2 and 75 gives 1.5. At 5000 the scale is still 1.5.
    for (Case c :
         {Case{1, 1.0f}, Case{39, 1.0f}, Case{40, 1.2f}, Case{74, 1.2f}, Case{75, 1.5f}, Case{5000, 1.5f}}) {
        SCOPED_TRACE(c.amount);
        layer_->SetPlayerGold(1000);
        // The start differs from case to case (39 gives x = 339, 40 gives 340, 5000 gives 300), so
        // a catch position left over from the case before cannot pass.
        const Vec2 from(300 + c.amount % 100, 400);
        layer_->setNumber(c.amount, from, 10);
        auto coins = Coins();
        ASSERT_EQ(coins.size(), 1u);
        EXPECT_FLOAT_EQ(coins[0]->getScale(), c.scale);
        EXPECT_FLOAT_EQ(coins[0]->getGlobalZOrder(), 0);
        EXPECT_EQ(coins[0]->getPosition(), from);
        EXPECT_EQ(JumpLabels().size(), 1u);
        EXPECT_EQ(JumpLabels()[0]->getString(), ":" + std::to_string(c.amount));
        // The layer remembers this place because coins sent during a big win start from it.
        EXPECT_EQ(layer_->getLastCatchPosition(), from);
        EXPECT_EQ(layer_->getPlayerGold(), 1000 + c.amount);
        EXPECT_EQ(layer_->getScoreLabel()->getString(), std::to_string(1000 + c.amount));
        // Outlasts both the coin, which is gone soon after 1.6 s, and the jump label, which
        // returns at 3.1 s. Without the wait the next case would find two coins.
        Step(3.2f);  // coin and label are gone
        EXPECT_TRUE(Coins().empty());
        EXPECT_TRUE(JumpLabels().empty());
    }
}

TEST_F(GoldCounterLayerTest, NegativeAmountsOnlyChangeTheCountAndZeroDoesNothing) {
    layer_->SetPlayerGold(500);
    // This catch sets a known last position and brings the count to 510, so the -50 must leave
    // (100, 100) alone and end at 460.
    layer_->setNumber(10, Vec2(100, 100));
    Step(3.2f);
    layer_->setNumber(-50, Vec2(700, 300));
    EXPECT_TRUE(Coins().empty());
    EXPECT_TRUE(JumpLabels().empty());
    EXPECT_EQ(layer_->getSpareJumpLabelCount(), 20u);
    EXPECT_EQ(layer_->getLastCatchPosition(), Vec2(100, 100));
    EXPECT_EQ(layer_->getScoreLabel()->getString(), "460");

    layer_->setNumber(0, Vec2(700, 300));
    EXPECT_TRUE(Coins().empty());
    EXPECT_EQ(layer_->getPlayerGold(), 460);
}

TEST_F(GoldCounterLayerTest, TheCoinTurnsAndBouncesThenFliesIntoTheCounter) {
    // The entry must be absent at first, or finding it later would not show that the catch
    // registered it.
    ASSERT_EQ(eng::AnimationCache::getInstance()->getAnimation("CoinAnimation"), nullptr);
    const Vec2 from(800, 420);
    layer_->setNumber(20, from);
    // Without the cannon layer the counter registers the coin's turn itself, where the cannon layer finds it.
    eng::Animation* turn = eng::AnimationCache::getInstance()->getAnimation("CoinAnimation");
    ASSERT_NE(turn, nullptr);
    ASSERT_EQ(turn->getFrames().size(), 4u);
    EXPECT_EQ(turn->getFrames()[0]->getSpriteFrame(),
              eng::SpriteFrameCache::getInstance()->findSpriteFrame("ef_c_0001.png"));
    EXPECT_EQ(turn->getFrames()[3]->getSpriteFrame(),
              eng::SpriteFrameCache::getInstance()->findSpriteFrame("ef_c_0004.png"));
    EXPECT_FLOAT_EQ(turn->getDelayPerUnit(), 0.05f);

    // Keeps a reference of its own, because the layer lets go of the coin on arrival and the last
    // checks still read it.
    eng::RefPtr<eng::Sprite> coin = Coins().at(0);
    Step(0.6f);  // the bounce to the start and the pause
    EXPECT_NEAR(coin->getPosition().x, from.x, 0.5f);
    EXPECT_NEAR(coin->getPosition().y, from.y, 0.5f);
    // One turn is 4 * 0.05 = 0.2 s, so three turns fit into these 0.6 s; a coin that had turned
    // once and stayed on its last frame would fail here.
    EXPECT_NE(coin->getSpriteFrame(), eng::SpriteFrameCache::getInstance()->findSpriteFrame("ef_c_0004.png"))
        << "the coin should be turning";
    // The flight runs from 0.6 s to 1.6 s, so 1.1 s is its middle, t = 0.5.
    Step(0.5f);  // half way the curve still runs high above the straight line to the counter
    const Vec2 label = layer_->getScoreLabel()->getPosition();
    // Cubic Bezier at t = 0.5 with control points (start, the raised middle point) ending on the counter.
    const Vec2 raised(from.x + (label.x + 150 - from.x) * 0.5f, from.y + (label.y + 250 - from.y) * 0.5f + 200);
    // At t = 0.5 the four Bezier weights are 1/8, 3/8, 3/8 and 1/8. The first control point is the
    // start itself, so the start weighs 1/8 + 3/8 = 0.5. For y this is 210 + 203.4 + 1.9 = 415.3,
    // well over the straight line's 217.5.
    EXPECT_NEAR(coin->getPosition().x, 0.5f * from.x + 0.375f * raised.x + 0.125f * label.x, 1.0f);
    EXPECT_NEAR(coin->getPosition().y, 0.5f * from.y + 0.375f * raised.y + 0.125f * label.y, 1.0f);
    EXPECT_GT(coin->getPosition().y, (from.y + label.y) / 2 + 150);
    // 36 + 30 + 29 = 95 frames are 1.583 s, and the two frames after that reach 1.617 s. The
    // checks lie on either side of the arrival and do not depend on how the summed frame times
    // round at 1.6 s exactly.
    Frames(29);  // just before 1.6 s
    ASSERT_NE(coin->getParent(), nullptr);
    EXPECT_NEAR(coin->getPosition().x, label.x, 40);
    EXPECT_NEAR(coin->getPosition().y, label.y, 40);
    Frames(2);
    EXPECT_EQ(coin->getParent(), nullptr);
    EXPECT_EQ(coin->getNumberOfRunningActions(), 0u);
}

TEST_F(GoldCounterLayerTest, AnAnimationMadeByTheCannonLayerIsUsedAsItIs) {
    auto frame = eng::SpriteFrameCache::getInstance()->findSpriteFrame("ef_c_0002.png");
    ASSERT_NE(frame, nullptr);
    eng::RefPtr<eng::Animation> own = eng::Animation::createWithSpriteFrames({frame}, 0.05f);
    eng::AnimationCache::getInstance()->addAnimation(own.get(), "CoinAnimation");
    layer_->setNumber(20, Vec2(500, 500));
    // Compares pointers, so a new animation put in its place would fail even if it had the same
    // frames.
    EXPECT_EQ(eng::AnimationCache::getInstance()->getAnimation("CoinAnimation"), own.get());
}

TEST_F(GoldCounterLayerTest, TheJumpLabelRisesFromTheCounterAndReturnsAfterThreePointOneSeconds) {
    layer_->SetPlayerGold(12345);
    layer_->setNumber(60, Vec2(400, 300));
    ASSERT_EQ(JumpLabels().size(), 1u);
    eng::LabelAtlas* jump = JumpLabels()[0];
    eng::LabelAtlas* counter = layer_->getScoreLabel();
    // The counter is anchored at its middle, so taking off half its width gives its left edge,
    // where the jump label's own left edge starts. 12345 and 12405 both have five digits, so the
    // width does not depend on whether it was read before or after the catch.
    const Vec2 start(counter->getPositionX() - counter->getContentSize().width * 0.5f, counter->getPositionY());
    EXPECT_EQ(jump->getPosition(), start);
    EXPECT_EQ(jump->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_FLOAT_EQ(jump->getGlobalZOrder(), 0);
    EXPECT_EQ(jump->getOpacity(), 0);
    // A label in flight is out of the pool, so the spare ones and those flying add up to 20. The
    // frames below lie on either side of its return.
    EXPECT_EQ(layer_->getSpareJumpLabelCount(), 19u);

    // The label waits unseen at the counter for its first 1.1 s; a second later it is opaque and
    // 50 higher.
    Step(1.1f);
    EXPECT_EQ(jump->getOpacity(), 0);
    Step(1.0f);
    EXPECT_EQ(jump->getOpacity(), 255);
    EXPECT_NEAR(jump->getPositionY(), start.y + 50, 0.01f);
    Frames(59);  // 3.083 s
    EXPECT_EQ(layer_->getSpareJumpLabelCount(), 19u);
    Frames(2);  // 3.117 s
    EXPECT_EQ(layer_->getSpareJumpLabelCount(), 20u);
    EXPECT_TRUE(JumpLabels().empty());
}

TEST_F(GoldCounterLayerTest, CatchesThatComeTogetherShareOneLabelSoLabelsNeverPileUp) {
    int sum = 0;
    for (int i = 0; i < 20; ++i) {
        layer_->setNumber(10 + i, Vec2(200 + 10 * i, 300));
        // 10 to 29 add up to 390, so the one label must read ":390", and ":489" after the 99 joins
        // it.
        sum += 10 + i;
    }
    ASSERT_EQ(JumpLabels().size(), 1u);
    EXPECT_EQ(JumpLabels()[0]->getString(), ":" + std::to_string(sum));
    EXPECT_EQ(Coins().size(), 20u) << "every catch still flies its coin";
    Frames(65);  // 1.08 s: still waiting to rise, a further catch joins it
    layer_->setNumber(99, Vec2(600, 300));
    ASSERT_EQ(JumpLabels().size(), 1u);
    EXPECT_EQ(JumpLabels()[0]->getString(), ":" + std::to_string(sum + 99));

    // Once it rises, the next catch gets a label of its own, which starts while the first is well above.
    Frames(2);
    // Now 67 frames, 1.117 s, have passed since the first label appeared. Its wait of 1.1 s is
    // over, so its text is fixed and the 7 cannot join.
    layer_->setNumber(7, Vec2(600, 300));
    auto labels = JumpLabels();
    ASSERT_EQ(labels.size(), 2u);
    // The second label is then 1.167 s old and has barely begun to rise, while the first is 2.283
    // s old. Their gap must be more than one label's height.
    Frames(70);
    labels = JumpLabels();
    ASSERT_EQ(labels.size(), 2u);
    const float apart = std::abs(labels[0]->getPositionY() - labels[1]->getPositionY());
    EXPECT_GT(apart, labels[0]->getContentSize().height) << "never on top of each other";
    Step(4.0f);
    EXPECT_TRUE(JumpLabels().empty());
    EXPECT_EQ(layer_->getSpareJumpLabelCount(), 20u);
}

TEST_F(GoldCounterLayerTest, TenCoinsWalkRandomlyFromTheCatchWithAFixedDrawOrder) {
    const Vec2 from(500, 300);
    // lrand48 has a single state for the whole process, so a draw made elsewhere between the
    // seeding and the end of the call would shift every position below.
    srand48(2024);
    layer_->SetPlayerGold(100);
    layer_->setNumberWithCycleSprite(800, from);
    // Takes the number that follows the walk. It equals the replay's next number only if both drew
    // equally often, here 1 + 10 * 5 = 51 times.
    const long afterCall = lrand48();

    // Replay the generator: one draw spent, then per coin x step, x sign, y step, y sign, scale.
    srand48(2024);
    lrand48();
    std::vector<Vec2> expected;
    std::vector<float> scales;
    Vec2 p = from;
    for (int i = 0; i < 10; ++i) {
        long d[5];
        for (long& v : d) v = lrand48();
        // A step is 10 to 55 in fives: a draw ending in 7 gives 7 * 5 + 10 = 45, turned negative
        // when the draw after it is odd.
        float dx = static_cast<float>(d[0] % 10 * 5 + 10) * (d[1] % 2 ? -1 : 1);
        float dy = static_cast<float>(d[2] % 10 * 5 + 10) * (d[3] % 2 ? -1 : 1);
        // Each coin steps from the one before it and not from the catch, so the tenth may lie up
        // to 10 * 55 = 550 away on either axis.
        p = Vec2(p.x + dx, p.y + dy);
        expected.push_back(p);
        // The remainder plus 5 runs from 5 to 12, which gives scales from 0.5 to 1.2.
        scales.push_back(static_cast<float>(d[4] % 8 + 5) * 0.1f);
    }
    EXPECT_EQ(afterCall, lrand48()) << "the walk takes exactly 51 draws";

    auto coins = Coins();
    ASSERT_EQ(coins.size(), 10u);
    for (size_t i = 0; i < coins.size(); ++i) {
        SCOPED_TRACE(i);
        // Exact comparison works because the start and all steps are small whole numbers, which
        // float holds without rounding.
        EXPECT_EQ(coins[i]->getPosition(), expected[i]);
        EXPECT_FLOAT_EQ(coins[i]->getScale(), scales[i]);
        EXPECT_GE(coins[i]->getScale(), 0.5f - 1e-6f);
        EXPECT_LE(coins[i]->getScale(), 1.2f + 1e-6f);
    }
    EXPECT_EQ(JumpLabels().size(), 1u);
    EXPECT_EQ(JumpLabels()[0]->getString(), ":800");
    EXPECT_EQ(layer_->getPlayerGold(), 900);
}

TEST_F(GoldCounterLayerTest, TheSameSeedScattersTheSameCoins) {
    auto scatter = [&] {
        srand48(99);
        layer_->setNumberWithCycleSprite(50, Vec2(600, 320));
        std::vector<Vec2> out;
        for (auto* c : Coins()) out.push_back(c->getPosition());
        // Read the places first, then clear the layer: with the first ten coins still flying, the
        // second run would return twenty.
        Step(3.2f);
        return out;
    };
    std::vector<Vec2> first = scatter();
    EXPECT_EQ(first.size(), 10u);
    EXPECT_EQ(scatter(), first);
}

TEST_F(GoldCounterLayerTest, CycleCoinsNeedAPositiveAmount) {
    srand48(5);
    // The first number after seed 5. Getting it again after both refused calls shows that they
    // returned before touching the generator.
    const long next = lrand48();
    srand48(5);
    layer_->setNumberWithCycleSprite(0, Vec2(1, 1));
    layer_->setNumberWithCycleSprite(-3, Vec2(1, 1));
    EXPECT_TRUE(Coins().empty());
    EXPECT_EQ(layer_->getPlayerGold(), 100);
    EXPECT_EQ(lrand48(), next);  // nothing drawn
}

TEST_F(GoldCounterLayerTest, BigWinTiersPlaceScaleAndTimeTheAnnouncement) {
    struct Case {
        int tier;
        const char* animation;
        Vec2 labelPosition;
        float labelScale;
        float showerSeconds;
    };
    const Case cases[] = {
        {1, "small", Vec2(5, 53), 0.6f, 0.3f},
        {2, "mid", Vec2(5, 48), 0.6f, 0.6f},
        {3, "big", Vec2(5, 33), 0.8f, 0.9f},
    };
    eng::Armature* armature = layer_->getBigWinArmature();
    ASSERT_NE(armature, nullptr);
    // One layer goes through all three tiers, so each pass also needs the win before it to have
    // ended fully; otherwise the new one would be dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animation);
        layer_->showBigWin(1234567, 0, c.tier);
        EXPECT_TRUE(layer_->isShowingBigWin());
        EXPECT_TRUE(armature->isVisible());
        EXPECT_FALSE(armature->isPaused());
        EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), c.animation);
        eng::LabelBMFont* amount = layer_->getBigWinLabel();
        EXPECT_EQ(amount->getString(), "1,234,567");
        EXPECT_EQ(amount->getPosition(), c.labelPosition);
        // The amount starts at nothing. The steps below find it at full size at 0.4 s, still so at
        // 2.1 s, and gone at 2.3 s while the win itself still counts as showing. At 2.5 s
        // everything has ended.
        EXPECT_FLOAT_EQ(amount->getScale(), 0);
        eng::ParticleSystem* shower = layer_->getCoinShower();
        EXPECT_TRUE(shower->isActive());
        EXPECT_EQ(shower->getPosition(), Vec2(0, 50));
        EXPECT_FLOAT_EQ(shower->getDuration(), c.showerSeconds);

        Step(0.1f);
        EXPECT_NEAR(layer_->getScoreLabel()->getScale(), 1.0f, 1e-4);  // the counter's pulse
        Step(0.1f);
        // The pulse must settle on the resting 0.95 and not on 1, so that it leaves the counter as
        // it was created.
        EXPECT_NEAR(layer_->getScoreLabel()->getScale(), 0.95f, 1e-4);
        Step(0.2f);
        EXPECT_NEAR(amount->getScale(), c.labelScale, 1e-4);
        Step(1.7f);
        EXPECT_NEAR(amount->getScale(), c.labelScale, 1e-4);
        Step(0.2f);
        EXPECT_NEAR(amount->getScale(), 0, 1e-4);
        EXPECT_TRUE(layer_->isShowingBigWin());

        Step(0.2f);  // the animation lasts 2.4 s
        EXPECT_FALSE(layer_->isShowingBigWin());
        EXPECT_FALSE(armature->isVisible());
        EXPECT_TRUE(armature->isPaused());
        EXPECT_FALSE(shower->isActive());
    }
}

TEST_F(GoldCounterLayerTest, ASecondBigWinDuringTheFirstIsDroppedNotQueued) {
    layer_->showBigWin(100, 0, BIGWIN_SMALL);
    Step(1.0f);
    layer_->showBigWin(9000, 0, BIGWIN_BIG);
    EXPECT_EQ(layer_->getBigWinArmature()->getAnimation()->getCurrentMovementID(), "small");
    EXPECT_EQ(layer_->getBigWinLabel()->getString(), "100");
    // This makes 2.6 s, past the first win's 2.4 s, so a queued win would be showing by now. The
    // check 3 s later looks for one left hanging.
    Step(1.6f);
    EXPECT_FALSE(layer_->isShowingBigWin());
    Step(3.0f);
    EXPECT_FALSE(layer_->isShowingBigWin());
    EXPECT_FALSE(layer_->getBigWinArmature()->isVisible());
}

TEST_F(GoldCounterLayerTest, BigWinsNeedAPositiveAmountAndAKnownTier) {
    LogCapture log;
    layer_->showBigWin(0, 0, 1);
    layer_->showBigWin(-5, 0, 2);
    EXPECT_FALSE(layer_->isShowingBigWin());
    // The amount is positive this time, so only the tier can be the reason for the refusal.
    layer_->showBigWin(100, 0, 4);
    EXPECT_FALSE(layer_->isShowingBigWin());
    EXPECT_TRUE(log.contains("unknown big-win tier 4"));
    layer_->money_big(100, 0);
    EXPECT_FALSE(layer_->getBigWinNode()->isVisible());
}

TEST_F(GoldCounterLayerTest, DuringABigWinCatchesCountButFlyNothing) {
    layer_->SetPlayerGold(1000);
    layer_->setNumber(10, Vec2(120, 130));
    // The first coin and label must be gone before the win starts, or the checks for empty lists
    // would find them.
    Step(3.2f);
    layer_->showBigWin(500, 0, BIGWIN_MID);
    layer_->setNumber(80, Vec2(900, 500));
    EXPECT_TRUE(Coins().empty());
    EXPECT_TRUE(JumpLabels().empty());
    // 1000 + 10 + 80: the catch during the win is counted in full although nothing flies.
    EXPECT_EQ(layer_->getPlayerGold(), 1090);
    EXPECT_EQ(layer_->getLastCatchPosition(), Vec2(120, 130));

    // Bonus coins still fly, starting from the last catch and bouncing out to their place.
    layer_->setNumberWithCycleSprite(40, Vec2(900, 500));
    auto coins = Coins();
    ASSERT_EQ(coins.size(), 10u);
    for (auto* c : coins) EXPECT_EQ(c->getPosition(), Vec2(120, 130));
    Step(0.55f);
    // The first coin's place is one step of at most 55 from x = 900, so between 845 and 955. Being
    // past 700 shows that it left x = 120, whatever the generator drew, so no seed is needed.
    EXPECT_GT(coins[0]->getPositionX(), 700);
}

TEST_F(GoldCounterLayerTest, LeavingTheSceneRemovesTheCompletionListenerAndComingBackRestoresIt) {
    eng::Armature* armature = layer_->getBigWinArmature();
    // The scene's reference goes with the removal. Without this one the layer and its armature
    // could be destroyed, and the next check would read a dangling pointer.
    eng::RefPtr<GoldCounterLayer> keep(layer_);
    layer_->removeFromParentAndCleanup(false);  // kept for later use
    EXPECT_FALSE(armature->getAnimation()->hasMovementEventListener("dbe_gcl_ev01"));

    // Back in a scene, its big wins still end.
    scene_->addChild(keep.get());
    keep->showBigWin(100, 0, BIGWIN_SMALL);
    // Longer than the animation's 2.4 s, so its end must have reached the listener again.
    Step(2.5f);
    EXPECT_FALSE(keep->isShowingBigWin());
}

TEST_F(GoldCounterLayerTest, MissingAssetsGiveALogLineAndAWorkingCounter) {
    // SetUp has already built a layer with its art, so the engine is reset and scene and layer are
    // made anew with a search path that lacks it. Until AddLayer returns, layer_ still points at
    // the old layer and must not be used.
    ResetEngine();
    eng::FileUtils::getInstance()->setSearchPaths({dir_});  // nothing of the game's art here
    scene_ = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene_.get());
    // Must listen before the layer is made, since the lines about missing art are logged during
    // its creation.
    LogCapture log;
    layer_ = AddLayer();
    ASSERT_NE(layer_, nullptr);
    EXPECT_FALSE(log.lines.empty());
    EXPECT_EQ(layer_->getBigWinArmature(), nullptr);
    EXPECT_TRUE(log.contains("no big-win animation Bonus_Start2"));

    layer_->SetPlayerGold(10);
    layer_->setNumber(30, Vec2(300, 300));
    layer_->setNumberWithCycleSprite(30, Vec2(300, 300));
    // 10 + 30 + 30: both kinds of catch are counted even when no coin can be drawn.
    EXPECT_EQ(layer_->getPlayerGold(), 70);
    EXPECT_TRUE(log.contains("coin frame ef_c_0001.png is missing"));

    // Without its animation a big win still ends, so the next one can show.
    layer_->showBigWin(700, 0, BIGWIN_BIG);
    EXPECT_TRUE(layer_->isShowingBigWin());
    // The armature is null here, yet there must be a node to show and hide, so callers can use
    // getBigWinNode in either case.
    EXPECT_TRUE(layer_->getBigWinNode()->isVisible());
    // Without an armature no movement can report its end, so the clock has to close the win. The
    // extra 0.05 s is three frames of margin.
    Step(GoldCounterLayer::BIGWIN_FALLBACK_SECONDS + 0.05f);
    EXPECT_FALSE(layer_->isShowingBigWin());
    EXPECT_FALSE(layer_->getBigWinNode()->isVisible());
    layer_->showBigWin(700, 0, BIGWIN_SMALL);
    EXPECT_TRUE(layer_->isShowingBigWin());
}

TEST_F(GoldCounterLayerTest, AnUnknownAnimationEndsTheWinByTheClock) {
    // The armature exists but lacks the tier's animation: the win must not stay up for ever.
    eng::ArmatureDataManager::getInstance()->addArmaturesFromString(
        R"(<skeleton><armature name="Bonus_Start2"><bone name="b"/>
           <animation name="bonus" duration="2"/></armature></skeleton>)",
        "test");
    // The layer from SetUp made its armature before this data was added, so a new layer is needed
    // to pick it up.
    layer_->removeFromParent();
    layer_ = AddLayer();
    // Sets this apart from the missing-art case: there is an armature, but "bonus" is its only
    // animation, so no tier's movement can play and report an end.
    ASSERT_NE(layer_->getBigWinArmature(), nullptr);
    layer_->showBigWin(50, 0, BIGWIN_MID);
    EXPECT_TRUE(layer_->isShowingBigWin());
    Step(GoldCounterLayer::BIGWIN_FALLBACK_SECONDS + 0.05f);
    EXPECT_FALSE(layer_->isShowingBigWin());
}

TEST(GoldCounterLayerFormatTest, FormatWithCommasGroupsThreeDigitsFromTheRight) {
    struct Case {
        // Wide enough for the last case, the lowest long long. It has no positive counterpart, so
        // code that simply negates the amount would overflow on it; its literal is written as a
        // subtraction for the same reason.
        long long amount;
        const char* text;
    };
    // 999 and 1000 lie on either side of the first comma. 100000 and -999999 fill their leading
    // group, where a comma set after every three digits would give ",100,000" or "-,999,999".
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {5000000, "5,000,000"},
        {2147483647, "2,147,483,647"},
        {-1, "-1"},
        {-1234, "-1,234"},
        {-999999, "-999,999"},
        {-9223372036854775807LL - 1, "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(GoldCounterLayer::FormatWithCommas(c.amount), c.text) << c.amount;
}

}  // namespace
