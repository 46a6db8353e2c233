/*
 * Checks the built-in fish catalogue, the four bands that AddFish sorts fish into by their odds,
 * and the random draws from those bands. A manager is constructed per test with its catalogue
 * already filled, but the draws use the process-wide drand48 generator, so tests that depend on
 * them seed it first.
 */
#include "data/FishMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

TEST(FishMgrTest, CatalogueRowsAndBands) {
    FishMgr mgr;
    ASSERT_EQ(mgr.getFishDataMap().size(), 19u);
    EXPECT_EQ(mgr.getSmallList(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(mgr.getMidList(), (std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(mgr.getBigList(), (std::vector<int>{15, 16, 17}));
    EXPECT_EQ(mgr.getMegaList(), (std::vector<int>{18}));
    const uint16_t odds[] = {2, 2, 2, 3, 3, 7, 10, 20, 30, 40, 50, 55, 60, 65, 70, 75, 100, 150, 300};
    for (int id = 0; id < 19; ++id) {
        const FishData& f = mgr.getFishData(id);
        EXPECT_EQ(f.id, id);
        EXPECT_EQ(f.group, id);
        EXPECT_EQ(f.odds, odds[id]) << id;
        EXPECT_EQ(f.sndIdx, 0);
        EXPECT_EQ(f.boundWidth, 40);
        EXPECT_EQ(f.boundHeight, 20);
        EXPECT_FLOAT_EQ(f.swimAnimationSpeed, 0.2f);
    }
    EXPECT_EQ(mgr.getFishData(5).onHitSpeed, 1);
    EXPECT_FLOAT_EQ(mgr.getFishData(6).onHitSpeed, 0.15f);
    EXPECT_EQ(mgr.getFishData(13).swimSpeed, 600);
    EXPECT_FLOAT_EQ(mgr.getFishData(16).scale, 1.25f);
    EXPECT_FLOAT_EQ(mgr.getFishData(18).scale, 1.5f);
    EXPECT_EQ(mgr.getFishData(18).frameName, "sh_0001.png");
    EXPECT_EQ(mgr.getFishData(3).frameName, "bf_0001.png");
    // Id 19 is one past the last row; asking for it yields a row with an empty frame name.
    EXPECT_EQ(mgr.getFishData(19).frameName, "");
}

TEST(FishMgrTest, BandBoundariesFollowTheOdds) {
    FishMgr mgr;
    // Pairs of odds and band index on both sides of each boundary: below 10 is small, 10 to 70
    // mid, 71 to 290 big, and 291 upwards mega.
    const std::pair<uint16_t, int> cases[] = {{9, 0}, {10, 1}, {70, 1}, {71, 2}, {290, 2}, {291, 3}};
    // Ids from 100 do not collide with catalogue ids 0 to 18, so each row added here is new.
    int id = 100;
    for (auto [o, band] : cases) {
        FishData d;
        d.odds = o;
        mgr.AddFish(id, d);
        const std::vector<int>* lists[] = {&mgr.getSmallList(), &mgr.getMidList(), &mgr.getBigList(),
                                           &mgr.getMegaList()};
        // AddFish appends, so the id just added is the last in its band.
        EXPECT_EQ(lists[band]->back(), id) << "odds " << o;
        ++id;
    }
}

TEST(FishMgrTest, AnIdAlreadyPresentKeepsItsFirstRow) {
    FishMgr mgr;
    FishData other;
    other.odds = 300;
    other.name = "other";
    mgr.AddFish(0, other);
    EXPECT_EQ(mgr.getFishData(0).odds, 2);
    // Listed again, in the band the new row's odds choose.
    EXPECT_EQ(mgr.getAllList().size(), 20u);
    EXPECT_EQ(mgr.getMegaList().size(), 2u);
    EXPECT_EQ(mgr.getMegaList().back(), 0);
}

TEST(FishMgrTest, DrawsStayInTheirBandAndUseTheSharedGenerator) {
    FishMgr mgr;
    srand48(7);
    std::set<int> small, mid, big, girl;
    for (int i = 0; i < 400; ++i) {
        small.insert(mgr.Getsmall().id);
        mid.insert(mgr.Getmid().id);
        big.insert(mgr.Getbig().id);
        girl.insert(mgr.GetGirlorSasa().id);
        EXPECT_EQ(mgr.Getmega().id, 18);
    }
    EXPECT_EQ(small, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(mid.size(), 9u);
    EXPECT_EQ(big, (std::set<int>{15, 16, 17}));
    EXPECT_EQ(girl, (std::set<int>{16, 17}));
    // One draw per call: index = draw mod band size.
    srand48(11);
    // Takes the first two values after the seed, then reseeds so that the two calls below consume
    // the same ones. Small ids equal their list index, so a % 6 is the id itself.
    long a = lrand48(), b = lrand48();
    srand48(11);
    EXPECT_EQ(mgr.Getsmall().id, a % 6);
    EXPECT_EQ(mgr.GetGirlorSasa().id, b % 2 == 0 ? 16 : 17);
}

}  // namespace
