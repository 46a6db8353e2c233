/*
 * Holds the game's fixed tables and answers questions about them by id or by player level. init
 * loads the text table first, because the sign-in rewards and locations copy texts out of it, then
 * turns the constant rows below into maps. The level functions fill a list the caller supplies;
 * setCannonRange and setBetRange also keep the top of the last list they built in maxCannon_ and
 * maxBet_. Lookups only read, so what init stored is what callers see.
 */
#include "data/DataDefine.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

// Returned by reference for an unknown id, so that getCannonData and getBulletData can always
// refer to an object that outlives the call.
const CannonData DataDefine::NULL_CANNON_DATA{};
const BulletData DataDefine::NULL_BULLET_DATA{};

namespace {

// The rows below are filled by position, so a new field must go in at the same place in each row,
// and initCannonData must copy it.
struct CannonRow {
    int id;
    const char* spriteName;
    const char* name;
    // defaultBullet is an id in kBulletRows, except in row 22, where 0 has no bullet row. cannonLV
    // never falls as the id rises, which setCannonRange relies on. type is not id - 1 throughout:
    // cannon 8 has type 10.
    int type, defaultBullet, cannonLV;
    float netScale, attackPerSec;
    const char* labelSprite;
    eng::Vec2 labelPos, gunPoint;
    int enableAutoShoot, shootSound;
};

// count and attackRange are 0 in every row.
const CannonRow kCannonRows[] = {
    {1, "cn_01.png", "基本子彈", 0, 5, 5, 0.7f, 0.35f, "no_05.png", {23.5f, 0.0f}, {0.0f, 70.0f}, 1, 17},
    {2, "cn_03.png", "彈力球-快", 1, 6, 10, 0.5f, 0.25f, "no_10.png", {25.5f, 6.0f}, {0.0f, 70.0f}, 1, 16},
    {3, "cn_05.png", "紅色子彈", 2, 7, 10, 1.3f, 0.25f, "no_10.png", {31.0f, 6.0f}, {0.0f, 70.0f}, 1, 17},
    {4, "cn_s01.png", "機槍-快", 3, 31, 10, 1.0f, 0.15f, "no_10.png", {33.0f, 6.0f}, {0.0f, 10.0f}, 1, 17},
    {5, "cn_09.png", "冰霜子彈", 4, 9, 20, 1.8f, 0.25f, "no_20.png", {36.0f, 8.0f}, {0.0f, 70.0f}, 1, 17},
    {6, "cn_10.png", "天使子彈", 5, 10, 40, 2.2f, 0.25f, "no_40.png", {40.5f, 8.0f}, {0.0f, 70.0f}, 1, 17},
    {7, "cn_10.png", "愛心子彈", 6, 11, 40, 1.3f, 0.35f, "no_40.png", {40.5f, 8.0f}, {0.0f, 70.0f}, 1, 17},
    {8, "cn_07.png", "機槍", 10, 22, 60, 1.0f, 0.15f, "no_60.png", {33.0f, 6.0f}, {0.0f, 70.0f}, 1, 17},
    {9, "cn_03.png", "彈力球", 8, 20, 100, 0.7f, 0.4f, "no_100.png", {25.5f, 6.0f}, {0.0f, 70.0f}, 1, 16},
    {10, "cn_05.png", "紅色子彈", 9, 21, 100, 1.0f, 0.3f, "no_100.png", {31.0f, 6.0f}, {0.0f, 70.0f}, 1, 17},
    {11, "cn_07.png", "天使子彈", 12, 24, 100, 2.2f, 0.35f, "no_100.png", {33.0f, 7.0f}, {0.0f, 70.0f}, 1, 17},
    {12, "cn_09.png", "冰霜子彈", 11, 23, 100, 1.8f, 0.35f, "no_100.png", {36.5f, 8.0f}, {0.0f, 70.0f}, 1, 17},
    {13, "cn_10.png", "紅色子彈", 7, 21, 150, 1.0f, 0.35f, "no_150.png", {40.5f, 8.0f}, {0.0f, 70.0f}, 1, 17},
    {14, "cn_s03.png", "愛心子彈", 13, 25, 200, 1.4f, 0.4f, "no_200.png", {32.0f, 15.0f}, {0.0f, 70.0f}, 1, 17},
    {15, "cn_07.png", "機槍", 17, 22, 300, 1.3f, 0.25f, "no_300.png", {33.0f, 6.0f}, {0.0f, 70.0f}, 1, 17},
    {16, "cn_03.png", "彈力球", 15, 20, 500, 0.8f, 0.5f, "no_500.png", {25.5f, 6.0f}, {0.0f, 70.0f}, 1, 16},
    {17, "cn_05.png", "紅色子彈", 16, 21, 500, 1.0f, 0.4f, "no_500.png", {31.0f, 6.0f}, {0.0f, 70.0f}, 1, 17},
    {18, "cn_01.png", "基本子彈", 14, 19, 500, 1.0f, 0.45f, "no_500.png", {23.5f, 0.0f}, {0.0f, 70.0f}, 1, 17},
    {19, "cn_09.png", "冰霜子彈", 18, 23, 500, 1.8f, 0.45f, "no_500.png", {36.5f, 8.0f}, {0.0f, 70.0f}, 1, 17},
    {20, "cn_s01.png", "天使子彈", 19, 24, 750, 2.2f, 0.45f, "no_750.png", {33.0f, 7.0f}, {0.0f, 70.0f}, 1, 17},
    {21, "cn_s03.png", "愛心子彈", 20, 25, 1000, 1.5f, 0.5f, "no_1000.png", {33.0f, 15.0f}, {0.0f, 70.0f}, 1, 17},
    {22, "cn_s02.png", "特殊砲用", 21, 0, 12500, 1.0f, 0.2f, "no_500.png", {38.0f, 6.0f}, {0.0f, 70.0f}, 0, 17},
};

// Filled by position like CannonRow, and copied field by field in initBulletData.
struct BulletRow {
    int id;
    const char* spriteName;
    const char* name;
    // A non-zero childBullet is the id of another row, and 0 ends the chain: 28 leads to 29, then
    // 30, then 15, whose child is 0. Removing a row therefore means checking the others for its
    // id.
    int type, level, speed, bounceTimes, childBullet;
    float lifeTime, beamWidth;
    // Either 0 or 22, the id of the last cannon row.
    int specialCannon;
    float spreadAngle, spacing, fastShootSpeedRate, aniRotAngle;
};

// count is 0 in every row.
const BulletRow kBulletRows[] = {
    {1, "ef_s_s_01.png", "基本子彈", 0, 0, 500, 4, 5, 0.0f, 0.0f, 0, 0.0f, 0.0f, 2.0f, 0.0f},
    {2, "ef_s_s_19.png", "穿透彈", 1, 0, 500, 0, 6, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 0.0f},
    {3, "ef_s_s_16.png", "彈力彈", 2, 0, 500, -1, 7, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 0.0f},
    {4, "ef_s_s_17.png", "發射器", 3, 0, 100, 0, 1, 1.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 0.0f},
    {5, "ef_s_s_17.png", "一般子彈", 0, 0, 450, 4, 12, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 0.0f},
    {6, "ef_s_s_16.png", "彈力球子彈", 2, 0, 500, 4, 13, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 0.0f},
    {7, "ef_s_s_19.png", "紅色子彈", 0, 0, 500, 4, 14, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 0.0f},
    {8, "ef_s_s_04.png", "機槍子彈", 0, 0, 550, 4, 15, 0.0f, 0.0f, 0, 0.0f, 10.0f, 1.5f, 0.0f},
    {9, "ef_s_s_02.png", "冰霜子彈", 0, 0, 450, 0, 16, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 0.0f},
    {10, "ef_s_s_11.png", "天使子彈", 0, 0, 450, 0, 17, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 0.0f},
    {11, "ef_s_s_03.png", "愛心子彈", 0, 0, 450, 0, 18, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 5.0f},
    {12, "ef_n_s_01.png", "一般魚網", 4, 0, 0, -1, 0, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 0.0f},
    {13, "ef_w_s_02.png", "彈力球魚網", 4, 0, 0, -1, 0, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 0.0f},
    {14, "ef_r_s_01.png", "紅色魚網", 4, 0, 0, -1, 0, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 0.0f},
    {15, "ef_f1_04.png", "機槍魚網", 4, 0, 0, -1, 0, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 0.0f},
    {16, "ef_s_s_05.png", "冰霜魚網", 4, 0, 0, -1, 0, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 0.0f},
    {17, "ef_s_s_08.png", "天使魚網", 4, 0, 0, -1, 0, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 15.0f},
    {18, "ef_s_s_06.png", "愛心魚網", 4, 0, 0, -1, 0, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 5.0f},
    {19, "ef_s_s_17.png", "多管一般彈", 3, 0, 500, 4, 5, 0.00001f, 0.0f, 0, 10.0f, 0.0f, 1.5f, 0.0f},
    {20, "ef_s_s_16.png", "多管彈力球彈", 3, 0, 500, 4, 6, 0.00001f, 0.0f, 0, 10.0f, 0.0f, 1.5f, 0.0f},
    {21, "ef_s_s_19.png", "多管紅色彈", 3, 0, 500, 4, 7, 0.00001f, 0.0f, 0, 10.0f, 0.0f, 1.5f, 0.0f},
    {22, "ef_s_s_04.png", "多管機槍彈", 3, 0, 500, 4, 8, 0.00001f, 0.0f, 0, 0.0f, 20.0f, 1.5f, 0.0f},
    {23, "ef_s_s_02.png", "多管冰霜彈", 3, 0, 500, 0, 9, 0.00001f, 0.0f, 0, 10.0f, 0.0f, 1.5f, 0.0f},
    {24, "ef_s_s_11.png", "多管天使彈", 3, 0, 500, 0, 10, 0.00001f, 0.0f, 0, 10.0f, 0.0f, 1.5f, 0.0f},
    {25, "ef_s_s_03.png", "多管愛心彈", 3, 0, 500, 0, 11, 0.00001f, 0.0f, 0, 10.0f, 0.0f, 1.5f, 0.0f},
    {26, "ef_t7_03.png", "閃電連鎖", 6, 0, 500, 0, 0, 0.0f, 0.0f, 22, 0.0f, 0.0f, 1.5f, 0.0f},
    {27, "ef_s_s_13.png", "光劍", 5, 0, 0, -1, 0, 1.5f, 200.0f, 22, 0.0f, 0.0f, 1.5f, 0.0f},
    {28, "ef_b3_02.png", "火箭炮", 3, 8, 500, 0, 29, 0.3f, 0.0f, 22, 35.0f, 0.0f, 1.5f, 5.0f},
    {29, "ef_b3_02.png", "火箭炮子彈", 3, 8, 500, 0, 30, 2.0f, 0.0f, 0, 45.0f, 0.0f, 1.5f, 5.0f},
    {30, "ef_b4_02.png", "火箭炮子彈II", 0, 0, 300, 0, 15, 0.0f, 0.0f, 0, 0.0f, 0.0f, 1.5f, 15.0f},
    {31, "ef_s_s_04.png", "雙機槍彈", 3, 2, 500, 4, 8, 0.00001f, 0.0f, 0, 0.0f, 21.0f, 1.5f, 0.0f},
    {32, "ef_t7_03.png", "閃電連鎖擴散", 7, 0, 500, 0, 0, 0.0f, 0.0f, 22, 0.0f, 0.0f, 1.5f, 0.0f},
};

// A way point written as (end point, first control point, second control point), in design units.
struct RawWayPoint {
    // The end comes first, although a curve passes its control points before it; scaledWayPoints
    // passes the three on in this order.
    eng::Vec2 end, control1, control2;
};

// Multiplies end and control points by the same factor, which keeps the shape of the curve: with s
// = 0.5 the point (-100, 50) becomes (-50, 25).
std::vector<WayPointData> scaledWayPoints(std::initializer_list<RawWayPoint> raw, float s) {
    std::vector<WayPointData> out;
    out.reserve(raw.size());
    for (const auto& w : raw) out.emplace_back(w.end * s, w.control1 * s, w.control2 * s);
    return out;
}

// Uses the factor of the path, so a formation keeps its size in proportion to the way it swims.
std::vector<FollowFishData> scaledFollowers(std::initializer_list<FollowFishData> raw, float s) {
    std::vector<FollowFishData> out;
    out.reserve(raw.size());
    for (const auto& f : raw) out.push_back({f.x * s, f.y * s});
    return out;
}

}  // namespace

// The texts must be loaded before initSignIn and initLocations, which store finished strings;
// loading them later would not change those. The other tables do not depend on one another.
bool DataDefine::init() {
    strings_ = eng::FileUtils::getInstance()->getValueMapFromFile(STRING_TABLE_FILE);
    // A missing table is only logged and init still succeeds, so the game can run without its
    // texts.
    if (strings_.empty()) eng::log("DataDefine: no texts in %s, every text stays empty", STRING_TABLE_FILE);
    // Starting values that hold until setBetRange and setCannonRange are first called.
    maxBet_ = 1;
    maxCannon_ = 1;
    initCannonData();
    initBulletData();
    initFishScripts();
    initTips();
    initSignIn();
    initLocations();
    pauseCDTime_ = 5;
    pauseUseCDTime_ = 30;
    lockCDTime_ = 15;
    lockUseCDTime_ = 90;
    fastCDTime_ = 10;
    fastUseCDTime_ = 60;
    return true;
}

// The map gets its own copy of each row. emplace keeps an entry that is already there, so of two
// rows with one id the first would win, and a second call changes nothing.
void DataDefine::initCannonData() {
    for (const CannonRow& r : kCannonRows) {
        CannonData c;
        c.id = r.id;
        c.count = 0;
        c.spriteName = r.spriteName;
        c.name = r.name;
        c.type = r.type;
        c.defaultBullet = r.defaultBullet;
        c.cannonLV = r.cannonLV;
        c.netScale = r.netScale;
        c.attackPerSec = r.attackPerSec;
        c.attackRange = 0;
        c.labelSprite = r.labelSprite;
        c.labelPos = r.labelPos;
        c.gunPoint = r.gunPoint;
        c.enableAutoShoot = r.enableAutoShoot;
        c.shootSound = r.shootSound;
        cannons_.emplace(c.id, c);
    }
}

// Same scheme as the cannons: keyed by id, with the first row winning on a duplicate.
void DataDefine::initBulletData() {
    for (const BulletRow& r : kBulletRows) {
        BulletData b;
        b.id = r.id;
        b.count = 0;
        b.spriteName = r.spriteName;
        b.name = r.name;
        b.type = r.type;
        b.level = r.level;
        b.speed = r.speed;
        b.bounceTimes = r.bounceTimes;
        b.childBullet = r.childBullet;
        b.lifeTime = r.lifeTime;
        b.beamWidth = r.beamWidth;
        b.specialCannon = r.specialCannon;
        b.spreadAngle = r.spreadAngle;
        b.spacing = r.spacing;
        b.fastShootSpeedRate = r.fastShootSpeedRate;
        b.aniRotAngle = r.aniRotAngle;
        bullets_.emplace(b.id, b);
    }
}

// Builds two kinds of script: groups 0 to 5, a leader with followers at given offsets, and chains
// 0 to 5, a number of like fish on one path. The scale is read once here and multiplied into the
// stored points, so a later change of screenScale_ does not reach them.
void DataDefine::initFishScripts() {
    const float s = screenScale_;
    const std::vector<int> ids = {1, 2, 3, 4, 5};
    // Shared first point of paths A, B and C. Its x of -100 lies left of the origin, and all three
    // paths end at x = 1200, so the groups cross from left to right.
    const RawWayPoint start{{-100, 50}, {0, 0}, {0, 0}};

    // Leaders with followers.
    auto pathA = [&] {
        // Builds a new vector on each call because groups 0, 1, 2 and 4 all use this path; B and C
        // serve one group each and are plain values.
        return scaledWayPoints({start,
                                {{500, 600}, {-100, 30}, {500, 700}},
                                {{800, 0}, {300, 400}, {100, 100}},
                                {{1200, 700}, {900, 700}, {1300, 800}}},
                               s);
    };
    auto pathB = scaledWayPoints({start,
                                  {{500, 300}, {-100, 100}, {300, 100}},
                                  {{800, 0}, {300, 400}, {100, 100}},
                                  {{1200, 1000}, {900, 700}, {1300, 800}}},
                                 s);
    auto pathC = scaledWayPoints({start,
                                  {{500, 100}, {-100, 0}, {500, 100}},
                                  {{800, 0}, {300, 400}, {100, 100}},
                                  {{1200, 200}, {300, 700}, {1300, 300}}},
                                 s);
    // Fixes what the six groups have in common; only followers, path and speed differ between
    // them. Both vectors are taken by value and moved on, which leaves pathB and pathC themselves
    // untouched.
    auto group = [&](std::vector<FollowFishData> follow, std::vector<WayPointData> path, int speed) {
        return DataDefineGroupData(std::move(follow), ids, std::move(path), speed, 100, -100, true, true);
    };
    groups_.emplace(0, group(scaledFollowers({{-20, 20},
                                              {-25, 40},
                                              {-40, 0},
                                              {40, 0},
                                              {-60, 0},
                                              {60, 0},
                                              {-50, -80},
                                              {-60, 80},
                                              {30, -80},
                                              {50, 100}},
                                             s),
                             pathA(), 200));
    groups_.emplace(1,
                    group(scaledFollowers({{-30, 30}, {-30, -30}, {-50, 0}, {50, 0}, {30, 50}}, s), pathA(), 250));
    groups_.emplace(
        2, group(scaledFollowers(
                     {{-25, 25}, {-25, -25}, {-50, 0}, {50, 0}, {-50, -25}, {-25, -50}, {-25, 50}, {25, 50}}, s),
                 pathA(), 300));
    groups_.emplace(
        3, group(scaledFollowers({{0, 0}, {20, 10}, {50, 50}, {-30, 30}, {-50, -20}, {-5, -10}}, s), pathB, 250));
    groups_.emplace(
        4, group(scaledFollowers(
                     {{-30, 30}, {-30, -30}, {-60, 0}, {60, 0}, {-60, -30}, {-30, -60}, {-60, 30}, {50, 100}}, s),
                 pathA(), 250));
    groups_.emplace(
        5, group(scaledFollowers(
                     {{-50, 30}, {-50, -60}, {-80, 0}, {50, 0}, {-80, -50}, {-30, -80}, {-50, 80}, {30, 60}}, s),
                 pathC, 200));

    // Files of identical fish.
    const RawWayPoint right{{1500, 320}, {0, 0}, {0, 0}};
    // Together with `right` this leads from x = 1500 to x = -300, so these chains swim from right
    // to left. Chain 1 has its own points and goes the other way, from -500 to 1500.
    const RawWayPoint exitLeft{{-300, 320}, {350, 100}, {-100, 100}};
    // The offset gives both limits: 100 passes 100 and -100, and chain 1 passes 0 for both. Unlike
    // the path, it goes on without the scale factor.
    auto chain = [&](int count, float offset, std::vector<WayPointData> path) {
        // 0 - offset keeps a zero minimum +0.
        return ChainsGroupData(count, 0.3f, ids, std::move(path), 300, offset, 0.0f - offset, true, true);
    };
    chains_.emplace(0,
                    chain(8, 100, scaledWayPoints({right, {{560, 320}, {1300, 640}, {1000, 640}}, exitLeft}, s)));
    chains_.emplace(1, chain(6, 0,
                             scaledWayPoints({{{-500, 480}, {0, 0}, {0, 0}},
                                              {{500, 450}, {50, 160}, {550, 100}},
                                              {{900, 450}, {300, 400}, {750, 200}},
                                              {{1500, 150}, {750, 50}, {950, 50}}},
                                             s)));
    chains_.emplace(2, chain(10, 100, scaledWayPoints({right, exitLeft}, s)));
    chains_.emplace(3,
                    chain(7, 100, scaledWayPoints({right, {{560, 320}, {1300, 320}, {1000, 320}}, exitLeft}, s)));
    chains_.emplace(4, chain(5, 100, scaledWayPoints({right, exitLeft}, s)));
    chains_.emplace(5,
                    chain(8, 100, scaledWayPoints({right, {{360, 500}, {1300, 640}, {1000, 640}}, exitLeft}, s)));
}

void DataDefine::initTips() {
    // level, cannon id, item count, skill count; -1 = nothing of that kind.
    const int rows[][4] = {
        {2, 3, -1, -1},   {3, -1, 2, -1},   {4, 4, -1, -1},   {5, -1, -1, 3},   {7, 5, -1, -1},
        {8, -1, 3, -1},   {9, 7, -1, -1},   {10, 8, -1, -1},  {11, 11, -1, -1}, {15, 12, -1, -1},
        {17, 13, -1, -1}, {19, 14, -1, -1}, {20, 15, -1, -1}, {22, 16, -1, -1}, {24, 17, -1, -1},
        {26, 18, -1, -1}, {28, 19, -1, -1}, {29, 20, -1, -1}, {30, 21, -1, -1},
    };
    // Each row has one entry that is not -1. Where that is a cannon, it is the highest id
    // setCannonRange lists from that level on, such as cannon 12 at level 15, so a change to one
    // table needs the same change in the other. The fifth field is -1 for every tip.
    for (const auto& r : rows) tips_.push_back({r[0], r[1], r[2], r[3], -1});
}

void DataDefine::initSignIn() {
    // Fetched once as a format for the four coin rewards, which put their amount into it.
    const std::string coins = getString("String_7");
    // The coin rewards carry -999 where the card rewards have a small positive number. The amount
    // stands twice, as the count and in the text, and both must be changed together.
    signIn_[0] = {-999, 500, "moneyHD_005.png", FormatIntText(coins, 500)};
    signIn_[1] = {6, 1, "card_2.png", getString("String_9")};
    signIn_[2] = {-999, 4000, "moneyHD_005.png", FormatIntText(coins, 4000)};
    signIn_[3] = {4, 1, "card_3.png", getString("String_10")};
    signIn_[4] = {-999, 8000, "moneyHD_005.png", FormatIntText(coins, 8000)};
    signIn_[5] = {-999, 16000, "moneyHD_005.png", FormatIntText(coins, 16000)};
    signIn_[6] = {8, 2, "card_1.png", getString("String_8")};
}

void DataDefine::initLocations() {
    // The keys are 1, 10, 20 and 30, and getLocationData matches them exactly: 15 finds nothing,
    // not the entry for 10.
    locations_.emplace(
        1, LocationData{getString("String_1"), "word_31.png", "LoginTitle_1.png", "image/Background_001.jpg"});
    locations_.emplace(
        10, LocationData{getString("String_2"), "word_32.png", "LoginTitle_2.png", "image/Background_002.jpg"});
    locations_.emplace(
        20, LocationData{getString("String_3"), "word_33.png", "LoginTitle_3.png", "image/Background_003.jpg"});
    locations_.emplace(
        30, LocationData{getString("String_4"), "word_35.png", "LoginTitle_4.png", "image/LoginBackup.jpg"});
}

// An unknown id gives the empty record, so the caller needs no null check but cannot tell a
// missing cannon except by its fields.
const CannonData& DataDefine::getCannonData(int id) const {
    auto it = cannons_.find(id);
    return it == cannons_.end() ? NULL_CANNON_DATA : it->second;
}

const BulletData& DataDefine::getBulletData(int id) const {
    auto it = bullets_.find(id);
    return it == bullets_.end() ? NULL_BULLET_DATA : it->second;
}

// Null for a number without an entry, unlike the cannon and bullet lookups, so the caller must
// test the result.
const LocationData* DataDefine::getLocationData(int level) const {
    auto it = locations_.find(level);
    return it == locations_.end() ? nullptr : &it->second;
}

// Replaces `list` with the cannon ids for the level, lowest first, and records the best one's
// cannonLV. Level 12 picks {11, 8}, sorted to {8, 11}, and maxCannon_ becomes 100 from cannon 11.
// Level 20 gives {15, 15} and 300.
void DataDefine::setCannonRange(int level, std::vector<int>& list) {
    list.clear();
    // The tests depend on their order, since the later ones check only an upper bound: level 13
    // fails every test down to `level == 10` and so lands in `level <= 14`.
    if (level == 1)
        list = {1};
    else if (level >= 2 && level <= 3)
        list = {3, 1};
    else if (level >= 4 && level <= 6)
        list = {4, 3, 1};
    else if (level >= 7 && level <= 8)
        list = {5, 4, 3, 1};
    else if (level <= 9)
        list = {7, 5, 4, 3, 1};  // 9, and any level <= 0
    else if (level == 10)
        list = {8};
    else if (level <= 14)
        list = {11, 8};
    else if (level <= 16)
        list = {12, 11, 8};
    else if (level <= 18)
        list = {13, 12, 11, 8};
    else if (level == 19)
        list = {14, 13, 12, 11, 8};
    // From level 20 the player's cannon cycle passes cannon 15 twice.
    else if (level <= 21)
        list = {15, 15};
    else if (level <= 23)
        list = {16, 15, 15};
    else if (level <= 25)
        list = {17, 16, 15, 15};
    else if (level <= 27)
        list = {18, 17, 16, 15, 15};
    else if (level == 28)
        list = {19, 18, 17, 16, 15, 15};
    else if (level == 29)
        list = {20, 19, 18, 17, 16, 15, 15};
    else
        list = {21, 20, 19, 18, 17, 16, 15, 15};
    // The lists are written highest first, and the next line needs the highest id at the back.
    std::sort(list.begin(), list.end());
    // Needs the cannon table from init; without it the lookup gives the empty record.
    maxCannon_ = getCannonData(list.back()).cannonLV;
}

// Works in two steps: the level picks the bets, then the location removes those below its minimum.
// Level 12 in location 2 starts with {1, 10, 20, 25} after sorting, keeps {20, 25} and sets
// maxBet_ to 25.
void DataDefine::setBetRange(int level, int location, std::vector<int>& list) {
    list.clear();
    if (level == 1)
        list = {1};
    else if (level >= 2 && level <= 4)
        list = {2, 1};
    else if (level >= 5 && level <= 7)
        list = {5, 2, 1};
    else if (level <= 9)
        list = {10, 5, 2, 1};  // 8-9, and any level <= 0
    else if (level <= 11)
        list = {20, 10, 1};
    else if (level <= 14)
        list = {25, 20, 10, 1};
    else if (level <= 17)
        list = {30, 25, 20, 10, 1};
    else if (level <= 19)
        list = {50, 30, 25, 20, 10, 1};
    else if (level <= 21)
        list = {100, 50, 10, 1};
    else if (level <= 24)
        list = {150, 100, 50, 10, 1};
    else if (level <= 27)
        list = {200, 150, 100, 50, 10, 1};
    else if (level <= 29)
        list = {250, 200, 150, 100, 50, 10, 1};
    else if (level <= 31)
        list = {300, 100, 10, 1};
    else if (level <= 34)
        list = {350, 300, 100, 10, 1};
    else if (level <= 37)
        list = {400, 350, 300, 100, 10, 1};
    else if (level <= 39)
        list = {450, 400, 350, 300, 100, 10, 1};
    else
        list = {500, 450, 400, 350, 300, 100, 10, 1};
    std::sort(list.begin(), list.end());
    // Location 2 needs bets of at least 20, which first appear at level 10; locations above 2 need
    // 100, first present at level 20. For location 1 and below nothing is removed.
    int lowest = location > 2 ? 100 : location == 2 ? 20 : 0;
    // Keeps the order of what remains, so the largest bet is still last.
    std::erase_if(list, [lowest](int bet) { return bet < lowest; });
    if (list.empty()) {
        // The game never asks for such a pair; the maximum keeps its value rather than reading past the list.
        eng::log("DataDefine: no bet for level %d in location %d", level, location);
        // The caller gets an empty list here and must not take its first or last element.
        return;
    }
    maxBet_ = list.back();
}

// Three rising limits for the level; the assignment replaces whatever the list held. The steps at
// 10 and 20 are the same as in getCannonStagebyUserLV.
void DataDefine::setBigWinRange(int level, std::vector<int>& list) {
    if (level >= 20)
        list = {1000, 3000, 6000};
    else if (level >= 10)
        list = {201, 500, 1000};
    else
        list = {75, 151, 301};
}

// Yields only 1, 3 or 5: level 9 gives 1, level 10 gives 3 and level 20 gives 5.
int DataDefine::getCannonStagebyUserLV(int level) {
    if (level >= 20) return 5;
    if (level >= 10) return 3;
    return 1;
}

// A value of another type gives an empty text and is not converted, so a number in the table must
// be written as a string to be shown.
std::string DataDefine::getString(const std::string& key) const {
    const eng::Value& v = eng::valueAt(strings_, key);
    return v.getType() == eng::Value::Type::STRING ? v.asString() : std::string();
}

// Puts `value` into a text such as "x %d", giving "x 500" for 500. The scan accepts flags, a width
// and then d, i or u; a precision, a length modifier or another conversion such as %s makes the
// text come back unformatted.
std::string DataDefine::FormatIntText(const std::string& format, int value) {
    // The format comes from an asset file: only one integer conversion may reach snprintf.
    int conversions = 0;
    bool safe = true;
    for (size_t i = 0; i < format.size() && safe; ++i) {
        if (format[i] != '%') continue;
        size_t j = i + 1;
        // "%%" takes no argument. Moving i to the second sign lets the loop step past it, so it is
        // not read as the start of a conversion.
        if (j < format.size() && format[j] == '%') {
            i = j;
            continue;
        }
        while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string_view::npos) ++j;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
        // A "%" at the very end leaves j at the size and is rejected with the unknown conversions.
        if (j < format.size() && (format[j] == 'd' || format[j] == 'i' || format[j] == 'u')) {
            ++conversions;
            i = j;
        } else {
            safe = false;
        }
    }
    // A second conversion would make snprintf read an argument that was never passed.
    if (!safe || conversions > 1) {
        eng::log("DataDefine: text \"%s\" is not a format of one integer; shown as it is", format.c_str());
        return format;
    }
    // A text without a number needs no formatting and is returned unchanged.
    if (conversions == 0) return format;
    // snprintf stops at the buffer's size, so a longer result, from a long text or a large width,
    // is cut to 511 characters and still terminated.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    return buffer;
}
