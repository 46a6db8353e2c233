// A seeded half hour of autoplay, headless: every coin the player has is traced to a shot, a catch or a
// free-coin claim.
#include <gtest/gtest.h>

#include "economy/GoldCounterLayer.h"
#include "fish/SeaFixture.h"
#include "scene/AutoPlayer.h"

namespace {

class AutoplayLedgerTest : public SeaFixture {
protected:
    struct Session {
        PlayLedger ledger;
        int startCoins = 0;
        int endCoins = 0;
        int shownCoins = 0;
        int level = 0;
        int64_t freeCoinTaps = 0;
    };
    // Plays `seconds` of simulated time; the wall clock moves a second every 60 frames.
    Session Play(long seed, int seconds) {
        srand48(seed);
        Session s;
        s.startCoins = UserDataMgr::GetInstance()->getGold();
        GameScene* game = RunGame(1, true);
        AutoPlayer bot;
        for (int frame = 1; frame <= seconds * 60; ++frame) {
            eng::Director::getInstance()->mainLoop(1.0f / 60);
            bot.Step();
            if (frame % 60 == 0) clock_->advance(1);
        }
        s.ledger = game->getLedger();
        s.endCoins = UserDataMgr::GetInstance()->getGold();
        s.shownCoins = game->getGoldCounterLayer()->getPlayerGold();
        s.level = UserDataMgr::GetInstance()->getLevel();
        s.freeCoinTaps = bot.getFreeCoinTaps();
        return s;
    }
};

TEST_F(AutoplayLedgerTest, HalfAnHourOfPlayBalancesToTheCoin) {
    const Session s = Play(20261224, 30 * 60);
    const PlayLedger& l = s.ledger;
    EXPECT_GT(l.shots, 200);
    EXPECT_GT(l.catches, 100);
    EXPECT_GT(l.catchCredits, 0);
    EXPECT_GT(s.level, 1);
    EXPECT_EQ(s.endCoins, s.startCoins - l.spent + l.credits());
    // Every credit has its source: catches, free coins (1000 a claim, each claim one tap on the button) and
    // the level-ups' rewards (100 coins a level).
    EXPECT_EQ(l.credits(), l.catchCredits + l.freeCoinCredits + l.otherCredits);
    int64_t rewards = 0;
    for (int level = 2; level <= s.level; ++level) rewards += 100 * level;
    EXPECT_EQ(l.otherCredits, rewards);
    EXPECT_GT(s.freeCoinTaps, 0);
    EXPECT_EQ(l.freeCoinCredits, 1000 * s.freeCoinTaps);
    // The counter shows what the player record holds.
    EXPECT_EQ(s.shownCoins, s.endCoins);
}

TEST_F(AutoplayLedgerTest, TheSameSeedPlaysTheSameSession) {
    const Session a = Play(7, 90);
    const int64_t shots = a.ledger.shots, spent = a.ledger.spent, won = a.ledger.catchCredits;
    TearDown();
    SetUp();
    const Session b = Play(7, 90);
    EXPECT_GT(shots, 0);
    EXPECT_EQ(b.ledger.shots, shots);
    EXPECT_EQ(b.ledger.spent, spent);
    EXPECT_EQ(b.ledger.catchCredits, won);
    EXPECT_EQ(b.endCoins, a.endCoins);
}

}  // namespace
