// The RTP report: its arithmetic (batch means, the design figure, the sums of a seeded session), its level
// bands and their top levels, every credit tagged with the path that paid it, and a seed that gives the same
// report.
#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "economy/UserDataMgr.h"
#include "fish/SeaFixture.h"
#include "items/ItemMgr.h"
#include "scene/RtpReport.h"
#include "scene/SessionRunner.h"

namespace {

TEST(RtpBatchMeans, RatioAndIntervalFromTheBatches) {
    struct Case {
        std::vector<int64_t> won, spent;
        double ratio, halfWidth;
    };
    // Residuals of the third case: 100 - 0.9 x 100 = 10, 80 - 90 = -10, 90 - 90 = 0, 90 - 90 = 0; s = sqrt(200/3),
    // half width = 3.182 x s / 2 / 100.
    const Case cases[] = {
        {{50}, {100}, 0.5, 0},
        {{90, 180, 45}, {100, 200, 50}, 0.9, 0},
        {{100, 80, 90, 90}, {100, 100, 100, 100}, 0.9, 3.182 * std::sqrt(200.0 / 3) / 2 / 100},
        {{0, 0}, {0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        const RatioEstimate e = RtpReport::BatchMeans(c.won, c.spent);
        EXPECT_NEAR(e.ratio, c.ratio, 1e-12);
        EXPECT_NEAR(e.halfWidth, c.halfWidth, 1e-9);
    }
}

TEST(RtpDesignFigure, DrawsPlusPoolByTheOddsEnginesLevelRows) {
    struct Case {
        LevelBand band;
        double totalMin, totalMax, drawsMin, drawsMax, poolMin, poolMax;
    };
    const Case cases[] = {
        {{1, 4}, 0.97, 0.97, 0.72, 0.72, 0.25, 0.25},   {{5, 9}, 0.97, 0.97, 0.72, 0.72, 0.25, 0.25},
        {{10, 19}, 0.92, 0.97, 0.72, 0.72, 0.20, 0.25},  // level 10 is in the first row
        {{20, 29}, 0.92, 0.92, 0.72, 0.77, 0.15, 0.20},  // level 20 in the second, 21 on in the third
        {{30, 0}, 0.92, 0.92, 0.77, 0.77, 0.15, 0.15},
    };
    for (const Case& c : cases) {
        const DesignFigure d = RtpReport::Design(c.band);
        EXPECT_NEAR(d.totalMin, c.totalMin, 1e-9) << c.band.Name();
        EXPECT_NEAR(d.totalMax, c.totalMax, 1e-9) << c.band.Name();
        EXPECT_NEAR(d.drawsMin, c.drawsMin, 1e-9) << c.band.Name();
        EXPECT_NEAR(d.drawsMax, c.drawsMax, 1e-9) << c.band.Name();
        EXPECT_NEAR(d.poolMin, c.poolMin, 1e-9) << c.band.Name();
        EXPECT_NEAR(d.poolMax, c.poolMax, 1e-9) << c.band.Name();
    }
}

TEST(RtpBands, FiveBandsWithoutGapsOrOverlaps) {
    std::vector<std::string> names;
    for (const LevelBand& band : RtpReport::Bands()) names.push_back(band.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"1-4", "5-9", "10-19", "20-29", "30+"}));
}

class RtpReportTest : public SeaFixture {};

TEST_F(RtpReportTest, ATinySessionsFiguresAreItsLedgers) {
    srand48(5);
    const BandResult r = RtpReport::RunBand({5, 9}, false, 40 * 60);
    ASSERT_GT(r.spent, 0);
    ASSERT_GT(r.won, 0);
    // The paths share out exactly what was won, the ratio is won over spent and the curve ends on it.
    int64_t paid = 0;
    for (int64_t p : r.byPath) paid += p;
    EXPECT_EQ(paid, r.won);
    EXPECT_DOUBLE_EQ(r.rtp.ratio, static_cast<double>(r.won) / static_cast<double>(r.spent));
    ASSERT_EQ(r.curve.size(), static_cast<size_t>(RtpReport::kBatches));
    EXPECT_DOUBLE_EQ(r.curve.back().rtp.ratio, r.rtp.ratio);
    EXPECT_DOUBLE_EQ(r.curve.back().rtp.halfWidth, r.rtp.halfWidth);
    EXPECT_NEAR(r.curve.back().minutes, 40.0 / 60, 1e-9);
    EXPECT_GT(r.rtp.halfWidth, 0);
    int64_t caught = 0;
    for (const auto& [kind, n] : r.catches) caught += n;
    EXPECT_GT(caught, 0);
    // Ordinary nets only: no weapon paid.
    EXPECT_EQ(r.byPath[static_cast<size_t>(CreditPath::LightSword)], 0);
    EXPECT_EQ(r.byPath[static_cast<size_t>(CreditPath::Rockets)], 0);

    // The JSON says the same.
    rapidjson::Document doc;
    doc.Parse(RtpReport::Json({r}, 5).c_str());
    ASSERT_FALSE(doc.HasParseError());
    const rapidjson::Value& band = doc["bands"][0];
    EXPECT_STREQ(band["band"].GetString(), "5-9");
    EXPECT_EQ(band["shots"].GetInt64(), r.shots);
    EXPECT_EQ(band["spent"].GetInt64(), r.spent);
    EXPECT_EQ(band["won"].GetInt64(), r.won);
    EXPECT_NEAR(band["rtp"].GetDouble(), r.rtp.ratio, 1e-6);
    EXPECT_NEAR(band["ciHigh"].GetDouble() - band["ciLow"].GetDouble(), 2 * r.rtp.halfWidth, 1e-5);
    EXPECT_EQ(band["paidByPath"]["nets"].GetInt64(), r.byPath[0]);
    EXPECT_EQ(band["curve"].Size(), r.curve.size());
    // The chart draws each band's line and interval.
    const std::string svg = RtpReport::Svg({r});
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
    EXPECT_NE(svg.find("<polygon"), std::string::npos);
}

// A band's session climbs to its top level and stays there: the player is pushed to one shot short of each
// next level at the end of every batch, and the top level's threshold is out of reach.
TEST_F(RtpReportTest, NoBandsSessionPassesItsTopLevel) {
    for (const LevelBand& band : RtpReport::Bands()) {
        if (band.hi == 0) continue;
        srand48(3);
        UserDataMgr* user = UserDataMgr::GetInstance();
        const BandResult r = RtpReport::RunBand(band, false, RtpReport::kBatches * 180, [&](double) {
            if (user->getPlayerNextLvExp() < INT_MAX) user->setExp(user->getPlayerNextLvExp() - 1);
        });
        EXPECT_EQ(r.endLevel, band.hi) << band.Name();
    }
}

TEST_F(RtpReportTest, TheSameSeedGivesTheSameReport) {
    srand48(9);
    const std::string a = RtpReport::Json({RtpReport::RunBand({10, 19}, true, 30 * 60)}, 9);
    TearDown();
    SetUp();
    srand48(9);
    const std::string b = RtpReport::Json({RtpReport::RunBand({10, 19}, true, 30 * 60)}, 9);
    EXPECT_EQ(a, b);
}

// Every road that pays: ordinary nets, the three weapons from their cards, thunder fish and the rescue of a
// player low on coins. Each credit is tagged with its path, the paths add up to the catch credits and the
// coins balance to the coin.
TEST_F(RtpReportTest, EveryCreditIsTaggedWithThePathThatPaidIt) {
    srand48(42);
    SessionOptions options;
    options.weapons = options.skills = true;
    SessionRunner session(options);
    ASSERT_TRUE(session.Open(5, 9, -40, 1));
    GameScene* game = session.Scene();
    const int bet = game->getCurrentBet();
    for (int round = 0; round < 3; ++round)
        for (int kind = 1; kind <= 3; ++kind) {
            DropItem drop;
            drop.kind = kind;
            drop.itemid = kind == 2 ? 6 : kind == 3 ? 8 : 4;
            drop.bet = bet;
            drop.value = 400 * bet;
            game->DropOwnItem(drop);
        }
    for (long f = 0; f < 6 * 60 * 60L; ++f) session.Frame();
    const PlayLedger l = session.Ledger();
    int64_t paid = 0;
    for (size_t k = 0; k < kCreditPathCount; ++k) {
        EXPECT_GT(l.byPath[k], 0) << CreditPathName(static_cast<CreditPath>(k));
        paid += l.byPath[k];
    }
    EXPECT_EQ(paid, l.catchCredits);
    // The nine cards given, and whatever the item pool paid out on top.
    EXPECT_GE(l.drops, 9);
    EXPECT_GE(l.dropValue, 9 * 400 * bet);
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), session.StartCoins() - l.spent + l.credits());
}

}  // namespace
