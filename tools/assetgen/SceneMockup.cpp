// With --contact-sheets, a mock-up of the fishing scene for each location: the background with fish,
// the cannon and a few shots placed the way the game shows them, to judge the art together.
#include "assetgen/AssetWriter.h"
#include "assetgen/BackgroundArt.h"
#include "assetgen/EffectArt.h"
#include "assetgen/FishArt.h"
#include "assetgen/Generator.h"
#include "assetgen/WeaponArt.h"

#include <cmath>
#include <string>

namespace assetgen {
namespace {

// Draws a picture centred at (x, y) in design units (y up), turned clockwise by degrees.
void place(cairo_t* cr, const Canvas& pic, double x, double y, double degrees, double scale, double ax = 0.5,
           double ay = 0.5, double alpha = 1.0) {
    cairo_save(cr);
    cairo_translate(cr, x, 640 - y);
    cairo_rotate(cr, degrees * M_PI / 180);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, pic.surface(), -pic.width() * ax, -pic.height() * (1 - ay));
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void mockup(GenContext& ctx, int location) {
    const int W = 1136, H = 640;
    Canvas scene(W, H);
    cairo_t* cr = scene.cr();
    Canvas bg = drawBackground(location);
    cairo_set_source_surface(cr, bg.surface(), (W - bg.width()) / 2.0, 0);
    cairo_paint(cr);
    struct F {
        int kind;
        double x, y, heading, scale;
    };
    const F fish[] = {
        {18, 560, 380, 95, 1.5}, {15, 250, 470, 250, 1},  {16, 880, 470, 280, 1.25}, {17, 170, 230, 60, 1},
        {11, 760, 250, 120, 1},  {9, 420, 300, 80, 1},    {13, 980, 250, 300, 1},    {7, 640, 560, 200, 1},
        {8, 330, 120, 100, 1},   {10, 1020, 560, 260, 1}, {14, 900, 130, 260, 1},    {12, 90, 520, 150, 1},
        {6, 480, 200, 70, 1},    {5, 700, 140, 90, 1},    {3, 620, 220, 100, 1},     {4, 1080, 380, 270, 1},
        {0, 380, 560, 80, 1},    {0, 405, 545, 80, 1},    {1, 820, 350, 250, 1},     {1, 845, 365, 250, 1},
        {2, 200, 350, 100, 1},   {2, 175, 330, 100, 1}};
    int frame = 0;
    for (const F& f : fish) place(cr, drawFishFrame(f.kind, frame++), f.x, f.y, f.heading, f.scale * 1.4);
    place(cr, drawThunderRing(0), 760, 250, 0, 1.2);
    place(cr, drawBonusRing(), 420, 300, 30, 1.0, 0.5, 0.5, 0.9);
    // The cannon at the bottom centre, a bullet in flight and a net opening on a fish.
    Canvas cannon = drawCannon("cn_10.png");
    place(cr, cannon, W / 2.0, 0.26 * cannon.height(), -20, 1.0, 0.5, 0.26);
    place(cr, drawNumberPlate(40), W / 2.0, 0.26 * cannon.height() - 0.26 * cannon.height() + 8, -20, 1.0, 0.5,
          0.0);
    place(cr, weaponFrames()[1].second, 500, 200, -20, 1.0);
    place(cr, weaponFrames()[12].second, 330, 120, 0, 1.3);
    place(cr, drawCoinFrame(3), 640, 90, 0, 1.0);
    place(cr, drawCoinFrame(1), 680, 110, 0, 1.0);
    writePng(ctx.contactDir() / ("mockup_location" + std::to_string(location) + ".png"), scene);
}

}  // namespace
}  // namespace assetgen

ASSETGEN_GENERATOR(sceneMockups, ctx) {
    if (!ctx.wantsContactSheets()) return;
    for (int location = 1; location <= 4; ++location) assetgen::mockup(ctx, location);
}
