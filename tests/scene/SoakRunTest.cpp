// The soak's session: the coins balance to the coin with every kind of play, and the live objects return to
// their level once the sea is cleared.
#include <gtest/gtest.h>

#include "economy/UserDataMgr.h"
#include "fish/SeaFixture.h"
#include "scene/SessionRunner.h"
#include "scene/SoakRun.h"

namespace {

// The sea and its managers come from the fixture; each test seeds the random generator itself, so
// a run can be repeated.
class SoakRunTest : public SeaFixture {};

TEST_F(SoakRunTest, CountsReturnToTheirBaselineOnceTheSeaIsCleared) {
    // The fish pool keeps the size of the busiest sea it served: the seed is one whose second session does
    // not outgrow the first one's busiest sea, so that what is left to compare is what should go.
    srand48(20);
    SessionOptions options;
    options.weapons = options.skills = options.purchases = true;
    SessionRunner session(options);
    ASSERT_TRUE(session.Open(15, 0, -300, 1));
    auto playThenClear = [&](int seconds) {
        session.RefillSea();
        for (long f = 0; f < seconds * 60L; ++f) session.Frame();
        const SoakSample full = SoakRun::Sample(0);
        session.ClearSea();
        for (long f = 0; f < 40 * 60L; ++f) session.Frame();
        return std::make_pair(full, SoakRun::Sample(0));
    };
    const auto [fullA, baseline] = playThenClear(120);
    const auto [fullB, again] = playThenClear(240);
    EXPECT_GT(fullA.nodes, baseline.nodes);
    EXPECT_GT(fullB.bodies, 0);
    EXPECT_EQ(again.textures, baseline.textures);
    EXPECT_EQ(again.bodies, baseline.bodies);
    EXPECT_EQ(again.actions, baseline.actions);
    EXPECT_EQ(again.nodes, baseline.nodes);
}

TEST_F(SoakRunTest, TenMinutesWithEverythingInUseBalanceToTheCoin) {
    srand48(20261224);
    const SoakResult r = SoakRun::Play(10);
    ASSERT_EQ(r.samples.size(), 11u);
    EXPECT_GT(r.shots, 1000);
    EXPECT_GT(r.skillTaps, 3);
    EXPECT_GT(r.purchases, 0);
    EXPECT_GE(r.locationChanges, 4);
    EXPECT_EQ(r.endCoins, r.startCoins - r.spent + r.credits);
    const int warmUp = SoakRun::WarmUpMinutes(10);
    EXPECT_TRUE(SoakRun::Flat(r.samples, warmUp, &SoakSample::textures, 0));
}

TEST(SoakFlatness, ASecondHalfAboveTheFirstIsGrowth) {
    auto samples = [](std::initializer_list<int64_t> counts) {
        std::vector<SoakSample> out;
        int minute = 0;
        for (int64_t c : counts) {
            SoakSample s;
            s.minute = minute++;
            s.nodes = c;
            out.push_back(s);
        }
        return out;
    };
    // After the warm-up minute the earlier half peaks at 520 and the later half at 510, so this is
    // a swing. In the next row the peaks are 540 and 700, far beyond the tenth allowed.
    EXPECT_TRUE(SoakRun::Flat(samples({10, 500, 480, 520, 470, 510, 495}), 1, &SoakSample::nodes, 0.1));
    EXPECT_FALSE(SoakRun::Flat(samples({10, 500, 520, 540, 600, 650, 700}), 1, &SoakSample::nodes, 0.1));
    // A peak during warm-up counts as the sea's swing, growth after it does not hide.
    EXPECT_TRUE(SoakRun::Flat(samples({10, 100, 500, 300, 480, 500, 450}), 3, &SoakSample::nodes, 0));
    EXPECT_FALSE(SoakRun::Flat(samples({10, 100, 300, 300, 300, 400, 400}), 3, &SoakSample::nodes, 0));
}

}  // namespace
