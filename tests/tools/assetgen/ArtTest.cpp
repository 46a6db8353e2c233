// Properties of the drawn game art that a broken drawing would violate.
#include "assetgen/BackgroundArt.h"
#include "assetgen/EffectArt.h"
#include "assetgen/FishArt.h"
#include "assetgen/WeaponArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

using namespace assetgen;

namespace {

// Alpha is the top byte of a pixel. The default threshold of 32 out of 255 leaves out faint haze.
int opaquePixels(const Canvas& c, uint32_t minAlpha = 32) {
    int n = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if ((c.pixel(x, y) >> 24) >= minAlpha) ++n;
    return n;
}

// A picture drawn past its canvas shows as solid pixels on the border.
int solidBorderPixels(const Canvas& c) {
    // Alpha up to 64 is let through, so a soft edge may touch the border. A column adds at most 1
    // even when both its ends are solid, and a corner is seen by both loops; callers compare with
    // 0, so the exact count does not matter.
    int n = 0;
    for (int x = 0; x < c.width(); ++x) n += (c.pixel(x, 0) >> 24) > 64 || (c.pixel(x, c.height() - 1) >> 24) > 64;
    for (int y = 0; y < c.height(); ++y) n += (c.pixel(0, y) >> 24) > 64 || (c.pixel(c.width() - 1, y) >> 24) > 64;
    return n;
}

}  // namespace

// Kinds are looked up by their id, and the prefix must be unique because frame names are built
// from it. The first frame sets the size that the kind's other frames must match.
TEST(FishArt, EveryKindHasSwimFramesOfOneSizeInsideItsPicture) {
    ASSERT_EQ(fishKinds().size(), 19u);
    std::set<std::string> prefixes;
    for (const FishKindArt& k : fishKinds()) {
        SCOPED_TRACE(k.prefix);
        EXPECT_TRUE(prefixes.insert(k.prefix).second);
        // The animation cache looks frames up by replacing one digit, so at most 9 frames are found.
        EXPECT_GE(k.frames, 4);
        EXPECT_LE(k.frames, 9);
        Canvas first = drawFishFrame(k.id, 0);
        ASSERT_TRUE(first.valid());
        for (int i = 0; i < k.frames; ++i) {
            Canvas f = drawFishFrame(k.id, i);
            EXPECT_EQ(f.width(), first.width()) << "frame " << i;
            EXPECT_EQ(f.height(), first.height()) << "frame " << i;
            // A sixth of the picture must be visible: a 120 x 60 frame needs more than 1,200 such
            // pixels. This catches frames that come out empty or nearly so.
            EXPECT_GT(opaquePixels(f), f.width() * f.height() / 6) << "frame " << i;
            EXPECT_EQ(solidBorderPixels(f), 0) << "frame " << i << " is cut off at the edge";
        }
        // Frames differ: the fish swims.
        EXPECT_TRUE(first.rgba() != drawFishFrame(k.id, std::max(1, k.frames / 4)).rgba());
    }
    // Kind 18 is the highest one drawn in these tests; 19 must give an invalid canvas rather than
    // some other fish.
    EXPECT_FALSE(drawFishFrame(19, 0).valid());
    // The index counts from 0 but the number in the name from 1, padded to four digits.
    EXPECT_EQ(fishFrameName("g", 0), "g_0001.png");
    EXPECT_EQ(fishFrameName("sh_s", 7), "sh_s_0008.png");
}

TEST(FishArt, BiggerOddsMakeABiggerFishOnScreen) {
    // On screen a fish shows at 1.4 × its kind's scale (1.25 for the hammerhead, 1.5 for the golden shark).
    auto screenLength = [](int kind, double scale) {
        Canvas c = drawFishFrame(kind, 0);
        // The box starts inside out, so the first solid pixel sets all four sides. If there is
        // none, the result is negative and the range checks below fail.
        int x0 = c.width(), x1 = -1, y0 = c.height(), y1 = -1;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x)
                if ((c.pixel(x, y) >> 24) >= 128) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        // The longer side counts, so the measure is the same for long and tall fish.
        return std::max(x1 - x0 + 1, y1 - y0 + 1) * scale * 1.4;
    };
    // Divided by 1.4, this allows a drawing 33 to 53 pixels long.
    EXPECT_NEAR(screenLength(0, 1), 60, 15);
    // The factor is 1.5 x 1.4 = 2.1, so the drawing must be 124 to 161 pixels long.
    EXPECT_NEAR(screenLength(18, 1.5), 300, 40);
    EXPECT_LT(screenLength(2, 1), screenLength(7, 1));
    EXPECT_LT(screenLength(7, 1), screenLength(17, 1));
    EXPECT_LT(screenLength(17, 1), screenLength(18, 1.5));
}

TEST(FishArt, MegaShowFramesStayInsideTheirPicture) {
    EXPECT_GE(megaShowFrameCount(), 4);
    EXPECT_LE(megaShowFrameCount(), 9);
    for (int i = 0; i < megaShowFrameCount(); ++i) EXPECT_EQ(solidBorderPixels(drawMegaShowFrame(i)), 0) << i;
}

TEST(WeaponArt, CannonsFitTheirNumberPlatePositionsAndMuzzle) {
    // Plate x positions of the cannon table: the plate is centred on the picture.
    const std::pair<const char*, double> plateX[] = {
        {"cn_01.png", 23.5}, {"cn_03.png", 25.5}, {"cn_05.png", 31},  {"cn_07.png", 33},   {"cn_09.png", 36.5},
        {"cn_10.png", 40.5}, {"cn_s01.png", 33},  {"cn_s02.png", 38}, {"cn_s03.png", 32.5}};
    // A cannon added to the art without a row in this table fails here.
    EXPECT_EQ(cannonFrameNames().size(), std::size(plateX));
    for (const auto& [name, x] : plateX) {
        SCOPED_TRACE(name);
        Canvas c = drawCannon(name);
        ASSERT_TRUE(c.valid());
        // Half a unit of slack lets the width be odd or even: a plate at 23.5 accepts widths 46 to
        // 48.
        EXPECT_LE(std::abs(c.width() / 2.0 - x), 0.5);
        // Anchored at 26 % of its height, the muzzle 70 units above the anchor is on the barrel.
        const int muzzleRow = static_cast<int>(std::lround(c.height() * 0.74 - 70));
        // Rows count from the top, so the anchor lies at 74 % of the height. A picture 100 high
        // puts the muzzle at row 4; one under 94 high would put it above the picture.
        EXPECT_GE(muzzleRow, 0);
        EXPECT_EQ(c.pixel(c.width() / 2, muzzleRow + 4) >> 24, 255u);
    }
    EXPECT_FALSE(drawCannon("cn_99.png").valid());
}

TEST(WeaponArt, NumberPlatesAreNamedByTheirValue) {
    // Values are padded to two digits, and longer ones keep all of theirs.
    EXPECT_EQ(numberPlateFrameName(5), "no_05.png");
    EXPECT_EQ(numberPlateFrameName(1000), "no_1000.png");
    for (int v : numberPlateValues()) {
        Canvas plate = drawNumberPlate(v);
        EXPECT_LE(plate.width(), 47) << v << " is wider than the smallest cannon";
    }
}

TEST(WeaponArt, BulletSheetFramesAreUniqueAndNotCutOff) {
    std::set<std::string> names;
    auto frames = weaponFrames();
    auto effects = effectFrames();
    // Both lists are checked as one, because a name must be unique across weapons and effects
    // together.
    for (auto& e : effects) frames.push_back(std::move(e));
    for (const auto& [name, canvas] : frames) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(name).second);
        // The threshold drops to 8 here so that a frame made of faint glow still counts as drawn.
        EXPECT_GT(opaquePixels(canvas, 8), 0);
        // The beam and bolts are stretched from edge to edge by the game; everything else sits inside.
        if (name != "ef_s_s_13.png" && name != "ef_t5_01.png" && name != "ef_t5_03.png") {
            EXPECT_EQ(solidBorderPixels(canvas), 0);
        }
    }
    for (const char* required :
         {"ef_c_0001.png", "ef_c_0004.png", "ef_t04_01.png", "ef_t04_03.png", "ef_t04_05.png", "ef_t5_01.png",
          "ef_t5_03.png", "ef_f01.png", "ef_s_s_20.png", "ef_s_s_22.png", "ef_s_s_27.png", "ef_s_s_29.png",
          "focus.png", "ef_s_s_13.png", "ef_b3_02.png"})
        EXPECT_TRUE(names.count(required)) << required;
}

// The mean is the sum of red, green and blue per pixel, from 0 to 765. Each location is compared
// only with the one before it. Starting at -1 makes the first one pass when its mean is above 2,
// that is, when it is not almost black.
TEST(BackgroundArt, EachLocationHasItsOwnOpaqueSeaCoveringTheDesignSize) {
    double previousMean = -1;
    for (int location = 1; location <= 4; ++location) {
        SCOPED_TRACE(location);
        Canvas bg = drawBackground(location, 350, 160);
        ASSERT_TRUE(bg.valid());
        double sum = 0;
        for (int y = 0; y < bg.height(); ++y)
            for (int x = 0; x < bg.width(); ++x) {
                const uint32_t p = bg.pixel(x, y);
                // An assert, so that a see-through background stops at its first bad pixel instead
                // of reporting thousands.
                ASSERT_EQ(p >> 24, 255u);
                sum += ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff);
            }
        const double mean = sum / (bg.width() * bg.height());
        EXPECT_GT(std::abs(mean - previousMean), 3.0) << "looks like the location before";
        previousMean = mean;
    }
    EXPECT_GE(kBackgroundWidth, 1136);
    EXPECT_GE(kBackgroundHeight, 640);
    EXPECT_EQ(backgroundPath(1), "image/Background_001.jpg");
    EXPECT_EQ(backgroundPath(4), "image/LoginBackup.jpg");
    EXPECT_FALSE(drawBackground(5).valid());
}
