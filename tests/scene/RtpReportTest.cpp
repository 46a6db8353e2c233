// The RTP report: its arithmetic (batch means, the design figure, the sums of a seeded session), its level
// bands and their top levels, every credit tagged with the path that paid it, the weighing of the nets' draws
// that explains the gap to the return factor, a seed that gives the same report, and processes that give the
// same report as one.
#include <rapidjson/document.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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
        // Ordinary nets only can reach the draws' factor; the pool comes back as coins only through the cards.
        EXPECT_NEAR(d.reachMin(false), c.drawsMin, 1e-9) << c.band.Name();
        EXPECT_NEAR(d.reachMax(false), c.drawsMax, 1e-9) << c.band.Name();
        EXPECT_NEAR(d.reachMin(true), c.totalMin, 1e-9) << c.band.Name();
        EXPECT_NEAR(d.reachMax(true), c.totalMax, 1e-9) << c.band.Name();
        EXPECT_NEAR(d.totalMin, c.totalMin, 1e-9) << c.band.Name();
        EXPECT_NEAR(d.totalMax, c.totalMax, 1e-9) << c.band.Name();
        EXPECT_NEAR(d.drawsMin, c.drawsMin, 1e-9) << c.band.Name();
        EXPECT_NEAR(d.drawsMax, c.drawsMax, 1e-9) << c.band.Name();
        EXPECT_NEAR(d.poolMin, c.poolMin, 1e-9) << c.band.Name();
        EXPECT_NEAR(d.poolMax, c.poolMax, 1e-9) << c.band.Name();
    }
}

// A net's list weighed against one uncapped draw per listed share: what each rule takes, and that the losses
// and the expected pay always make up factor x price.
TEST(DrawAudit, EachRuleTakesItsShareOfTheNetsWorth) {
    int a = 0, b = 0;  // two fish
    struct Case {
        const char* what;
        int64_t price;
        std::vector<DrawEntry> list;
        double noFish, unbeatable, capped, repeats, kinds, expected;
    };
    // Factor 0.72, bet 1. Three entries of one fish of odds 10 on a price of 30: each draw has 10 x 0.72 / 10
    // = 0.72; one draw on the whole share would have 2.16, capped at 1 (1.16 lost), and the three draws catch
    // with 1 - 0.28^3 = 0.978048, short of that one.
    const Case cases[] = {
        {"no fish", 30, {}, 21.6, 0, 0, 0, 0, 0},
        {"one entry", 10, {{&a, 10, true, 10}}, 0, 0, 0, 0, 0, 0.72 * 10},
        {"odds too low for the share", 10, {{&a, 2, true, 2}}, 0, 0, (3.6 - 1) * 2, 0, 0, 2},
        {"listed three times",
         30,
         {{&a, 10, true, 10}, {&a, 10, true, 10}, {&a, 10, true, 10}},
         0,
         0,
         (2.16 - 1) * 10,
         (1 - 0.978048) * 10,
         0,
         0.978048 * 10},
        {"a fish already caught", 10, {{&a, 10, true, 10}, {&b, 10, false, 10}}, 0, 0.72 * 5, 0, 0, 0, 0.36 * 10},
        {"a bonus fish pays double", 10, {{&a, 10, true, 20}}, 0, 0, 0, 0, -0.72 * 10, 0.72 * 20},
        {"a card fish pays nothing here", 10, {{&a, 10, true, 0}}, 0, 0, 0, 0, 0.72 * 10, 0},
    };
    for (const Case& c : cases) {
        DrawAudit d;
        d.Settle(0.72, c.price, 1, c.list);
        EXPECT_EQ(d.nets, 1) << c.what;
        EXPECT_EQ(d.netsWithFish, c.list.empty() ? 0 : 1) << c.what;
        EXPECT_NEAR(d.noFish, c.noFish, 1e-9) << c.what;
        EXPECT_NEAR(d.unbeatable, c.unbeatable, 1e-9) << c.what;
        EXPECT_NEAR(d.capped, c.capped, 1e-9) << c.what;
        EXPECT_NEAR(d.repeats, c.repeats, 1e-9) << c.what;
        EXPECT_NEAR(d.kinds, c.kinds, 1e-9) << c.what;
        EXPECT_NEAR(d.expected, c.expected, 1e-9) << c.what;
        EXPECT_NEAR(d.priceAtFactor, d.expected + d.noFish + d.unbeatable + d.capped + d.repeats + d.kinds, 1e-9)
            << c.what;
    }
    // Three entries of one fish and one of another: two distinct fish, two entries each on average.
    DrawAudit d;
    d.Settle(0.72, 40, 1, {{&a, 10, true, 10}, {&b, 5, true, 5}, {&a, 10, true, 10}, {&a, 10, true, 10}});
    EXPECT_EQ(d.distinctFish, 2);
    EXPECT_EQ(d.entries, 4);
}

TEST(RtpBands, FiveBandsWithoutGapsOrOverlaps) {
    std::vector<std::string> names;
    for (const LevelBand& band : RtpReport::Bands()) names.push_back(band.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"1-4", "5-9", "10-19", "20-29", "30+"}));
}

class RtpReportTest : public SeaFixture {};

// On a seeded band of ordinary nets, the losses the report names and the RTP it measured add up to the
// return factor, within the RTP's interval; the three rules each cost something.
TEST_F(RtpReportTest, TheLossesAndTheRtpMakeUpTheReturnFactor) {
    srand48(21);
    const BandResult r = RtpReport::RunBand({5, 9}, false, 10 * 60 * 60);
    ASSERT_GT(r.spent, 0);
    const RtpGap g = RtpReport::Gap(r);
    EXPECT_NEAR(g.returnFactor, 0.72, 1e-6);
    EXPECT_NEAR(r.rtp.ratio + g.sum(), g.returnFactor, 1e-9);
    EXPECT_LE(std::abs(g.chance), r.rtp.halfWidth) << "RTP " << r.rtp.ratio << " +- " << r.rtp.halfWidth;
    EXPECT_NEAR(r.rtp.ratio + g.rulesSum() + g.noFish + g.kinds + g.pricing + g.otherRoads, g.returnFactor,
                r.rtp.halfWidth);
    EXPECT_GT(g.capped, 0);
    EXPECT_GT(g.unbeatable, 0);
    EXPECT_GT(g.repeats, 0);
    EXPECT_GT(g.metFish, 0.5);
    EXPECT_LE(g.metFish, 1);
    EXPECT_GE(g.fishPerNet, 1);
    EXPECT_GT(g.entriesPerFish, 1);  // a fish stays under a net for several steps

    // The JSON holds the same decomposition, and the half's reachable design figure.
    rapidjson::Document doc;
    doc.Parse(RtpReport::Json({r}, 21).c_str());
    ASSERT_FALSE(doc.HasParseError());
    const rapidjson::Value& band = doc["bands"][0];
    EXPECT_NEAR(band["design"]["reachMax"].GetDouble(), 0.72, 1e-9);
    EXPECT_TRUE(band["design"]["poolPaidLaterAsCards"].GetBool());
    const rapidjson::Value& gap = band["gap"];
    double sum = band["rtp"].GetDouble();
    for (const char* key :
         {"capped", "unbeatable", "repeats", "noFish", "kinds", "pricing", "otherRoads", "chance"})
        sum += gap[key].GetDouble();
    EXPECT_NEAR(sum, gap["returnFactor"].GetDouble(), 1e-5);
    EXPECT_EQ(gap["nets"].GetInt64(), r.draws.nets);
    // The chart draws the columns of the decomposition.
    EXPECT_NE(RtpReport::Svg({r}).find("Where the return factor goes"), std::string::npos);
}

// A result crosses from one process to another exactly.
TEST_F(RtpReportTest, AResultReadsBackAsItWasWritten) {
    srand48(3);
    const BandResult r = RtpReport::RunBand({10, 19}, true, 20 * 60);
    BandResult back;
    ASSERT_TRUE(RtpReport::Parse(RtpReport::Serialize(r), back));
    EXPECT_EQ(RtpReport::Serialize(back), RtpReport::Serialize(r));
    EXPECT_EQ(RtpReport::Json({back}, 3), RtpReport::Json({r}, 3));
    EXPECT_FALSE(RtpReport::Parse("band 1 4 0\nsums x\nend\n", back));
    EXPECT_FALSE(RtpReport::Parse("band 1 4 0\n", back));  // cut short
}

// The report run by several processes gives, byte for byte, the report of one process, and says how each
// run goes on standard error.
TEST(RtpReportProcesses, SeveralProcessesGiveTheReportOfOne) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("reefshot-rtp-jobs-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::remove_all(dir);
    auto run = [&](int jobs) {
        const std::filesystem::path out = dir / std::to_string(jobs);
        std::filesystem::create_directories(out / "data");
        const std::string command =
            std::string(REEFSHOT_BINARY) + " --rtp-report --minutes 0.25 --seed 4 --jobs " + std::to_string(jobs) +
            " --report-dir " + out.string() + " --data-dir " + (out / "data").string() + " > " +
            (out / "table.txt").string() + " 2> " + (out / "progress.txt").string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        auto read = [](const std::filesystem::path& file) {
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            return text.str();
        };
        // The table but for the lines that name where the files went.
        std::istringstream lines(read(out / "table.txt"));
        std::string table, line;
        while (std::getline(lines, line))
            if (line.rfind("JSON: ", 0) != 0 && line.rfind("chart: ", 0) != 0) table += line + "\n";
        return std::array<std::string, 3>{read(out / "rtp-report.json"), table, read(out / "progress.txt")};
    };
    const auto one = run(1), four = run(4);
    ASSERT_FALSE(one[0].empty());
    EXPECT_EQ(one[0], four[0]);
    EXPECT_EQ(one[1], four[1]);
    for (const LevelBand& band : RtpReport::Bands())
        for (const char* half : {"ordinary nets", "every weapon and skill"})
            EXPECT_NE(four[2].find("levels " + band.Name() + ", " + half + ": 100%"), std::string::npos)
                << band.Name() << ", " << half;
    EXPECT_NE(four[2].find("4 at a time"), std::string::npos);
    // The processes' scratch saves are gone with them.
    for (const auto& entry : std::filesystem::directory_iterator(dir / "4" / "data"))
        EXPECT_FALSE(entry.is_directory()) << entry.path();
    std::filesystem::remove_all(dir);
}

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
