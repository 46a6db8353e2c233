/*
 * Checks the game's data book, a singleton that holds the cannon, bullet, formation, location,
 * sign-in and tips tables and fills in their texts from an XML string table. The fixture's book()
 * supplies such a table, or the text passed to it, and returns the instance; tests of a missing or
 * shipped file call GetInstance directly. What shapes the book, such as the screen scale, the
 * search path or the string file, has to be in place before the instance is made. Range calls fill
 * a caller's list and also change a maximum kept in the book, so their order matters within a
 * test.
 */
#include "data/DataDefine.h"

#include <gtest/gtest.h>

#include <cmath>

#include "DataFixture.h"
#include "support/LogCapture.h"

namespace {

using Ints = std::vector<int>;

// Rows sit on both sides of the levels where the list changes. Levels 0 and -3 get the same result
// as level 9, not that of level 1, and 99 gets that of level 30. From level 20 on, cannon 15 is
// expected twice in the list.
TEST_F(DataBookTest, CannonRangesAndMaximaByLevel) {
    struct Case {
        int level;
        Ints cannons;
        int maxCannon;
    };
    const Case cases[] = {
        {1, {1}, 5},
        {2, {1, 3}, 10},
        {3, {1, 3}, 10},
        {4, {1, 3, 4}, 10},
        {6, {1, 3, 4}, 10},
        {7, {1, 3, 4, 5}, 20},
        {8, {1, 3, 4, 5}, 20},
        {9, {1, 3, 4, 5, 7}, 40},
        {0, {1, 3, 4, 5, 7}, 40},
        {-3, {1, 3, 4, 5, 7}, 40},
        {10, {8}, 60},
        {11, {8, 11}, 100},
        {14, {8, 11}, 100},
        {15, {8, 11, 12}, 100},
        {16, {8, 11, 12}, 100},
        {17, {8, 11, 12, 13}, 150},
        {18, {8, 11, 12, 13}, 150},
        {19, {8, 11, 12, 13, 14}, 200},
        {20, {15, 15}, 300},
        {21, {15, 15}, 300},
        {22, {15, 15, 16}, 500},
        {23, {15, 15, 16}, 500},
        {24, {15, 15, 16, 17}, 500},
        {26, {15, 15, 16, 17, 18}, 500},
        {28, {15, 15, 16, 17, 18, 19}, 500},
        {29, {15, 15, 16, 17, 18, 19, 20}, 750},
        {30, {15, 15, 16, 17, 18, 19, 20, 21}, 1000},
        {99, {15, 15, 16, 17, 18, 19, 20, 21}, 1000},
    };
    DataDefine* d = book();
    // The maximum is 1 until the first setCannonRange call.
    EXPECT_EQ(d->getMaxCannon(), 1);
    // Starts with a value that no case expects, so the first comparison fails if the call appends
    // to the list instead of replacing it.
    Ints list = {42};
    for (const Case& c : cases) {
        // One call has two results: the list, and the maximum kept in the book. Level 19 gives
        // five cannons and 200; level 20 then gives {15, 15} and 300. The two don't always move
        // together: from level 22 to 28 the list grows while the maximum stays at 500.
        d->setCannonRange(c.level, list);
        EXPECT_EQ(list, c.cannons) << "level " << c.level;
        EXPECT_EQ(d->getMaxCannon(), c.maxCannon) << "level " << c.level;
    }
}

// The level decides which bets exist and the location drops the small ones: level 10 has {1, 10,
// 20} in location 1 but only {20} in location 2. In each row the maximum equals the last bet of
// the list.
TEST_F(DataBookTest, BetRangesByLevelAndLocation) {
    struct Case {
        int level, location;
        Ints bets;
        int maxBet;
    };
    const Case cases[] = {
        {1, 1, {1}, 1},
        {2, 1, {1, 2}, 2},
        {4, 1, {1, 2}, 2},
        {5, 1, {1, 2, 5}, 5},
        {7, 1, {1, 2, 5}, 5},
        {8, 1, {1, 2, 5, 10}, 10},
        {9, 1, {1, 2, 5, 10}, 10},
        {0, 1, {1, 2, 5, 10}, 10},
        {10, 1, {1, 10, 20}, 20},
        {10, 2, {20}, 20},
        {12, 1, {1, 10, 20, 25}, 25},
        {15, 1, {1, 10, 20, 25, 30}, 30},
        {18, 2, {20, 25, 30, 50}, 50},
        {19, 1, {1, 10, 20, 25, 30, 50}, 50},
        {20, 3, {100}, 100},
        {21, 1, {1, 10, 50, 100}, 100},
        {22, 1, {1, 10, 50, 100, 150}, 150},
        {25, 3, {100, 150, 200}, 200},
        {28, 2, {50, 100, 150, 200, 250}, 250},
        {30, 4, {100, 300}, 300},
        {31, 1, {1, 10, 100, 300}, 300},
        {32, 1, {1, 10, 100, 300, 350}, 350},
        {35, 1, {1, 10, 100, 300, 350, 400}, 400},
        {38, 1, {1, 10, 100, 300, 350, 400, 450}, 450},
        {40, 4, {100, 300, 350, 400, 450, 500}, 500},
        {70, 1, {1, 10, 100, 300, 350, 400, 450, 500}, 500},
    };
    DataDefine* d = book();
    EXPECT_EQ(d->getMaxBet(), 1);
    // Shared by all cases without being cleared, so a shorter list after a longer one shows that
    // old bets are removed.
    Ints list;
    for (const Case& c : cases) {
        d->setBetRange(c.level, c.location, list);
        EXPECT_EQ(list, c.bets) << "level " << c.level << " location " << c.location;
        EXPECT_EQ(d->getMaxBet(), c.maxBet) << "level " << c.level << " location " << c.location;
    }
}

// Level 12 in location 1 leaves a maximum of 25. Level 15 in location 3 has no bet left after
// filtering: the list is emptied, yet the maximum stays at 25 instead of falling to 0 or rising to
// level 15's 30.
TEST_F(DataBookTest, AnEmptyFilteredBetListKeepsTheMaximum) {
    DataDefine* d = book();
    Ints list;
    d->setBetRange(12, 1, list);
    // Made after the first call, so the message checked below can only come from the second.
    LogCapture log;
    d->setBetRange(15, 3, list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(d->getMaxBet(), 25);
    EXPECT_TRUE(log.contains("no bet for level 15 in location 3"));
}

TEST_F(DataBookTest, BigWinThresholdsAndCannonStages) {
    DataDefine* d = book();
    // The thresholds change at levels 10 and 20, and each band is tested at both ends. A level of
    // -1 falls in the lowest band here, unlike in setCannonRange, where levels below 1 share the
    // list of level 9.
    const std::pair<int, Ints> wins[] = {{-1, {75, 151, 301}},     {9, {75, 151, 301}},
                                         {10, {201, 500, 1000}},   {19, {201, 500, 1000}},
                                         {20, {1000, 3000, 6000}}, {50, {1000, 3000, 6000}}};
    // Holds four entries while each result has three, so leftovers would show.
    Ints list = {1, 2, 3, 4};
    for (auto& [level, expected] : wins) {
        d->setBigWinRange(level, list);
        EXPECT_EQ(list, expected) << level;
    }
    const std::pair<int, int> stages[] = {{0, 1}, {9, 1}, {10, 3}, {19, 3}, {20, 5}, {45, 5}};
    for (auto [level, stage] : stages) EXPECT_EQ(DataDefine::getCannonStagebyUserLV(level), stage) << level;
}

TEST_F(DataBookTest, SkillTimingsAndFastShootRate) {
    DataDefine* d = book();
    EXPECT_EQ(d->getPuase_CDTime(), 5);
    EXPECT_EQ(d->getPause_UseCDTime(), 30);
    EXPECT_EQ(d->getLock_CDTime(), 15);
    EXPECT_EQ(d->getLock_UseCDTime(), 90);
    EXPECT_EQ(d->getFast_CDTime(), 10);
    EXPECT_EQ(d->getFast_UseCDTime(), 60);
    // The rate works out at 0.6, as 0.25 * 0.6 = 0.15. The tolerance is there because these
    // decimals aren't exact in float.
    EXPECT_NEAR(0.25f * DataDefine::CANNON_SPEEDUP_RATE, 0.15f, 1e-6);
}

TEST_F(DataBookTest, CannonRowsAndMissingIds) {
    DataDefine* d = book();
    ASSERT_EQ(d->getCannonDataMap().size(), 22u);
    const CannonData& c4 = d->getCannonData(4);
    EXPECT_EQ(c4.spriteName, "cn_s01.png");
    EXPECT_EQ(c4.name, "機槍-快");
    EXPECT_EQ(c4.type, 3);
    EXPECT_EQ(c4.defaultBullet, 31);
    EXPECT_EQ(c4.cannonLV, 10);
    EXPECT_FLOAT_EQ(c4.attackPerSec, 0.15f);
    EXPECT_EQ(c4.gunPoint, eng::Vec2(0, 10));
    EXPECT_EQ(c4.labelPos, eng::Vec2(33, 6));
    const CannonData& c22 = d->getCannonData(22);
    EXPECT_EQ(c22.defaultBullet, 0);
    EXPECT_EQ(c22.enableAutoShoot, 0);
    EXPECT_EQ(c22.cannonLV, 12500);
    EXPECT_EQ(d->getCannonData(16).shootSound, 16);
    EXPECT_FLOAT_EQ(d->getCannonData(14).netScale, 1.4f);
    // Walks the map expecting the keys 1, 2, 3 and so on, which proves both the ascending order
    // and that no id is missing among the 22.
    int id = 1;
    for (const auto& [key, c] : d->getCannonDataMap()) {
        EXPECT_EQ(key, id++);
        EXPECT_EQ(c.id, key);
        EXPECT_EQ(c.count, 0);
        EXPECT_EQ(c.attackRange, 0);
        // Every cannon but the special one fires a bullet of the table.
        if (key != 22) {
            // A lookup that finds no row still returns a record, so the bullet's id is compared
            // with 0 to tell a real row. Cannon 22 is left out because its default bullet is 0,
            // which is no row of the table.
            EXPECT_NE(d->getBulletData(c.defaultBullet).id, 0) << key;
        }
    }
    // Ids 0 and 23 lie just outside the valid 1 to 22. Comparing addresses shows that a miss
    // returns the one shared null record, so a caller gets a valid reference and has to look at
    // its contents.
    for (int missing : {0, 23, -1}) {
        const CannonData& n = d->getCannonData(missing);
        EXPECT_EQ(&n, &DataDefine::NULL_CANNON_DATA);
        EXPECT_EQ(n.cannonLV, 0);
        EXPECT_TRUE(n.spriteName.empty());
    }
}

TEST_F(DataBookTest, BulletRowsChainsAndMissingIds) {
    DataDefine* d = book();
    ASSERT_EQ(d->getBulletDataMap().size(), 32u);
    // Bullets can chain through childBullet: 28 leads to 29, and 29 to 30. Its specialCannon is
    // 22, the row that has no default bullet of its own.
    const BulletData& rocket = d->getBulletData(28);
    EXPECT_EQ(rocket.type, BULLET_LAUNCHER);
    EXPECT_EQ(rocket.level, 8);
    EXPECT_EQ(rocket.childBullet, 29);
    EXPECT_FLOAT_EQ(rocket.lifeTime, 0.3f);
    EXPECT_EQ(rocket.specialCannon, 22);
    EXPECT_FLOAT_EQ(rocket.spreadAngle, 35);
    EXPECT_EQ(d->getBulletData(29).childBullet, 30);
    const BulletData& sword = d->getBulletData(27);
    EXPECT_EQ(sword.type, BULLET_PHASER);
    EXPECT_EQ(sword.bounceTimes, -1);
    EXPECT_FLOAT_EQ(sword.beamWidth, 200);
    EXPECT_FLOAT_EQ(sword.lifeTime, 1.5f);
    EXPECT_FLOAT_EQ(d->getBulletData(1).fastShootSpeedRate, 2.0f);
    // Float comparison here goes by relative closeness, so this tiny lifetime is still told apart
    // from 0.
    EXPECT_FLOAT_EQ(d->getBulletData(19).lifeTime, 0.00001f);
    EXPECT_FLOAT_EQ(d->getBulletData(31).spacing, 21);
    EXPECT_EQ(d->getBulletData(31).level, 2);
    EXPECT_EQ(d->getBulletData(32).type, BULLET_THUNDER_CHAIN_DIFFUSION);
    // Single bullets 5..11 open the nets 12..18.
    for (int id = 5; id <= 11; ++id) {
        // For example, bullet 5 opens net 12 and bullet 11 opens net 18.
        EXPECT_EQ(d->getBulletData(id).childBullet, id + 7) << id;
        EXPECT_EQ(d->getBulletData(id + 7).type, BULLET_NET) << id + 7;
        EXPECT_EQ(d->getBulletData(id + 7).bounceTimes, -1) << id + 7;
    }
    // The ids on either side of the valid 1 to 32; both give the shared null record, as for
    // cannons.
    for (int missing : {0, 33}) {
        const BulletData& n = d->getBulletData(missing);
        EXPECT_EQ(&n, &DataDefine::NULL_BULLET_DATA);
        EXPECT_EQ(n.speed, 0);
        EXPECT_TRUE(n.name.empty());
    }
}

TEST_F(DataBookTest, FormationsAtDesignWidth) {
    DataDefine* d = book();
    const auto& groups = d->getGroupDataMap();
    ASSERT_EQ(groups.size(), 6u);
    const std::pair<int, size_t> followers[] = {{0, 10}, {1, 5}, {2, 8}, {3, 6}, {4, 8}, {5, 8}};
    // Indexed by the group's key, which works because the keys are 0 to 5 without a gap.
    const int speeds[] = {200, 250, 300, 250, 250, 200};
    for (auto [key, n] : followers) {
        const DataDefineGroupData& g = groups.at(key);
        EXPECT_EQ(g.followList.size(), n) << key;
        EXPECT_EQ(g.speed, speeds[key]) << key;
        EXPECT_EQ(g.fishIds, (Ints{1, 2, 3, 4, 5}));
        EXPECT_EQ(g.offsetMax, 100);
        EXPECT_EQ(g.offsetMin, -100);
        EXPECT_TRUE(g.mirrorX && g.mirrorY);
        // ASSERT, because the next line and the checks after the loop index into the points.
        ASSERT_EQ(g.wayPoints.size(), 4u);
        EXPECT_EQ(g.wayPoints[0].endPoint, eng::Vec2(-100, 50));
    }
    const WayPointData& w = groups.at(5).wayPoints[3];
    EXPECT_EQ(w.endPoint, eng::Vec2(1200, 200));
    EXPECT_EQ(w.firstControlPoint, eng::Vec2(300, 700));
    EXPECT_EQ(w.secondControlPoint, eng::Vec2(1300, 300));
    EXPECT_EQ(groups.at(3).wayPoints[3].endPoint, eng::Vec2(1200, 1000));

    const auto& chains = d->getChainsGroupDataMap();
    ASSERT_EQ(chains.size(), 6u);
    const std::pair<int, int> counts[] = {{0, 8}, {1, 6}, {2, 10}, {3, 7}, {4, 5}, {5, 8}};
    for (auto [key, count] : counts) {
        const ChainsGroupData& c = chains.at(key);
        EXPECT_EQ(c.count, count) << key;
        EXPECT_FLOAT_EQ(c.interval, 0.3f);
        EXPECT_EQ(c.speed, 300);
        // Key 1 is the one chain whose offset range is zero; the others may shift by up to 100
        // either way.
        EXPECT_EQ(c.offsetMax, key == 1 ? 0 : 100) << key;
        EXPECT_EQ(c.offsetMin, key == 1 ? 0 : -100) << key;
    }
    EXPECT_EQ(chains.at(2).count + 1, 11);  // the file of key 2 has 11 fish
    ASSERT_EQ(chains.at(1).wayPoints.size(), 4u);
    EXPECT_EQ(chains.at(1).wayPoints[0].endPoint, eng::Vec2(-500, 480));
    EXPECT_EQ(chains.at(1).wayPoints[3].firstControlPoint, eng::Vec2(750, 50));
    EXPECT_EQ(chains.at(2).wayPoints.size(), 2u);
    EXPECT_EQ(chains.at(5).wayPoints[1].endPoint, eng::Vec2(360, 500));
}

TEST_F(DataBookTest, WayPointsAndFollowersScaleWithTheVisibleWidth) {
    // Has to come before book(), because the coordinates are scaled while the tables are built.
    // Both x and y are multiplied by the same factor: the first point, (-100, 50) at scale 1,
    // becomes (-200, 100).
    DataDefine::SetScreenScale(2.0f);
    DataDefine* d = book();
    const DataDefineGroupData& g = d->getGroupDataMap().at(0);
    EXPECT_EQ(g.wayPoints[0].endPoint, eng::Vec2(-200, 100));
    EXPECT_EQ(g.wayPoints[1].endPoint, eng::Vec2(1000, 1200));
    EXPECT_EQ(g.wayPoints[1].firstControlPoint, eng::Vec2(-200, 60));
    EXPECT_EQ(g.wayPoints[1].secondControlPoint, eng::Vec2(1000, 1400));
    // Followers' places relative to the group are coordinates as well, so they scale with the path
    // and the formation keeps its shape.
    EXPECT_EQ(g.followList[0].x, -40);
    EXPECT_EQ(g.followList[0].y, 40);
    const ChainsGroupData& c = d->getChainsGroupDataMap().at(0);
    EXPECT_EQ(c.wayPoints[0].endPoint, eng::Vec2(3000, 640));
    EXPECT_EQ(c.wayPoints[2].secondControlPoint, eng::Vec2(-200, 200));
    // Speeds, offsets and intervals are not coordinates.
    EXPECT_EQ(g.speed, 200);
    // The same values that FormationsAtDesignWidth expects at scale 1.
    EXPECT_EQ(g.offsetMax, 100);
    EXPECT_FLOAT_EQ(c.interval, 0.3f);
}

TEST_F(DataBookTest, LocationsSignInAndTipsTakeTheirTexts) {
    DataDefine* d = book();
    const auto& loc = d->getLocationDataMap();
    // The keys are 1, 10, 20 and 30 rather than a running index, hence the lookups by those
    // numbers.
    ASSERT_EQ(loc.size(), 4u);
    EXPECT_EQ(loc.at(1).name, "Coral Bay");
    EXPECT_EQ(loc.at(10).titlePicture, "LoginTitle_2.png");
    EXPECT_EQ(loc.at(20).backgroundPicture, "image/Background_003.jpg");
    EXPECT_EQ(loc.at(30).name, "Deep Trench");
    EXPECT_EQ(loc.at(30).wordPicture, "word_35.png");
    EXPECT_EQ(loc.at(30).backgroundPicture, "image/LoginBackup.jpg");
    // A miss gives a null pointer here, not a shared null record as for cannons and bullets. The
    // key 5 lies between 1 and 10, so this also shows that the lookup is exact and doesn't fall
    // back to the nearest lower key.
    EXPECT_EQ(d->getLocationData(5), nullptr);

    const auto& s = d->getSignInData();
    // The list is indexed from 0, so s[5] is the sixth entry. Coin texts have their count put into
    // a format from the string table, while item texts are taken as they are.
    EXPECT_EQ(s[0].text, "500 coins");
    EXPECT_EQ(s[5].itemId, -999);
    EXPECT_EQ(s[5].count, 16000);
    EXPECT_EQ(s[5].text, "16000 coins");
    EXPECT_EQ(s[1].itemId, 6);
    EXPECT_EQ(s[1].picture, "card_2.png");
    EXPECT_EQ(s[1].text, "Light sword");
    EXPECT_EQ(s[3].itemId, 4);
    EXPECT_EQ(s[3].text, "Thunder chain");
    EXPECT_EQ(s[6].itemId, 8);
    EXPECT_EQ(s[6].count, 2);
    EXPECT_EQ(s[6].picture, "card_1.png");
    EXPECT_EQ(s[6].text, "Torpedo");

    const auto& tips = d->getTipsList();
    ASSERT_EQ(tips.size(), 19u);
    EXPECT_EQ(tips[1].level, 3);
    EXPECT_EQ(tips[1].cannonId, -1);
    EXPECT_EQ(tips[1].itemCount, 2);
    EXPECT_EQ(tips[3].level, 5);
    EXPECT_EQ(tips[3].skillCount, 3);
    EXPECT_EQ(tips.back().level, 30);
    EXPECT_EQ(tips.back().cannonId, 21);
    for (const TipsData& t : tips) EXPECT_EQ(t.reserved, -1);
}

TEST_F(DataBookTest, MissingStringTableGivesEmptyTexts) {
    // Capturing starts before the instance is made, since the message is logged during its
    // construction.
    LogCapture log;
    DataDefine* d = DataDefine::GetInstance();  // nothing written
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(log.contains("no texts in Data/StringTable.xml"));
    EXPECT_EQ(d->getString("String_1"), "");
    EXPECT_EQ(d->getLocationDataMap().at(1).name, "");
    EXPECT_EQ(d->getSignInData()[0].text, "");
    EXPECT_EQ(d->getCannonDataMap().size(), 22u);  // the tables do not depend on the file
}

TEST_F(DataBookTest, MalformedStringTablesGiveEmptyTexts) {
    // In turn: an empty file, one cut off inside a string, one that isn't XML, and a well-formed
    // list whose top element is an array instead of a dictionary.
    const char* bad[] = {
        "",
        "<plist><dict><key>String_1</key><string>half",
        "not xml at all",
        "<plist><array><string>x</string></array></plist>",
    };
    for (const char* text : bad) {
        // The book reads the file only when it is created, so the old instance must go before the
        // next text can take effect.
        DataDefine::DestroyInstance();
        // A fresh capture for each text; otherwise the message of an earlier text would satisfy
        // the check.
        LogCapture log;
        DataDefine* d = book(text);
        EXPECT_TRUE(log.contains("no texts in Data/StringTable.xml")) << text;
        // For the cut-off file this also shows that the partly read "half" is not kept.
        EXPECT_EQ(d->getString("String_1"), "") << text;
    }
}

TEST_F(DataBookTest, NonTextEntriesAndUnsafeFormatsAreNotUsedAsFormats) {
    // String_1 is present but holds an integer, and a value that isn't a string counts as no text.
    // String_7 feeds the first sign-in entry and has conversions that don't fit a single int.
    DataDefine* d = book(R"(<plist><dict><key>String_1</key><integer>5</integer>
        <key>String_7</key><string>%s coins %n</string></dict></plist>)");
    EXPECT_EQ(d->getString("String_1"), "");
    // Given to printf with an int, %s and %n would treat the number as an address. The text is
    // therefore shown unformatted.
    EXPECT_EQ(d->getSignInData()[0].text, "%s coins %n");
}

TEST(FormatIntTextTest, OnlyOneIntegerConversionIsFormatted) {
    // A format is used only if it has exactly one %d, which may carry a width and a minus flag:
    // "x%5dy" pads 500 to five places and "%-4d|" pads it on the right. "%%" beside it turns into
    // one percent sign. A second %d, another conversion, a precision or a lone % leaves the whole
    // text as it was.
    const std::pair<const char*, const char*> cases[] = {
        {"%d coins", "500 coins"},
        {"x%5dy", "x  500y"},
        {"100%% %d", "100% 500"},
        {"plain", "plain"},
        {"%d and %d", "%d and %d"},
        {"%s", "%s"},
        {"%x", "%x"},
        {"%", "%"},
        {"%-4d|", "500 |"},
        {"%.3d", "%.3d"},
    };
    for (auto [format, expected] : cases) EXPECT_EQ(DataDefine::FormatIntText(format, 500), expected) << format;
}

}  // namespace

namespace {

TEST_F(DataBookTest, TheShippedStringTableGivesEveryText) {
    // Set before GetInstance, so the book is built from the real string table instead of the
    // fixture's text.
    eng::FileUtils::getInstance()->setSearchPaths({REEFSHOT_SOURCE_ASSET_DIR});
    LogCapture log;
    DataDefine* d = DataDefine::GetInstance();
    for (int i = 1; i <= 16; ++i) EXPECT_NE(d->getString("String_" + std::to_string(i)), "") << i;
    EXPECT_FALSE(log.contains("no texts"));
    EXPECT_FALSE(log.contains("not a format"));
    // Only the number is looked for, so the wording may change freely. Finding it shows that the
    // shipped text works as a format and that the count is written without separators.
    const std::string day6 = d->getSignInData()[5].text;
    EXPECT_NE(day6.find("16000"), std::string::npos) << day6;
    for (const auto& [level, location] : d->getLocationDataMap()) EXPECT_NE(location.name, "") << level;
}

}  // namespace
