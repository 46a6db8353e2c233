// The catch settlement: the low-coin rescue, drops, the special fish, fixed-value shots and the black fish.
#include <gtest/gtest.h>

#include "ShotFixture.h"
#include "economy/ChanceMgr.h"
#include "economy/GoldCounterLayer.h"
#include "items/ItemMgr.h"

namespace {

class SettlementTest : public ShotFixture {
protected:
    // A shot so heavy that the odds catch every fish it is asked about.
    static constexpr int kSureShot = 1000000;
    // The item pool is due and full: the next settlement drops a card.
    static void DropDue(int bet) {
        ChanceCycle& cycle = ChanceMgr::GetInstance()->getItemCycle();
        cycle.Counter = cycle.Cycle;
        cycle.Buffer = static_cast<double>(cycle.Top) * bet + 100;
    }
    int Gold() const { return UserDataMgr::GetInstance()->getGold(); }
    // The drop cards flying over the fish layer.
    size_t Cards() {
        size_t n = 0;
        for (const auto& child : Sea()->getChildren())
            if (!dynamic_cast<Fish*>(child.get()) && child.get() != Sea()->GetFocusMark()) ++n;
        return n;
    }
};

TEST_F(SettlementTest, ALowOnCoinsPlayerWithoutItemsCatchesEveryOrdinaryFish) {
    UserDataMgr::GetInstance()->setLevel(5);
    UserDataMgr::GetInstance()->setGold(100);  // below 30 shots of 5 x 1
    Fish* a = StillFish(0, {400, 300});
    Fish* b = StillFish(3, {500, 300});
    const int paid = a->getOdds() + b->getOdds();
    const int total = game_->caughtFish(5, 1, {a, b}, {450, 300});
    EXPECT_EQ(total, paid);
    EXPECT_TRUE(a->getDead());
    EXPECT_TRUE(b->getDead());
    EXPECT_EQ(Gold(), 100 + paid);
    // An item in stock ends the rescue.
    ItemMgr::GetInstance()->AddOwnItem(4, 1, 100, 0);
    int survivors = 0;
    for (int i = 0; i < 20; ++i) {
        Fish* fish = StillFish(12, {500, 300});  // a big fish, seldom caught by a 5-coin shot
        game_->caughtFish(5, 1, {fish}, {500, 300});
        if (!fish->getDead()) {
            ++survivors;
            EXPECT_TRUE(fish->getCanBeBeaten()) << "a fish that survives can be hit again";
        }
    }
    EXPECT_GT(survivors, 0);
}

// Up to level 10 a player without items is rescued when short of 30 shots' worth of coins, and at levels 8, 9
// and 10 also by one draw in 5, 36 and 24 however rich; only ordinary fish are taken so. The seeds used are
// those whose odds draw alone would spare the fish.
TEST_F(SettlementTest, TheRescueDrawsAtLevelsEightToTenAndTakesOnlyOrdinaryFish) {
    struct Case {
        int level;
        int gold;
        bool ownsItem;
        FishType type;
        long modulus;  // 0: no draw at this level
    };
    constexpr int kCannonLevel = 5;  // a 5-coin shot at bet 1
    const Case cases[] = {
        {5, 100, false, FISH_MEGA, 0},  // short of coins, but a mega fish goes to the odds
        {7, 1000000, false, FISH_NORMAL, 0},  {8, 1000000, false, FISH_NORMAL, 5},
        {9, 1000000, false, FISH_NORMAL, 36}, {10, 1000000, false, FISH_NORMAL, 24},
        {8, 1000000, true, FISH_NORMAL, 5},  // an item in stock: the draw rescues no one
    };
    for (const Case& c : cases) {
        UserDataMgr::GetInstance()->setLevel(c.level);
        if (c.ownsItem) ItemMgr::GetInstance()->AddOwnItem(4, 1, 100, 0);
        int rescued = 0, tried = 0;
        Fish* fish = nullptr;
        for (long seed = 1; seed <= 300; ++seed) {
            if (!fish || fish->getDead()) fish = StillFish(12, {500, 300}, c.type);
            const long first = DrawAfter(seed, 1);
            const long oddsDraw = c.modulus > 0 ? DrawAfter(seed, 2) : first;
            // The chance of a catch by the odds stays below shot / odds.
            if (oddsDraw < 2147483648.0 * kCannonLevel / fish->getOdds()) continue;
            UserDataMgr::GetInstance()->setGold(c.gold);
            srand48(seed);
            game_->caughtFish(kCannonLevel, 1, {fish}, {500, 300});
            const bool expected = c.modulus > 0 && first % c.modulus == 0 && !c.ownsItem;
            EXPECT_EQ(fish->getDead(), expected) << "level " << c.level << ", seed " << seed;
            rescued += fish->getDead();
            ++tried;
        }
        EXPECT_GT(tried, 100) << "level " << c.level;
        if (c.modulus > 0 && !c.ownsItem) {
            EXPECT_GT(rescued, 0) << "level " << c.level;
        }
    }
}

// Up to level 10 the sure catch comes below 30 shots' worth of coins exactly: one coin short of it, not at it,
// and never for a player with a weapon card. The seeds used are those whose draws alone would spare the fish.
TEST_F(SettlementTest, TheRescueStartsOneCoinShortOfThirtyShots) {
    constexpr int kCannonLevel = 5, kBet = 2;
    constexpr int kThreshold = 30 * kCannonLevel * kBet;
    struct Case {
        int belowThreshold;  // coins short of the threshold
        bool ownsCard;
        bool rescued;
    };
    const Case cases[] = {{1, false, true}, {0, false, false}, {1, true, false}};
    for (int level = 1; level <= 10; ++level) {
        UserDataMgr::GetInstance()->setLevel(level);
        const long modulus = level == 8 ? 5 : level == 9 ? 36 : level == 10 ? 24 : 0;
        for (const Case& c : cases) {
            if (c.ownsCard) ItemMgr::GetInstance()->AddOwnItem(6, 1, 100, 0);
            Fish* fish = StillFish(12, {500, 300});
            long seed = 1;
            for (; seed < 1000; ++seed) {
                const long oddsDraw = DrawAfter(seed, modulus > 0 ? 2 : 1);
                const bool drawRescues = modulus > 0 && DrawAfter(seed, 1) % modulus == 0;
                if (!drawRescues && oddsDraw >= 2147483648.0 * kCannonLevel / fish->getOdds()) break;
            }
            ASSERT_LT(seed, 1000) << "level " << level;
            UserDataMgr::GetInstance()->setGold(kThreshold - c.belowThreshold);
            srand48(seed);
            game_->caughtFish(kCannonLevel, kBet, {fish}, {500, 300});
            EXPECT_EQ(fish->getDead(), c.rescued) << "level " << level << ", " << kThreshold - c.belowThreshold
                                                  << " coins" << (c.ownsCard ? ", a card" : "");
            if (c.ownsCard) {
                int count = 0;
                OwnItem card;
                ASSERT_TRUE(ItemMgr::GetInstance()->UseOwnItem(CATEGORY_LIGHT_SWORD, count, card));
            }
        }
    }
}

TEST_F(SettlementTest, ADropComesAtTheFirstBeatableFishOnlyAndStartsThere) {
    Fish* settled = StillFish(0, {300, 300});
    settled->setCanBeBeaten(false);
    Fish* first = StillFish(0, {700, 420});
    Fish* second = StillFish(0, {800, 300});
    DropDue(1);
    const size_t cards = Cards();
    game_->caughtFish(1, 1, {settled, first, second}, {0, 0});
    ASSERT_EQ(Cards(), cards + 1) << "one drop per settlement";
    // The card starts at the fish being settled (not at an earlier catch, nor at (0, 0)).
    eng::Node* card = Sea()->getChildren().back().get();
    const eng::Vec2 start = Sea()->convertToWorldSpace(card->getPosition());
    const eng::Vec2 fishAt = first->getParent()->convertToWorldSpace(first->getPosition());
    EXPECT_NEAR(start.x, fishAt.x, 1);
    EXPECT_NEAR(start.y, fishAt.y, 60);  // it jumps 50 on the spot
    EXPECT_FALSE(settled->getDead()) << "a fish already being settled is skipped";
    // The card reaches its holder and the item joins the stock.
    Step(3);
    EXPECT_EQ(ItemMgr::GetInstance()->getItemsNum(), 1);
}

TEST_F(SettlementTest, AnItemFishPaysInAWeaponNotInCoinsAndItsValueIsNoWin) {
    UserDataMgr::GetInstance()->setLevel(13);
    Fish* item = StillFish(0, {500, 300}, FISH_ITEM);
    item->setItemNumber(2);
    const int gold = Gold();
    const size_t cards = Cards();
    const int total = game_->caughtFish(kSureShot, 10, {item}, {500, 300});
    EXPECT_TRUE(item->getDead());
    EXPECT_EQ(total, 0) << "nothing was paid, so nothing is shown as won";
    EXPECT_EQ(Gold(), gold);
    EXPECT_EQ(Cards(), cards + 1);
    Step(3);
    int count = 0;
    OwnItem out;
    ASSERT_TRUE(ItemMgr::GetInstance()->UseOwnItem(CATEGORY_LIGHT_SWORD, count, out));
    EXPECT_EQ(out.itemid, 6);
    EXPECT_EQ(out.value, item->getOdds() * 10);
}

TEST_F(SettlementTest, ABonusFishPaysDoubleUpToLevel12AndOneAndAHalfAbove) {
    for (int level : {12, 13}) {
        UserDataMgr::GetInstance()->setLevel(level);
        Fish* bonus = StillFish(0, {500, 300}, FISH_BONUS);
        const int odds = bonus->getOdds();
        const int gold = Gold();
        const int total = game_->caughtFish(kSureShot, 10, {bonus}, {500, 300});
        const int expected = level <= 12 ? 2 * odds * 10 : static_cast<int>(1.5 * odds * 10);
        EXPECT_EQ(total, expected) << level;
        EXPECT_EQ(Gold(), gold + expected);
    }
}

TEST_F(SettlementTest, AThunderFishIsNotPaidHereButStartsItsChain) {
    Fish* thunder = StillFish(0, {500, 300}, FISH_THUNDER_CHAIN);
    const int gold = Gold();
    EXPECT_EQ(game_->caughtFish(kSureShot, 1, {thunder}, {500, 300}), 0);
    EXPECT_FALSE(thunder->getDead());
    EXPECT_EQ(Gold(), gold);
    ASSERT_EQ(Gun()->getBullet().size(), 1u);
    EXPECT_EQ(Gun()->getNewestBullet()->getBulletId(), 26) << "a chain bullet stands on the fish";
    EXPECT_FALSE(thunder->getCanBeBeaten()) << "the chain holds it";
    Frames(2);
    EXPECT_TRUE(thunder->getDead()) << "alone in the sea, it is caught at once";
    EXPECT_EQ(Gold(), gold) << "a chain that chained nothing pays nothing";
}

TEST_F(SettlementTest, TheBlackFishPullsTheSeaInAndPaysEverythingFourSecondsLater) {
    Fish* before = StillFish(0, {300, 300});
    Fish* black = StillFish(0, {600, 300}, FISH_BLACK);
    Fish* after = StillFish(3, {700, 300});
    Fish* bystander = StillFish(4, {900, 500});
    const int bet = Cannon()->getCurrentBet();
    const int gold = Gold();
    const int total = game_->caughtFish(kSureShot, bet, {before, black, after}, {600, 300});
    // The net's total starts again at the black fish: what came before it was paid but is not counted, and
    // the fish after it are already pulled in by the black fish, which pays them.
    EXPECT_EQ(total, 0);
    const int paidByNet = before->getOdds() * bet;
    EXPECT_EQ(Gold(), gold + paidByNet);
    EXPECT_TRUE(Sea()->GetStopCreateFishes());
    EXPECT_FALSE(after->getCanBeBeaten());
    EXPECT_FALSE(bystander->getCanBeBeaten()) << "every beatable fish is pulled in";
    const int pull = black->getOdds() * bet + after->getOdds() * bet + bystander->getOdds() * bet;
    Step(3.9f);
    EXPECT_EQ(Gold(), gold + paidByNet);
    const double pool = ChanceMgr::GetInstance()->getItemCycle().Buffer;
    Step(0.2f);
    EXPECT_EQ(Gold(), gold + paidByNet + pull);
    EXPECT_DOUBLE_EQ(ChanceMgr::GetInstance()->getItemCycle().Buffer, pool - pull) << "paid from the item pool";
    EXPECT_FALSE(Sea()->GetStopCreateFishes());
    EXPECT_EQ(game_->getGoldCounterLayer()->getPlayerGold(), Gold());
}

TEST_F(SettlementTest, AFixedValueShotCatchesWhatItsValueStillCovers) {
    Fish* a = StillFish(0, {400, 300});
    Fish* b = StillFish(0, {500, 300});
    Fish* c = StillFish(0, {600, 300});
    const int bet = 10;
    const int price = a->getOdds() * bet;
    ASSERT_EQ(b->getOdds() * bet, price);
    // A value equal to a fish's price does not catch it (one coin must be left); the next fish is tried.
    const int gold = Gold();
    EXPECT_EQ(game_->caughtFishByItemValue(price, bet, {a, b}, {450, 300}), 0);
    EXPECT_FALSE(a->getDead());
    EXPECT_TRUE(a->getCanBeBeaten());
    EXPECT_EQ(game_->caughtFishByItemValue(2 * price + 1, bet, {a, b, c}, {450, 300}), 2 * price);
    EXPECT_TRUE(a->getDead());
    EXPECT_TRUE(b->getDead());
    EXPECT_FALSE(c->getDead());
    EXPECT_EQ(Gold(), gold + 2 * price);
}

}  // namespace
