// "dragon/bonus.plist": the bone pictures of the big-win, level-up and unlock armatures
// (assets/dragon/*.xml name these frames).
#include "assetgen/Generator.h"
#include "assetgen/SheetPacker.h"
#include "assetgen/UiArt.h"

#include <cmath>

namespace assetgen {
namespace {

using namespace ui;
// Float-free full-precision pi; glowRing uses 2 * kPi for the full turn of its ring, and rays
// divides that turn into its wedge angles.
constexpr double kPi = 3.14159265358979323846;

// Sixteen thin wedges share one centre. A step is 22.5 degrees and a wedge spans 0.44 of it, so
// about 9.9 degrees of light alternate with 12.6 degrees of gap. The gradient reaches zero alpha
// at radius h, which hides the straight outer edge of the triangles.
Canvas rays(int size, Rgb color) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double h = size / 2.0;
    const int n = 16;
    for (int k = 0; k < n; ++k) {
        double a0 = (k - 0.22) * 2 * kPi / n, a1 = (k + 0.22) * 2 * kPi / n;
        cairo_new_path(cr);
        cairo_move_to(cr, h, h);
        cairo_line_to(cr, h + h * std::cos(a0), h + h * std::sin(a0));
        cairo_line_to(cr, h + h * std::cos(a1), h + h * std::sin(a1));
        cairo_close_path(cr);
        setRadial(cr, h, h, 0, h, h, h, {{0, color, 0.85}, {1, color, 0.0}});
        cairo_fill(cr);
    }
    // The white core ends at half the radius with alpha 0, so painting the whole canvas leaves the
    // outer half of the rays as they were.
    setRadial(cr, h, h, 0, h, h, h * 0.5, {{0, kWhite, 0.9}, {1, kWhite, 0.0}});
    cairo_paint(cr);
    return c;
}

// The shape is inset by 4 pixels on each side to leave room for its border. The radius passed is
// half the inset height: a 96-pixel banner gives a panel 88 high with radius 44.
Canvas banner(int w, int h) {
    Canvas c(w, h);
    panel(c.cr(), 4, 4, w - 8, h - 8, (h - 8) / 2.0, {0.55, 0.20, 0.85}, {0.25, 0.05, 0.45}, kGold, 5);
    return c;
}

// Starts at 0.7 of the height and shrinks by one until the text fits. At 420x80 the first try is
// size 56 with 420 - 22.4 = 397.6 pixels allowed; the side margin shrinks along with the text. The
// loop ends at size 12 even if the text is still too wide.
Canvas bigWord(const std::string& text, int w, int h, Rgb top, Rgb bottom) {
    Canvas c(w, h);
    // A tiny scratch canvas supplies the cairo context for measuring, so the picture itself stays
    // untouched until the size is settled.
    Canvas probe(4, 4);
    double size = h * 0.7;
    while (size > 12 && textWidth(probe.cr(), text, size) > w - size * 0.4) size -= 1;
    glossText(c, text, w / 2.0, h / 2.0, size, top, bottom, kBrown, std::max(3.0, size * 0.1));
    return c;
}

Canvas coinHeap() {
    Canvas c(150, 120);
    iconCoinPile(c.cr(), 75, 62, 56);
    return c;
}

Canvas star(int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    starPath(cr, size / 2.0, size / 2.0 + 1, 5, size / 2.0 - 3, size / 4.5);
    setLinear(cr, 0, 0, 0, size, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDark}});
    fillAndOutline(cr, kBrown, 2.5);
    return c;
}

// The glow starts at 0.55 of the radius, peaks halfway to the rim and fades out there. For size
// 220 that is 60.5, 85.25 and 110, with the gold ring at 79.2, inside the bright band.
Canvas glowRing(int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double h = size / 2.0;
    setRadial(cr, h, h, h * 0.55, h, h, h,
              {{0, {0.6, 0.9, 1.0}, 0.0}, {0.5, {0.7, 0.95, 1.0}, 0.8}, {1, kSky, 0.0}});
    cairo_paint(cr);
    cairo_new_path(cr);
    cairo_arc(cr, h, h, h * 0.72, 0, 2 * kPi);
    setColor(cr, kGold);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    return c;
}

ASSETGEN_GENERATOR(armatureSheet, ctx) {
    SheetBuilder s("dragon/bonus.plist", "dragon/bonus.png");
    // Big win ("Bonus_Start2").
    s.add("bonus_rays.png", rays(360, {1.0, 0.88, 0.35}));
    s.add("bonus_banner.png", banner(360, 96));
    s.add("bonus_small.png", bigWord("Nice catch!", 420, 80, kWhite, {0.75, 0.92, 1.0}));
    s.add("bonus_mid.png", bigWord("Big win!", 420, 90, kGoldLight, kGold));
    s.add("bonus_big.png", bigWord("MEGA WIN!", 460, 104, kGoldLight, kOrange));
    s.add("bonus_coins.png", coinHeap());
    // Level-up ("Level_up").
    s.add("levelup_text.png", bigWord("LEVEL UP!", 440, 100, kGoldLight, kOrange));
    s.add("levelup_plate.png", banner(340, 96));
    s.add("levelup_star.png", star(64));
    // Unlock ("Unlock").
    s.add("unlock_ring.png", glowRing(220));
    s.add("unlock_item.png", bigWord("New weapon!", 380, 70, kWhite, {0.75, 0.92, 1.0}));
    s.add("unlock_cannon.png", bigWord("New cannon!", 380, 70, kWhite, {0.75, 0.92, 1.0}));
    s.add("unlock_skill.png", bigWord("New skill!", 380, 70, kWhite, {0.75, 0.92, 1.0}));
    s.add("unlock_bonus.png", bigWord("Bonus!", 380, 70, kGoldLight, kGold));
    s.add("unlock_done.png", bigWord("Well done!", 380, 70, kGoldLight, kGold));
    if (!s.write(ctx)) ctx.fail("dragon/bonus.plist");
}

}  // namespace
}  // namespace assetgen
