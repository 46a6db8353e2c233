/*
 * Draws the effect pictures with Cairo, giving each function its own Canvas that it fills and
 * returns. Three helpers carry the shared look: a soft-edged disc, a jagged line and a three-pass
 * glowing stroke. Wherever a shape is irregular, an Rng with a fixed seed decides it, so repeated
 * runs draw the same picture. effectFrames calls the drawing functions, pairs the results with
 * frame names and adds a margin to those that need one. The bubble takes another path and goes
 * straight to an image at the end.
 */
#include "assetgen/EffectArt.h"

#include "assetgen/Generator.h"

#include <cmath>

namespace assetgen {

namespace {
constexpr double kTau = 2 * M_PI;

// The alpha drops to 45 percent at half the radius and to nothing at the rim, so the disc shows no
// edge. With alpha 0.8 it is 0.36 halfway out. The path has the same radius as the gradient, so
// nothing visible is cut off.
void softDisc(cairo_t* cr, double cx, double cy, double r, Rgb color, double alpha) {
    setRadial(cr, cx, cy, 0, cx, cy, r, {{0, color, alpha}, {0.5, color, alpha * 0.45}, {1, color, 0}});
    ellipsePath(cr, cx, cy, r, r);
    cairo_fill(cr);
}

// A jagged bolt from (x0, y0) to (x1, y1) through seeded zig-zags.
void boltPath(cairo_t* cr, double x0, double y0, double x1, double y1, int segments, double jitter,
              uint64_t seed) {
    Rng rng(seed);
    cairo_move_to(cr, x0, y0);
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    // Unit normal of the line, along which the corners are pushed. The two ends must differ,
    // because len is the divisor. For a bolt from (20, 127) to (20, 1) the normal is (1, 0), so
    // the zig-zag goes sideways.
    const double nx = -dy / len, ny = dx / len;
    // Starting at 1 and stopping short of segments gives segments - 1 displaced corners. Both ends
    // stay exact, so a bolt meets whatever it is attached to.
    for (int i = 1; i < segments; ++i) {
        const double t = double(i) / segments;
        const double off = rng.range(-jitter, jitter);
        cairo_line_to(cr, x0 + dx * t + nx * off, y0 + dy * t + ny * off);
    }
    cairo_line_to(cr, x1, y1);
}

void strokeGlowing(cairo_t* cr, Rgb glow, Rgb core, double width) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, glow, 0.25);
    cairo_set_line_width(cr, width * 4);
    cairo_stroke_preserve(cr);
    setColor(cr, glow, 0.6);
    cairo_set_line_width(cr, width * 2);
    cairo_stroke_preserve(cr);
    setColor(cr, core);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}
}  // namespace

Canvas drawCoinIcon(int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    // The one-pixel inset makes room for the outer half of the outline. At size 40 the outline is
    // 1.67 wide, so about 0.83 of it falls outside r.
    const double r = size / 2.0 - 1, cx = size / 2.0, cy = size / 2.0;
    // The gradient starts up and to the left of the centre but ends on the coin's own circle,
    // which makes the light seem to come from the upper left.
    setRadial(cr, cx - r * 0.3, cy - r * 0.3, 0, cx, cy, r,
              {{0, rgb(0xfff6b0)}, {0.6, rgb(0xffc820)}, {1, rgb(0xd48a00)}});
    ellipsePath(cr, cx, cy, r, r);
    fillAndOutline(cr, rgb(0x7a4a00), std::max(1.0, size / 24.0));
    setColor(cr, 0xb87000, 0.9);
    ellipsePath(cr, cx, cy, r * 0.72, r * 0.72);
    cairo_set_line_width(cr, std::max(1.0, size / 26.0));
    cairo_stroke(cr);
    setColor(cr, 0xfff2a0);
    starPath(cr, cx, cy, 5, r * 0.5, r * 0.22);
    fillAndOutline(cr, rgb(0xa06000), std::max(0.8, size / 40.0));
    return c;
}

Canvas drawCoinFrame(int frame, int size) {
    // Frames turn the coin about its vertical axis: face, three-quarter, edge, three-quarter (mirrored).
    static const double widths[4] = {0.62, 0.22, 0.62, 1.0};
    // The remainder of a negative number is negative in C++, so 4 is added before the second
    // remainder: -1 becomes 3.
    frame = ((frame % 4) + 4) % 4;
    const double sx = widths[frame];
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double r = size / 2.0 - 1.5, cx = size / 2.0, cy = size / 2.0;
    // The rim shows as a darker band beside the face when the coin is turned.
    if (sx < 1.0) {
        setColor(cr, 0xb06a00);
        // The band is moved by shift and widened by the same amount, so it stays level with the
        // face on one side and shows on the other. Frame 0 at size 40 gives a shift of about 1.7
        // and a rim of about 3.4 pixels on the right; frames 1 and 2 show it on the left.
        const double shift = (frame == 0 ? 1 : -1) * r * 0.12 * (1 - sx) * 2;
        ellipsePath(cr, cx + shift, cy, r * sx + std::abs(shift), r);
        fillAndOutline(cr, rgb(0x6a3a00), 1.2);
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The squeeze must be in force before the face becomes the source, because Cairo fixes a
    // source to the transform of that moment. The restore below keeps the glint from being
    // squeezed too.
    cairo_scale(cr, sx, 1);
    Canvas face = drawCoinIcon(size);
    cairo_set_source_surface(cr, face.surface(), -size / 2.0, -size / 2.0);
    cairo_paint(cr);
    cairo_restore(cr);
    // Glint.
    setColor(cr, 0xffffff, frame == 3 ? 0.9 : 0.6);
    starPath(cr, cx - r * 0.45 * sx, cy - r * 0.5, 4, r * 0.28, r * 0.06);
    cairo_fill(cr);
    return c;
}

Canvas drawMuzzleFlash() {
    const int w = 56, h = 72;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double cx = w / 2.0, by = h - 4;
    softDisc(cr, cx, by - 22, 24, rgb(0xffd23a), 0.8);
    // Flame tongues fanning upward.
    for (int i = -3; i <= 3; ++i) {
        const double a = i * 0.28;
        // The middle tongue is 66 long, so its tip stops 2 pixels below the top edge. The others
        // measure 42, 36 and 30 as they lean further out, which keeps them inside the sides.
        const double len = (i == 0 ? 66 : 48 - std::abs(i) * 6);
        const double tx = cx + std::sin(a) * len, ty = by - std::cos(a) * len;
        cairo_move_to(cr, cx - 6, by - 6);
        cairo_curve_to(cr, cx - 5, by - len * 0.4, tx - 3, ty + 10, tx, ty);
        cairo_curve_to(cr, tx + 3, ty + 10, cx + 5, by - len * 0.4, cx + 6, by - 6);
        cairo_close_path(cr);
        // The gradient runs from the shared base to this tongue's own tip, so it has to be set
        // again for each tongue, and the tip fades to nothing.
        setLinear(cr, cx, by, tx, ty,
                  {{0, rgb(0xffffff)}, {0.3, rgb(0xfff07a)}, {0.7, rgb(0xffa020), 0.9}, {1, rgb(0xff6000), 0}});
        cairo_fill(cr);
    }
    softDisc(cr, cx, by - 10, 12, rgb(0xffffff), 1.0);
    return c;
}

Canvas drawFlare() {
    const int s = 64;
    Canvas c(s, s);
    cairo_t* cr = c.cr();
    const double m = s / 2.0;
    softDisc(cr, m, m, m, rgb(0x9fe8ff), 0.6);
    for (int k = 0; k < 2; ++k) {
        cairo_save(cr);
        cairo_translate(cr, m, m);
        cairo_rotate(cr, k * M_PI / 4);
        // The second star is turned by 45 degrees and is 60 percent as long, 19.2 against 32
        // pixels, so the upright cross dominates.
        const double len = k ? m * 0.6 : m;
        starPath(cr, 0, 0, 4, len, len * 0.09);
        setRadial(cr, 0, 0, 0, 0, 0, len, {{0, rgb(0xffffff)}, {0.5, rgb(0xc8f4ff), 0.8}, {1, rgb(0x60c8ff), 0}});
        cairo_fill(cr);
        cairo_restore(cr);
    }
    softDisc(cr, m, m, 7, rgb(0xffffff), 1.0);
    return c;
}

Canvas drawGlow() {
    const int s = 64;
    Canvas c(s, s);
    cairo_t* cr = c.cr();
    const double m = s / 2.0;
    // The last stop is fully transparent at the radius that touches the edges, so painting the
    // whole canvas leaves the corners clear.
    setRadial(
        cr, m, m, 0, m, m, m,
        {{0, rgb(0xffffff), 1}, {0.25, rgb(0xbff0ff), 0.85}, {0.6, rgb(0x40b8ff), 0.35}, {1, rgb(0x2080ff), 0}});
    cairo_paint(cr);
    return c;
}

Canvas drawSpark() {
    const int s = 64;
    Canvas c(s, s);
    cairo_t* cr = c.cr();
    const double m = s / 2.0;
    softDisc(cr, m, m, m * 0.9, rgb(0xfff0a0), 0.7);
    Rng rng(27);
    for (int i = 0; i < 12; ++i) {
        // Rays are 30 degrees apart and stray by at most 0.15 radians, about 8.6 degrees, so
        // neighbours can't change places. The angle is drawn from rng before the length; swapping
        // the two changes the picture.
        const double a = kTau * i / 12 + rng.range(-0.15, 0.15);
        const double len = m * rng.range(0.6, 0.98);
        cairo_move_to(cr, m + std::cos(a) * 5, m + std::sin(a) * 5);
        cairo_line_to(cr, m + std::cos(a) * len, m + std::sin(a) * len);
        setColor(cr, i % 2 ? 0xffffff : 0xffd84a);
        cairo_set_line_width(cr, i % 2 ? 2.2 : 3.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // Drawn after the rays so that its body, at least 5.76 pixels in radius, covers their inner
    // ends 5 pixels from the centre.
    starPath(cr, m, m, 8, m * 0.45, m * 0.18);
    setColor(cr, 0xffffff);
    cairo_fill(cr);
    return c;
}

Canvas drawBonusRing() {
    const int s = 128;
    Canvas c(s, s);
    cairo_t* cr = c.cr();
    const double m = s / 2.0, r = m - 12;
    softDisc(cr, m, m, m, rgb(0xffd84a), 0.35);
    ellipsePath(cr, m, m, r, r);
    setColor(cr, 0xffb000, 0.9);
    cairo_set_line_width(cr, 8);
    // The path is kept for a second, narrower stroke, which leaves an orange border 2.5 pixels
    // wide on both sides of the pale line.
    cairo_stroke_preserve(cr);
    setColor(cr, 0xfff2a0);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Studs and light beads round the ring; the game spins it, so they show the motion.
    for (int i = 0; i < 12; ++i) {
        const double a = kTau * i / 12;
        const double x = m + std::cos(a) * r, y = m + std::sin(a) * r;
        if (i % 3 == 0) {
            setColor(cr, 0xffffff);
            starPath(cr, x, y, 4, 9, 2.5, a);
            cairo_fill(cr);
        } else {
            setColor(cr, 0xff7a1a);
            ellipsePath(cr, x, y, 3.4, 3.4);
            fillAndOutline(cr, rgb(0x8a4000), 1);
        }
    }
    ellipsePath(cr, m, m, r - 10, r - 10);
    setColor(cr, 0xffe066, 0.6);
    cairo_set_line_width(cr, 1.5);
    const double dash[] = {6, 5};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    // The dash pattern belongs to the context, so it is cleared after the stroke to make later
    // lines solid again.
    cairo_set_dash(cr, nullptr, 0, 0);
    return c;
}

Canvas drawThunderRing(int variant) {
    const int s = 128;
    Canvas c(s, s);
    cairo_t* cr = c.cr();
    const double m = s / 2.0, r = m - 10;
    softDisc(cr, m, m, m, rgb(0x6ac8ff), 0.35);
    ellipsePath(cr, m, m, r, r);
    setColor(cr, 0x7fd8ff, 0.7);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // Arcs of lightning crawl round the ring; each variant puts them elsewhere.
    const int arcs = 6;
    for (int i = 0; i < arcs; ++i) {
        // Arcs start 60 degrees apart and a variant moves them on by a third of that, 20 degrees.
        // The division by 3.0 must stay in floating point, or variants 1 and 2 would not move at
        // all.
        const double a0 = kTau * (i + variant / 3.0) / arcs;
        Rng rng(400 + variant * 17 + i);
        cairo_new_path(cr);
        for (int k = 0; k <= 6; ++k) {
            const double a = a0 + k * 0.13;
            const double rr = r + rng.range(-7, 7);
            if (k == 0)
                cairo_move_to(cr, m + std::cos(a) * rr, m + std::sin(a) * rr);
            else
                cairo_line_to(cr, m + std::cos(a) * rr, m + std::sin(a) * rr);
        }
        strokeGlowing(cr, rgb(0x3aa8ff), rgb(0xffffff), 1.8);
        // A spur toward the centre.
        const double a = a0 + 0.35;
        // The spur leaves the ring near the middle of its arc, which spans 0.78 radians, and runs
        // 18 pixels inward with two bends.
        boltPath(cr, m + std::cos(a) * r, m + std::sin(a) * r, m + std::cos(a) * (r - 18),
                 m + std::sin(a) * (r - 18), 3, 4, 900 + variant * 5 + i);
        strokeGlowing(cr, rgb(0x3aa8ff), rgb(0xe0f8ff), 1.2);
    }
    return c;
}

Canvas drawThunderBolt(int variant) {
    const int w = 40, h = 128;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double cx = w / 2.0;
    setLinear(cr, 0, 0, w, 0, {{0, rgb(0x3aa8ff), 0}, {0.5, rgb(0x7fd8ff), 0.35}, {1, rgb(0x3aa8ff), 0}});
    cairo_paint(cr);
    // Both ends lie on the centre line one pixel from the top and bottom, however much the corners
    // between them stray.
    boltPath(cr, cx, h - 1, cx, 1, 9, 8, 77 + variant * 31);
    strokeGlowing(cr, rgb(0x3aa8ff), rgb(0xffffff), 2.4);
    // Side branches.
    Rng rng(500 + variant);
    for (int i = 0; i < 3; ++i) {
        const double y = rng.range(20, h - 20);
        // Branches alternate sides, and the variant flips the order: variant 0 goes left, right,
        // left and variant 1 right, left, right.
        const double side = (i + variant) % 2 ? 1 : -1;
        boltPath(cr, cx, y, cx + side * rng.range(10, 16), y - rng.range(10, 22), 3, 3, 600 + variant * 7 + i);
        strokeGlowing(cr, rgb(0x3aa8ff), rgb(0xd8f4ff), 1.1);
    }
    return c;
}

Canvas drawFocusMark() {
    // Shown at 10 ×: keep it simple and soft so it stays clean when magnified.
    const int s = 16;
    Canvas c(s, s);
    cairo_t* cr = c.cr();
    const double m = s / 2.0;
    ellipsePath(cr, m, m, 5.6, 5.6);
    setColor(cr, 0xff3030, 0.9);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    ellipsePath(cr, m, m, 3.2, 3.2);
    setColor(cr, 0xffd0d0, 0.7);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
    setColor(cr, 0xff3030, 0.95);
    cairo_set_line_width(cr, 1.1);
    // The four ticks form one path with a single stroke after the loop. They run from radius 4.4
    // to 7.6, crossing the ring at 5.6 and ending just inside the 8-pixel half width.
    for (int i = 0; i < 4; ++i) {
        const double a = i * M_PI / 2;
        cairo_move_to(cr, m + std::cos(a) * 4.4, m + std::sin(a) * 4.4);
        cairo_line_to(cr, m + std::cos(a) * 7.6, m + std::sin(a) * 7.6);
    }
    cairo_stroke(cr);
    setColor(cr, 0xffffff);
    ellipsePath(cr, m, m, 0.9, 0.9);
    cairo_fill(cr);
    return c;
}

Canvas drawBubble(int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double m = size / 2.0, r = m - 1;
    // The gradient begins at 60 percent of the radius, and the area inside takes the first stop,
    // so the middle stays almost clear and the rim bright. At size 32 it runs from radius 9 to 15.
    setRadial(cr, m, m, r * 0.6, m, m, r,
              {{0, rgb(0xbfefff), 0.1}, {0.85, rgb(0xd8f6ff), 0.55}, {1, rgb(0xffffff), 0.9}});
    ellipsePath(cr, m, m, r, r);
    cairo_fill(cr);
    setColor(cr, 0xffffff, 0.9);
    ellipsePath(cr, m - r * 0.35, m - r * 0.4, r * 0.22, r * 0.14);
    cairo_fill(cr);
    return c;
}

// Canvas can't be copied, so the pictures are moved into the list. Thunder ring variants 0, 1 and
// 2 get the numbers 01, 03 and 05. The rfind test asks whether a name starts with the bolt prefix;
// other frames grow by 4 pixels each way, so a coin goes from 40 to 44.
std::vector<std::pair<std::string, Canvas>> effectFrames() {
    std::vector<std::pair<std::string, Canvas>> out;
    for (int i = 0; i < 4; ++i) out.emplace_back("ef_c_000" + std::to_string(i + 1) + ".png", drawCoinFrame(i));
    out.emplace_back("ef_f01.png", drawMuzzleFlash());
    out.emplace_back("ef_s_s_20.png", drawGlow());
    out.emplace_back("ef_s_s_22.png", drawFlare());
    out.emplace_back("ef_s_s_27.png", drawSpark());
    out.emplace_back("ef_s_s_29.png", drawBonusRing());
    out.emplace_back("ef_t04_01.png", drawThunderRing(0));
    out.emplace_back("ef_t04_03.png", drawThunderRing(1));
    out.emplace_back("ef_t04_05.png", drawThunderRing(2));
    out.emplace_back("ef_t5_01.png", drawThunderBolt(0));
    out.emplace_back("ef_t5_03.png", drawThunderBolt(1));
    out.emplace_back("focus.png", drawFocusMark());
    // A clear margin keeps glows and outlines off the frame edge; bolts are stretched from end to end.
    for (auto& [name, canvas] : out)
        if (name.rfind("ef_t5_", 0) != 0) canvas = padded(canvas, 2);
    return out;
}

}  // namespace assetgen

// The bubble bypasses effectFrames and therefore gets no extra margin; its own one-pixel inset is
// all the space round it.
ASSETGEN_GENERATOR(bubblePicture, ctx) { ctx.png("image/bubble_1.png", assetgen::drawBubble(32)); }
