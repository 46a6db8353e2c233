/*
 * Draws the shared look of the interface pictures with Cairo: glossy text, layered panels, buttons
 * and icons. Text goes through glossText, which builds shadow, outline and gradient face with
 * temporary canvases; textCanvas measures a string first and gives glossText a picture of fitting
 * size. Panels and buttons are painted back to front, each smaller fill leaving a border of the
 * one below, so the order of the fills matters. Icons scale from a centre and a radius, and
 * roundButton takes one as a callback. An exit handler, registered at start-up, releases the font
 * caches.
 */
#include "assetgen/UiArt.h"

#include <dlfcn.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace assetgen::ui {
namespace {
constexpr double kPi = 3.14159265358979323846;

// Cairo keeps the fonts it looked up for the life of the process; drop them at exit so a leak checker
// (the sanitizer build runs the generator) does not report them.
// Fontconfig (loaded by Cairo, not linked here) is asked to let go of its configuration too.
const int kReleaseFontCachesAtExit = std::atexit([] {
    // Cairo goes first because its font cache can still hold Fontconfig objects, which have to be
    // released before Fontconfig shuts down. The reset also requires that no Cairo object is used
    // afterwards, so a canvas must not live on into this handler.
    cairo_debug_reset_static_data();
    // Looking the function up by name avoids a link dependency. dlsym gives null when no loaded
    // library exports it, and the call is then skipped.
    if (auto fcFini = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "FcFini"))) fcFini();
});
}  // namespace

// With outlineWidth at 0 or below, both the shadow and the outline are skipped and just the
// gradient face is painted. The text is neither measured nor shrunk here, so whatever runs past
// the canvas is cut off; callers choose the size.
void glossText(Canvas& c, const std::string& text, double x, double y, double size, Rgb top, Rgb bottom,
               Rgb outline, double outlineWidth) {
    cairo_t* cr = c.cr();
    // A soft drop shadow, then the outline, then the gradient face painted through a mask of the glyphs.
    if (outlineWidth > 0) {
        // The shadow gets a canvas of its own so that its fill and outline, which overlap, are
        // faded together as one flat shape. Drawing both straight onto the target at 35% would
        // darken the overlap. The drop is 6% of the size but at least 1.5 pixels: size 50 drops by
        // 3, size 20 by 1.5.
        Canvas shadow(c.width(), c.height());
        drawText(shadow.cr(), text, x, y + std::max(1.5, size * 0.06), size, {0, 0, 0}, Align::Center, true,
                 outlineWidth, {0, 0, 0});
        cairo_save(cr);
        cairo_set_source_surface(cr, shadow.surface(), 0, 0);
        cairo_paint_with_alpha(cr, 0.35);
        cairo_restore(cr);
        drawText(cr, text, x, y, size, outline, Align::Center, true, outlineWidth, outline);
    }
    // Cairo masks by alpha, so the white of these glyphs does not show; just their coverage
    // counts. The mask has the target's size and is laid at 0,0, which puts the face exactly over
    // the outline drawn at the same x and y.
    Canvas mask(c.width(), c.height());
    drawText(mask.cr(), text, x, y, size, {1, 1, 1}, Align::Center, true);
    cairo_save(cr);
    // The gradient spans 0.9 of the text size around y. The quick change between stops 0.45 and
    // 0.55 makes the shine line across the letters: at size 100 it runs from 14.5 to 5.5 pixels
    // above y.
    setLinear(cr, 0, y - size * 0.55, 0, y + size * 0.35,
              {{0, lighten(top, 0.25)}, {0.45, top}, {0.55, mix(top, bottom, 0.6)}, {1, bottom}});
    cairo_mask_surface(cr, mask.surface(), 0, 0);
    cairo_restore(cr);
}

// The 4 by 4 probe exists just to have a Cairo context to measure with before the real size is
// known. Width and height add the outline on both sides plus a small margin, rounded up: size 24
// with outline 2.88 gives a height of ceil(31.2 + 5.76 + 4) = 41. The text sits 4% of its size
// above the middle.
Canvas textCanvas(const std::string& text, double size, Rgb top, Rgb bottom, Rgb outline, double outlineWidth) {
    Canvas probe(4, 4);
    double w = textWidth(probe.cr(), text, size);
    int cw = static_cast<int>(std::ceil(w + 2 * outlineWidth + 6));
    int ch = static_cast<int>(std::ceil(size * 1.3 + 2 * outlineWidth + 4));
    Canvas c(cw, ch);
    glossText(c, text, cw / 2.0, ch / 2.0 - size * 0.04, size, top, bottom, outline, outlineWidth);
    return c;
}

// The outline grows with the text but stays at least 2 pixels wide: size 34 gets 4.08, while size
// 15 would get 1.8 and is raised to 2.
Canvas goldText(const std::string& text, double size) {
    return textCanvas(text, size, kGoldLight, kGold, kBrown, std::max(2.0, size * 0.12));
}
Canvas whiteText(const std::string& text, double size) {
    return textCanvas(text, size, kWhite, {0.78, 0.92, 1.0}, kNavy, std::max(2.0, size * 0.12));
}
Canvas buttonText(const std::string& text, double size) {
    return textCanvas(text, size, kWhite, {0.92, 0.96, 1.0}, {0.10, 0.12, 0.10}, std::max(2.0, size * 0.10));
}

// Five nested fills, from the outside in: dark edge, rim, dark inner line, body. Nothing is saved
// or restored, so the caller's colour source is replaced; set a new one before drawing on. The
// width and height must exceed twice the rim and lines, or the inner rectangles turn negative.
void panel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb bodyTop, Rgb bodyBottom,
           Rgb rim, double rimWidth) {
    roundedRectPath(cr, x, y, w, h, radius);
    setColor(cr, darken(rim, 0.7));
    cairo_fill(cr);
    roundedRectPath(cr, x + 1.5, y + 1.5, w - 3, h - 3, radius - 1.5);
    // Gradients change only in the outer thirds, so a nine-slice stretch of the middle shows no seam.
    setLinear(cr, 0, y, 0, y + h, {{0, lighten(rim, 0.45)}, {0.3, rim}, {0.7, rim}, {1, darken(rim, 0.25)}});
    cairo_fill(cr);
    // The distance from the outer edge to the inner line. With radius 26 and rim 5 it is 6.5, so
    // the inner line gets radius 19.5 and the body 18; shrinking the radii by the inset keeps the
    // corners concentric. The floor of 2 covers a rim that is thicker than the radius.
    const double in = 1.5 + rimWidth;
    roundedRectPath(cr, x + in, y + in, w - 2 * in, h - 2 * in, std::max(2.0, radius - in));
    setColor(cr, darken(rim, 0.55));
    cairo_fill(cr);
    roundedRectPath(cr, x + in + 1.5, y + in + 1.5, w - 2 * in - 3, h - 2 * in - 3,
                    std::max(2.0, radius - in - 1.5));
    // One flat colour fills the body between the 0.3 and 0.7 stops. In a 96 pixel panel with rim 5
    // that is from about 31.4 to 64.6, which contains the middle third that a nine-slice
    // stretches.
    const Rgb middle = mix(bodyTop, bodyBottom, 0.5);
    setLinear(cr, 0, y + in, 0, y + h - in, {{0, bodyTop}, {0.3, middle}, {0.7, middle}, {1, bodyBottom}});
    cairo_fill(cr);
}

// The shadow's bottom edge lies 4 pixels below the button's, so it shows as a lip underneath. An
// empty text leaves the face blank for a caption added by the caller.
Canvas glossyButton(int w, int h, Rgb base, const std::string& text, double textSize) {
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double r = std::min(h * 0.42, w * 0.3);
    roundedRectPath(cr, 2, 5, w - 4, h - 6, r);
    setColor(cr, {0, 0, 0}, 0.30);
    cairo_fill(cr);
    roundedRectPath(cr, 2, 2, w - 4, h - 7, r);
    setColor(cr, darken(base, 0.62));
    cairo_fill(cr);
    roundedRectPath(cr, 4.5, 4.5, w - 9, h - 12, r - 2.5);
    setLinear(cr, 0, 4, 0, h - 8, {{0, lighten(base, 0.45)}, {0.5, base}, {1, darken(base, 0.30)}});
    cairo_fill(cr);
    // The gloss: a pale cap over the upper half.
    roundedRectPath(cr, 8, 6.5, w - 16, (h - 12) * 0.45, r * 0.8);
    setLinear(cr, 0, 6, 0, 6 + (h - 12) * 0.45, {{0, kWhite, 0.65}, {1, kWhite, 0.08}});
    cairo_fill(cr);
    if (!text.empty()) {
        // A textSize of 0 or less means 42% of the height, so a 64 pixel button starts at 26.88.
        // The size then drops in steps of 1 until the text leaves 12 pixels free on each side, or
        // until it is no longer above 8, when a long text may still overflow.
        double size = textSize > 0 ? textSize : h * 0.42;
        Canvas probe(4, 4);
        while (size > 8 && textWidth(probe.cr(), text, size) > w - 24) size -= 1;
        glossText(c, text, w / 2.0, (h - 6) / 2.0, size, kWhite, {0.90, 0.95, 1.0}, darken(base, 0.7),
                  std::max(2.0, size * 0.1));
    }
    return c;
}

// The margin of 2 leaves room for the shadow, which sits 1.5 pixels lower. A gold ring 3.5 pixels
// wide shows between the dark edge and the face. For size 76 the outer radius is 36, the face 30
// and the icon gets 23.4.
Canvas roundButton(int size, Rgb base, const IconFn& icon) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double cx = size / 2.0, cy = size / 2.0, r = size / 2.0 - 2;
    ellipsePath(cr, cx, cy + 1.5, r, r);
    setColor(cr, {0, 0, 0}, 0.3);
    cairo_fill(cr);
    ellipsePath(cr, cx, cy, r, r);
    setColor(cr, darken(base, 0.65));
    cairo_fill(cr);
    ellipsePath(cr, cx, cy, r - 2.5, r - 2.5);
    setLinear(cr, 0, cy - r, 0, cy + r, {{0, lighten(kGold, 0.5)}, {0.5, kGold}, {1, kGoldDark}});
    cairo_fill(cr);
    const double face = r - 6;
    ellipsePath(cr, cx, cy, face, face);
    setRadial(cr, cx, cy - face * 0.4, face * 0.1, cx, cy, face * 1.05,
              {{0, lighten(base, 0.45)}, {0.6, base}, {1, darken(base, 0.35)}});
    cairo_fill(cr);
    // An empty callback is allowed and gives a plain button. The icon draws on the same context as
    // the gloss that follows, so a callback must restore any transform, clip or path it leaves
    // behind.
    if (icon) icon(cr, cx, cy, face * 0.78);
    // Gloss over the icon.
    ellipsePath(cr, cx, cy - face * 0.45, face * 0.72, face * 0.42);
    setLinear(cr, 0, cy - face * 0.9, 0, cy - face * 0.05, {{0, kWhite, 0.55}, {1, kWhite, 0.0}});
    cairo_fill(cr);
    return c;
}

// Sixteen arcs alternate between tooth tops at r and gaps at 0.74 r, each covering 22.5 degrees.
// Cairo joins every arc to the end of the last with a straight line, and these lines become the
// flanks. Trimming 0.08 radians off both ends of a tooth makes it taper.
void iconGear(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    cairo_save(cr);
    cairo_new_path(cr);
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        double a0 = (i - 0.5) * kPi / teeth, a1 = (i + 0.5) * kPi / teeth;
        double rr = (i % 2 == 0) ? r : r * 0.74;
        cairo_arc(cr, cx, cy, rr, a0 + (i % 2 == 0 ? 0.08 : 0), a1 - (i % 2 == 0 ? 0.08 : 0));
    }
    cairo_close_path(cr);
    // Without a new sub-path a line would run from the rim to the hole. The even-odd rule then
    // leaves the inner circle open; cairo_restore puts the caller's fill rule back.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, r * 0.32, 2 * kPi, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setLinear(cr, 0, cy - r, 0, cy + r, {{0, lighten(color, 0.4)}, {1, darken(color, 0.15)}});
    fillAndOutline(cr, darken(color, 0.7), 2.0);
    cairo_restore(cr);
}

void iconBolt(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    cairo_save(cr);
    cairo_new_path(cr);
    const double pts[][2] = {{0.15, -1.0}, {-0.55, 0.12}, {-0.05, 0.12}, {-0.25, 1.0},
                             {0.55, -0.2}, {0.05, -0.2},  {0.35, -1.0}};
    // After cairo_new_path there is no current point, so the first cairo_line_to acts as a move.
    // The points are fractions of r, with negative y pointing up.
    for (auto& p : pts) cairo_line_to(cr, cx + p[0] * r, cy + p[1] * r);
    cairo_close_path(cr);
    setLinear(cr, 0, cy - r, 0, cy + r, {{0, lighten(color, 0.7)}, {0.5, color}, {1, darken(color, 0.2)}});
    fillAndOutline(cr, darken(color, 0.75), std::max(1.5, r * 0.08));
    cairo_restore(cr);
}

// Drawn upright around the origin, then turned 45 degrees clockwise so the tip points to the upper
// right. The tip lies at 1.05 r, slightly outside the nominal circle, so leave some margin around
// it.
void iconSword(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, kPi / 4);
    // Blade of light.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -r * 1.05);
    cairo_line_to(cr, r * 0.16, -r * 0.85);
    cairo_line_to(cr, r * 0.16, r * 0.35);
    cairo_line_to(cr, -r * 0.16, r * 0.35);
    cairo_line_to(cr, -r * 0.16, -r * 0.85);
    cairo_close_path(cr);
    setLinear(cr, -r * 0.16, 0, r * 0.16, 0, {{0, {0.85, 0.55, 1.0}}, {0.5, kWhite}, {1, {0.75, 0.45, 1.0}}});
    fillAndOutline(cr, {0.35, 0.10, 0.55}, std::max(1.5, r * 0.07));
    // Guard and grip.
    roundedRectPath(cr, -r * 0.5, r * 0.33, r * 1.0, r * 0.16, r * 0.06);
    setLinear(cr, 0, r * 0.33, 0, r * 0.5, {{0, kGoldLight}, {1, kGoldDark}});
    fillAndOutline(cr, kBrown, std::max(1.2, r * 0.05));
    roundedRectPath(cr, -r * 0.1, r * 0.49, r * 0.2, r * 0.45, r * 0.06);
    setLinear(cr, 0, r * 0.5, 0, r, {{0, {0.55, 0.25, 0.1}}, {1, {0.30, 0.12, 0.05}}});
    fillAndOutline(cr, kBrown, std::max(1.2, r * 0.05));
    cairo_restore(cr);
}

void iconTorpedo(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -kPi / 4);
    // Fins.
    cairo_new_path(cr);
    cairo_move_to(cr, -r * 0.55, -r * 0.22);
    cairo_line_to(cr, -r * 0.95, -r * 0.55);
    cairo_line_to(cr, -r * 0.95, r * 0.55);
    cairo_line_to(cr, -r * 0.55, r * 0.22);
    cairo_close_path(cr);
    setColor(cr, kRed);
    fillAndOutline(cr, {0.35, 0.05, 0.05}, std::max(1.2, r * 0.06));
    // Body with a rounded nose.
    cairo_new_path(cr);
    cairo_move_to(cr, -r * 0.8, -r * 0.24);
    cairo_line_to(cr, r * 0.45, -r * 0.24);
    cairo_curve_to(cr, r * 0.95, -r * 0.24, r * 0.95, r * 0.24, r * 0.45, r * 0.24);
    cairo_line_to(cr, -r * 0.8, r * 0.24);
    cairo_close_path(cr);
    setLinear(cr, 0, -r * 0.24, 0, r * 0.24, {{0, {1.0, 0.85, 0.45}}, {0.4, kOrange}, {1, {0.7, 0.3, 0.02}}});
    fillAndOutline(cr, {0.35, 0.15, 0.02}, std::max(1.2, r * 0.06));
    cairo_rectangle(cr, r * 0.18, -r * 0.24, r * 0.1, r * 0.48);
    setColor(cr, kRed);
    cairo_fill(cr);
    // Flame.
    cairo_new_path(cr);
    cairo_move_to(cr, -r * 0.8, -r * 0.14);
    cairo_curve_to(cr, -r * 1.05, -r * 0.1, -r * 1.15, 0, -r * 1.25, 0);
    cairo_curve_to(cr, -r * 1.15, 0, -r * 1.05, r * 0.1, -r * 0.8, r * 0.14);
    cairo_close_path(cr);
    setColor(cr, {1.0, 0.9, 0.3});
    cairo_fill(cr);
    cairo_restore(cr);
}

void iconCoin(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    ellipsePath(cr, cx, cy, r, r);
    setColor(cr, kBrown);
    cairo_fill(cr);
    ellipsePath(cr, cx, cy, r * 0.9, r * 0.9);
    setLinear(cr, cx - r, cy - r, cx + r, cy + r, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDark}});
    cairo_fill(cr);
    ellipsePath(cr, cx, cy, r * 0.66, r * 0.66);
    // The inner disc uses the rim's gradient reversed, light at the lower right, which makes it
    // look sunk into the coin.
    setLinear(cr, cx - r, cy - r, cx + r, cy + r, {{0, kGoldDark}, {0.5, kGold}, {1, kGoldLight}});
    cairo_fill(cr);
    starPath(cr, cx, cy, 5, r * 0.45, r * 0.2);
    setColor(cr, kGoldLight);
    cairo_fill(cr);
    ellipsePath(cr, cx - r * 0.35, cy - r * 0.45, r * 0.22, r * 0.12);
    setColor(cr, kWhite, 0.7);
    cairo_fill(cr);
    cairo_restore(cr);
}

void iconCoinPile(cairo_t* cr, double cx, double cy, double r) {
    // A heap of coins: stacks at the back, loose coins in front.
    const double s = r * 0.36;
    // Rows of 3, 2 and 1 stacks, each two coins high, give 12 coins. Drawing from the bottom row
    // up lets each higher row overlap the one below. The term (2 - row) / 2.0 centres a row: row 1
    // has offsets -0.5 and +0.5, times 1.7 s.
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 3 - row; ++i) {
            double x = cx + (i - (2 - row) / 2.0) * s * 1.7;
            double y = cy + r * 0.45 - row * s * 1.1;
            for (int k = 0; k < 2; ++k) {
                double yy = y - k * s * 0.35;
                ellipsePath(cr, x, yy + s * 0.18, s, s * 0.5);
                setColor(cr, kBrown);
                cairo_fill(cr);
                ellipsePath(cr, x, yy, s, s * 0.5);
                setLinear(cr, x - s, yy, x + s, yy, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDark}});
                cairo_fill(cr);
                ellipsePath(cr, x, yy, s * 0.62, s * 0.3);
                setColor(cr, kGoldDark, 0.6);
                cairo_set_line_width(cr, 1.2);
                cairo_stroke(cr);
            }
        }
    }
    iconCoin(cr, cx + r * 0.55, cy + r * 0.55, s * 1.15);
    iconStar(cr, cx - r * 0.55, cy - r * 0.35, s * 0.55, kWhite);
}

void iconLock(cairo_t* cr, double cx, double cy, double r, Rgb body) {
    cairo_save(cr);
    cairo_new_path(cr);
    // With y growing downwards, the arc from pi to 2 pi is the upper half of the circle. Keeping
    // the path after the wide dark stroke lets the narrower pale one run along the same curve and
    // leave a dark edge. The body, drawn later, hides the lower ends of the legs.
    cairo_arc(cr, cx, cy - r * 0.2, r * 0.48, kPi, 2 * kPi);
    cairo_set_line_width(cr, r * 0.22);
    setColor(cr, darken(body, 0.7));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, r * 0.13);
    setColor(cr, {0.85, 0.88, 0.92});
    cairo_stroke(cr);
    cairo_move_to(cr, cx - r * 0.48, cy - r * 0.2);
    cairo_line_to(cr, cx - r * 0.48, cy);
    cairo_move_to(cr, cx + r * 0.48, cy - r * 0.2);
    cairo_line_to(cr, cx + r * 0.48, cy);
    cairo_stroke(cr);
    roundedRectPath(cr, cx - r * 0.75, cy - r * 0.05, r * 1.5, r * 1.05, r * 0.2);
    setLinear(cr, 0, cy, 0, cy + r, {{0, lighten(body, 0.5)}, {0.5, body}, {1, darken(body, 0.3)}});
    fillAndOutline(cr, darken(body, 0.7), std::max(1.5, r * 0.08));
    ellipsePath(cr, cx, cy + r * 0.38, r * 0.14, r * 0.14);
    setColor(cr, darken(body, 0.75));
    cairo_fill(cr);
    cairo_rectangle(cr, cx - r * 0.05, cy + r * 0.4, r * 0.1, r * 0.28);
    cairo_fill(cr);
    cairo_restore(cr);
}

void iconGift(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    // Bow.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + side * r * 0.3, cy - r * 0.52);
        cairo_rotate(cr, side * 0.5);
        ellipsePath(cr, 0, 0, r * 0.32, r * 0.2);
        setColor(cr, kGold);
        fillAndOutline(cr, kBrown, std::max(1.2, r * 0.06));
        cairo_restore(cr);
    }
    roundedRectPath(cr, cx - r * 0.75, cy - r * 0.05, r * 1.5, r * 0.95, r * 0.1);
    setLinear(cr, 0, cy, 0, cy + r, {{0, {1.0, 0.45, 0.55}}, {1, {0.75, 0.10, 0.25}}});
    fillAndOutline(cr, {0.35, 0.02, 0.1}, std::max(1.2, r * 0.06));
    roundedRectPath(cr, cx - r * 0.88, cy - r * 0.42, r * 1.76, r * 0.42, r * 0.08);
    setLinear(cr, 0, cy - r * 0.42, 0, cy, {{0, {1.0, 0.6, 0.68}}, {1, {0.85, 0.2, 0.35}}});
    fillAndOutline(cr, {0.35, 0.02, 0.1}, std::max(1.2, r * 0.06));
    // The ribbon is drawn last to cross both lid and box: from 0.42 r above the centre, 1.32 r
    // down, it ends at 0.9 r, the bottom of the box.
    cairo_rectangle(cr, cx - r * 0.14, cy - r * 0.42, r * 0.28, r * 1.32);
    setLinear(cr, cx - r * 0.14, 0, cx + r * 0.14, 0, {{0, kGoldDark}, {0.5, kGoldLight}, {1, kGoldDark}});
    cairo_fill(cr);
    cairo_restore(cr);
}

void iconCrown(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - r * 0.85, cy + r * 0.45);
    cairo_line_to(cr, cx - r * 0.95, cy - r * 0.45);
    cairo_line_to(cr, cx - r * 0.45, cy - r * 0.05);
    cairo_line_to(cr, cx, cy - r * 0.75);
    cairo_line_to(cr, cx + r * 0.45, cy - r * 0.05);
    cairo_line_to(cr, cx + r * 0.95, cy - r * 0.45);
    cairo_line_to(cr, cx + r * 0.85, cy + r * 0.45);
    cairo_close_path(cr);
    setLinear(cr, 0, cy - r, 0, cy + r * 0.5, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDark}});
    fillAndOutline(cr, kBrown, std::max(1.5, r * 0.07));
    roundedRectPath(cr, cx - r * 0.9, cy + r * 0.4, r * 1.8, r * 0.3, r * 0.08);
    setLinear(cr, 0, cy + r * 0.4, 0, cy + r * 0.7, {{0, kGold}, {1, kGoldDark}});
    fillAndOutline(cr, kBrown, std::max(1.5, r * 0.07));
    // Two gems sit 0.05 r above the outer points and one 0.05 r above the middle tip, so moving a
    // crown point means moving its gem as well.
    const double gems[][2] = {{-0.95, -0.5}, {0, -0.8}, {0.95, -0.5}};
    for (auto& g : gems) {
        ellipsePath(cr, cx + g[0] * r, cy + g[1] * r, r * 0.12, r * 0.12);
        setColor(cr, kRed);
        fillAndOutline(cr, kBrown, 1.2);
    }
    ellipsePath(cr, cx, cy + r * 0.12, r * 0.16, r * 0.16);
    setColor(cr, {0.2, 0.6, 1.0});
    fillAndOutline(cr, kBrown, 1.2);
    cairo_restore(cr);
}

void iconStar(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    cairo_save(cr);
    starPath(cr, cx, cy, 4, r, r * 0.25);
    setColor(cr, color);
    cairo_fill(cr);
    ellipsePath(cr, cx, cy, r * 0.3, r * 0.3);
    setColor(cr, kWhite, 0.9);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace assetgen::ui
