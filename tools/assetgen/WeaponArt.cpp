/*
 * Paints the game's cannons, number plates, bullets and nets with cairo and packs them into two
 * sprite sheets. A drawing function here makes its own Canvas, paints it from back to front with
 * later shapes covering earlier ones, and returns it by value. The cannon table feeds both the
 * list of frame names and the cannon drawing, so one row defines a cannon completely. The nets
 * with a theme start from the plain net and add to it or cut it. The two generators at the end
 * collect the finished frames under their names and write the sheets, the second one joining the
 * effect frames to the weapon frames.
 */
#include "assetgen/WeaponArt.h"

#include "assetgen/EffectArt.h"
#include "assetgen/Generator.h"
#include "assetgen/SheetPacker.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace assetgen {

namespace {

constexpr double kTau = 2 * M_PI;
constexpr int kCannonHeight = 100;
constexpr double kPivotFromTop = kCannonHeight * 0.74;  // the game anchors cannons at (0.5, 0.26)

enum class Motif { Plain, Bands, Fins, Gatling, Frost, Wings, Twin, Energy, Hearts };

struct CannonStyle {
    std::string name;
    int width;  // twice the plate's x position in the cannon table
    Rgb barrel, accent, metal;
    Motif motif;
    // Drives several details at once: the rivet count, the width and band count of a single
    // barrel, and the gem size. Accent-coloured rivets start at 4, and a star-shaped gem starts at
    // 3.
    int ornament;  // 0 plain … 5 richest
};

// The table is a function-local static, built on the first call and kept until the program ends,
// so pointers and references to its rows stay valid. Row order is also the order in which the
// frames are added to the sheet.
const std::vector<CannonStyle>& cannonStyles() {
    static const std::vector<CannonStyle> styles = {
        {"cn_01.png", 47, rgb(0x5d86c4), rgb(0x9fd0ff), rgb(0x8a9bb0), Motif::Plain, 0},
        {"cn_03.png", 51, rgb(0x3fae4f), rgb(0xb8ff8a), rgb(0x8aa890), Motif::Bands, 1},
        {"cn_05.png", 62, rgb(0xd8402f), rgb(0xffb080), rgb(0xb09080), Motif::Fins, 2},
        {"cn_07.png", 66, rgb(0x8a4fd0), rgb(0xe0b8ff), rgb(0x9a8ab8), Motif::Gatling, 3},
        {"cn_09.png", 73, rgb(0x38b8e8), rgb(0xe8fcff), rgb(0xa8d8ec), Motif::Frost, 4},
        {"cn_10.png", 81, rgb(0xf0b020), rgb(0xfff2a0), rgb(0xe8c060), Motif::Wings, 5},
        {"cn_s01.png", 66, rgb(0x48505e), rgb(0xff8a2a), rgb(0x7a8496), Motif::Twin, 3},
        {"cn_s02.png", 76, rgb(0x2a2f6a), rgb(0x4af0ff), rgb(0x6a70b0), Motif::Energy, 5},
        {"cn_s03.png", 65, rgb(0xf0609a), rgb(0xffd0e4), rgb(0xe0a0c0), Motif::Hearts, 4},
    };
    return styles;
}

// Only sets the source and touches no path, so it may be called before or after the shape is
// built. The gradient runs horizontally from x0 to x1, with its brightest stop at 0.45, a little
// left of the middle, which gives upright parts a rounded look.
void metalFill(cairo_t* cr, double x0, double x1, Rgb c) {
    setLinear(
        cr, x0, 0, x1, 0,
        {{0, darken(c, 0.45)}, {0.3, lighten(c, 0.25)}, {0.45, lighten(c, 0.6)}, {0.7, c}, {1, darken(c, 0.5)}});
}

// Top is the muzzle and bottom the root, in canvas coordinates. The order matters: the bands lie
// on the body, the muzzle ring hides the body's upper edge, and the dark bore goes on last.
void barrel(cairo_t* cr, double cx, double top, double bottom, double width, Rgb c, Rgb outline, int bands,
            Rgb bandColor) {
    metalFill(cr, cx - width / 2, cx + width / 2, c);
    // Slight taper toward the muzzle.
    cairo_move_to(cr, cx - width / 2, bottom);
    // The muzzle end is 0.84 of the root width. The body starts 6 below top while the ring covers
    // top to top + 9, so the two overlap by 3 and leave no gap.
    cairo_line_to(cr, cx - width * 0.42, top + 6);
    cairo_line_to(cr, cx + width * 0.42, top + 6);
    cairo_line_to(cr, cx + width / 2, bottom);
    cairo_close_path(cr);
    fillAndOutline(cr, outline, 1.4);
    for (int i = 0; i < bands; ++i) {
        // Spreads the bands between the muzzle and the root. With top 4, bottom 74 and two bands
        // the step is 46 / 2 = 23, giving y = 20 and 43; the last band always ends clear of the
        // root. With zero bands the loop body does not run.
        const double y = top + 16 + i * (bottom - top - 24) / std::max(1, bands);
        metalFill(cr, cx - width / 2, cx + width / 2, bandColor);
        roundedRectPath(cr, cx - width * 0.52, y, width * 1.04, 4, 1.5);
        fillAndOutline(cr, outline, 1.0);
    }
    // Muzzle ring.
    metalFill(cr, cx - width * 0.6, cx + width * 0.6, lighten(c, 0.1));
    roundedRectPath(cr, cx - width * 0.6, top, width * 1.2, 9, 3);
    fillAndOutline(cr, outline, 1.4);
    setColor(cr, 0x101018, 0.85);
    ellipsePath(cr, cx, top + 2.5, width * 0.3, 1.8);
    cairo_fill(cr);
}

// Only appends the closed outline; the caller fills, strokes or clips it. The tip lies 0.9 s below
// cy and the notch 0.35 s above it, so with cy = 18 and s = 10 they are at y = 27 and 14.5. The
// second curve mirrors the first.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx, cy + s * 0.9);
    cairo_curve_to(cr, cx - s * 1.3, cy, cx - s * 0.9, cy - s * 1.0, cx, cy - s * 0.35);
    cairo_curve_to(cr, cx + s * 0.9, cy - s * 1.0, cx + s * 1.3, cy, cx, cy + s * 0.9);
    cairo_close_path(cr);
}

}  // namespace

// Filled once from the cannon table, in table order, and returned by reference to a static, so
// callers may keep the reference.
const std::vector<std::string>& cannonFrameNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& s : cannonStyles()) v.push_back(s.name);
        return v;
    }();
    return names;
}

// Finds the style by name, then paints motif parts, base, barrels, barrel decoration, hub and gem
// in that order. Most sizes are fractions of the width, so wider cannons get heavier parts, while
// the height and the pivot are the same for every cannon.
Canvas drawCannon(const std::string& frameName) {
    const CannonStyle* style = nullptr;
    for (const auto& s : cannonStyles())
        if (s.name == frameName) style = &s;
    // An unknown name yields a default-constructed Canvas instead of an error, so names should
    // come from cannonFrameNames().
    if (!style) return Canvas();
    const int w = style->width, h = kCannonHeight;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    // Dividing by 2.0 keeps the half pixel of odd widths: a width of 47 has its centre at 23.5,
    // which keeps the mirrored parts symmetric.
    const double cx = w / 2.0, py = kPivotFromTop;
    const Rgb outline = darken(style->barrel, 0.7);
    const double baseR = w * 0.46;

    // Ornaments behind the base.
    if (style->motif == Motif::Wings) {
        for (int side : {-1, 1}) {
            for (int f = 0; f < 4; ++f) {
                // The four feathers fan outward from 0.35 to 1.31 radians from upright, and each
                // is shorter than the one before, from 0.5 w down to 0.35 w. The sign mirrors the
                // fan for the other side.
                const double a = (side > 0 ? 1 : -1) * (0.35 + f * 0.32);
                const double len = w * (0.5 - f * 0.05);
                cairo_save(cr);
                cairo_translate(cr, cx + side * w * 0.12, py - 8);
                cairo_rotate(cr, a);
                // The ellipse is centred half a length above the origin, so its lower end sits on
                // the rotation point and the feathers spread from a common root. Cairo keeps path
                // points already transformed, so the restore below leaves the shape in place while
                // the gradient and outline use plain canvas coordinates.
                ellipsePath(cr, 0, -len / 2, w * 0.07, len / 2);
                cairo_restore(cr);
                setLinear(cr, cx, py - w * 0.5, cx, py, {{0, rgb(0xffffff)}, {1, rgb(0xffe080)}});
                fillAndOutline(cr, rgb(0x9a6a00), 1.0);
            }
        }
    }
    if (style->motif == Motif::Fins || style->motif == Motif::Energy) {
        for (int side : {-1, 1}) {
            cairo_move_to(cr, cx + side * w * 0.1, py - 40);
            cairo_line_to(cr, cx + side * w * 0.48, py - 8);
            cairo_line_to(cr, cx + side * w * 0.44, py + 6);
            cairo_line_to(cr, cx + side * w * 0.1, py - 4);
            cairo_close_path(cr);
            // The gradient spans the whole cannon and not the single fin, so the left and right
            // fins are shaded as parts of one body.
            metalFill(cr, cx - w / 2, cx + w / 2,
                      style->motif == Motif::Fins ? darken(style->barrel, 0.15) : style->metal);
            fillAndOutline(cr, outline, 1.2);
        }
    }
    if (style->motif == Motif::Frost) {
        for (int side : {-1, 1}) {
            for (int k = 0; k < 3; ++k) {
                // Each further crystal sits 4 farther out and 14 higher, so the three climb beside
                // the barrel at y = 56, 42 and 28.
                const double x = cx + side * (w * 0.3 + k * 4), y = py - 18 - k * 14;
                cairo_move_to(cr, x, y - 12);
                cairo_line_to(cr, x + side * 7, y);
                cairo_line_to(cr, x, y + 8);
                cairo_line_to(cr, x - side * 4, y);
                cairo_close_path(cr);
                setLinear(cr, x - 5, y - 12, x + 5, y + 8, {{0, rgb(0xffffff)}, {1, rgb(0x7ad8ff)}});
                fillAndOutline(cr, rgb(0x1a6a9a), 1.0);
            }
        }
    }
    // Base: a round turret ring.
    setRadial(cr, cx - baseR * 0.3, py - baseR * 0.3, 0, cx, py, baseR,
              {{0, lighten(style->metal, 0.5)}, {0.7, style->metal}, {1, darken(style->metal, 0.4)}});
    // The height is 0.86 of the width, which makes the ring look slightly tilted. The groove and
    // the rivets below use nearly the same ratio (0.68 / 0.8 and 0.77 / 0.9), so they run parallel
    // to the rim; change them together.
    ellipsePath(cr, cx, py, baseR, baseR * 0.86);
    fillAndOutline(cr, darken(style->metal, 0.7), 1.6);
    ellipsePath(cr, cx, py, baseR * 0.8, baseR * 0.68);
    setColor(cr, darken(style->metal, 0.5), 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Gives 6 rivets for ornament 0 and 16 for ornament 5, spaced evenly round the rim whatever
    // the count.
    const int rivets = 6 + style->ornament * 2;
    for (int i = 0; i < rivets; ++i) {
        const double a = kTau * i / rivets;
        setColor(cr, style->ornament >= 4 ? style->accent : lighten(style->metal, 0.5));
        ellipsePath(cr, cx + std::cos(a) * baseR * 0.9, py + std::sin(a) * baseR * 0.77, 1.6, 1.6);
        fillAndOutline(cr, darken(style->metal, 0.7), 0.6);
    }

    // Barrels.
    const double top = 4;
    const double bw = w * 0.3;
    switch (style->motif) {
        case Motif::Gatling:
            // The middle barrel is drawn last so that it overlaps its neighbours. The outer two
            // start 4 lower, since abs(i) is 1 for them, which makes the middle one stand out.
            for (int i : {-1, 1, 0})
                barrel(cr, cx + i * bw * 0.42, top + std::abs(i) * 4, py, bw * 0.55, style->barrel, outline, 2,
                       style->accent);
            break;
        case Motif::Twin:
            for (int i : {-1, 1})
                barrel(cr, cx + i * bw * 0.4, top, py, bw * 0.62, style->barrel, outline, 2, style->accent);
            break;
        default:
            // One barrel, widened by 4 percent per ornament step. The band count uses integer
            // division: ornament 1 gives 1 band, 2 gives 2, and both 4 and 5 give 3; the plain
            // motif has none.
            barrel(cr, cx, top, py, bw * (1 + style->ornament * 0.04), style->barrel, outline,
                   style->motif == Motif::Plain ? 0 : 1 + style->ornament / 2, style->accent);
            break;
    }
    if (style->motif == Motif::Energy) {
        // Glowing coils along the barrel.
        for (int i = 0; i < 4; ++i) {
            // The coils lie at y = 20, 32, 44 and 56, all above the hub. They must follow the
            // barrel, which would otherwise cover them.
            const double y = top + 16 + i * 12;
            setColor(cr, style->accent, 0.9);
            ellipsePath(cr, cx, y, bw * 0.62, 2.6);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
        setRadial(cr, cx, top + 4, 0, cx, top + 4, 14,
                  {{0, rgb(0xffffff), 0.9}, {0.4, style->accent, 0.6}, {1, style->accent, 0}});
        ellipsePath(cr, cx, top + 4, 14, 14);
        cairo_fill(cr);
    }
    if (style->motif == Motif::Hearts) {
        for (int i = 0; i < 3; ++i) {
            // The middle heart is red between two white ones, and the hearts shrink from 4.5 to
            // 3.5 toward the root.
            setColor(cr, i == 1 ? 0xff2a6a : 0xffffff);
            heartPath(cr, cx, top + 20 + i * 14, 4.5 - i * 0.5);
            fillAndOutline(cr, rgb(0x8a1040), 0.9);
        }
        for (int side : {-1, 1}) {
            setColor(cr, 0xff6a9a);
            heartPath(cr, cx + side * w * 0.34, py - 20, 7);
            fillAndOutline(cr, rgb(0x8a1040), 1.2);
        }
    }
    // Hub over the barrel root, with a gem.
    const double hubR = w * 0.2;
    setRadial(cr, cx - hubR * 0.3, py - hubR * 0.4, 0, cx, py, hubR,
              {{0, lighten(style->barrel, 0.5)}, {0.7, style->barrel}, {1, darken(style->barrel, 0.45)}});
    ellipsePath(cr, cx, py, hubR, hubR);
    fillAndOutline(cr, outline, 1.5);
    // Runs from 0.35 to 0.55 of the hub radius. The star below stretches this by 1.25, to about
    // 0.69 at most, so the gem still stays inside the hub.
    const double gemR = hubR * (0.35 + style->ornament * 0.04);
    setRadial(cr, cx - gemR * 0.3, py - gemR * 0.3, 0, cx, py, gemR,
              {{0, rgb(0xffffff)}, {0.5, style->accent}, {1, darken(style->accent, 0.4)}});
    if (style->ornament >= 3)
        starPath(cr, cx, py, style->ornament >= 5 ? 8 : 6, gemR * 1.25, gemR * 0.7);
    else
        ellipsePath(cr, cx, py, gemR, gemR);
    // Fills and outlines whichever shape the branch above left as the current path, using the
    // gradient set before it.
    fillAndOutline(cr, outline, 1.0);
    setColor(cr, 0xffffff, 0.8);
    ellipsePath(cr, cx - gemR * 0.3, py - gemR * 0.35, gemR * 0.3, gemR * 0.2);
    cairo_fill(cr);
    return c;
}

const std::vector<int>& numberPlateValues() {
    static const std::vector<int> values = {5, 10, 20, 40, 60, 100, 150, 200, 300, 500, 750, 1000};
    return values;
}

// Two digits are a minimum, not a limit: 5 gives no_05.png and 1000 gives no_1000.png. The buffer
// has room for any 32-bit int.
std::string numberPlateFrameName(int value) {
    char name[32];
    std::snprintf(name, sizeof name, "no_%02d.png", value);
    return name;
}

Canvas drawNumberPlate(int value) {
    const std::string text = std::to_string(value);
    // Allows 8 per digit plus 10 for the rounded ends, so 5 gives a plate 18 wide and 1000 gives
    // one 42 wide.
    const int h = 17, w = 10 + 8 * static_cast<int>(text.size());
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    setLinear(cr, 0, 0, 0, h, {{0, rgb(0x3a4a8a)}, {0.5, rgb(0x1a2458)}, {1, rgb(0x0c1030)}});
    // The inset of 1 leaves room for the outer half of the 1.4 wide border, which is stroked on
    // this same path because the fill preserves it.
    roundedRectPath(cr, 1, 1, w - 2, h - 2, 5);
    cairo_fill_preserve(cr);
    setColor(cr, 0xffcc33);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    drawText(cr, text, w / 2.0, h / 2.0, 12, rgb(0xffffff), Align::Center, true, 1.2, rgb(0x0a0a20));
    return c;
}

// Paints a soft disc, then the mesh clipped to the circle, then the rim and its knots over the
// string ends. The size is the side of a square canvas, and the themed nets rely on the net being
// centred in it.
Canvas drawNet(int size, Rgb rope, Rgb glow) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    // The margin of 4 holds the outer half of the 5 wide rim and the knots of radius 2.6. For size
    // 110 the centre is 55 and the radius 51.
    const double m = size / 2.0, r = m - 4;
    setRadial(cr, m, m, 0, m, m, r, {{0, glow, 0.05}, {0.8, glow, 0.25}, {1, glow, 0.5}});
    ellipsePath(cr, m, m, r, r);
    cairo_fill(cr);
    // Mesh: two families of curved strings, bulging outward like a thrown net.
    cairo_save(cr);
    ellipsePath(cr, m, m, r, r);
    // The strings run to the edges of the square round the circle, so the clip trims them to the
    // disc. It has to be lifted again before the rim is drawn, or the outer half of the rope would
    // be lost.
    cairo_clip(cr);
    const int lines = 8;
    for (int family = 0; family < 2; ++family) {
        // Starting at 1 gives seven strings per family and leaves out the two that would only
        // touch the circle's edge.
        for (int i = 1; i < lines; ++i) {
            // Maps i to a position from -0.75 to 0.75 of the radius. The cast matters, because
            // integer division would turn every quotient into 0.
            const double f = double(i) / lines * 2 - 1;
            // The bow is largest at the centre and falls to zero at the rim, with the sign bending
            // strings away from the middle; f = 0 takes the positive side. For r = 51 and f = 0.5
            // it is about 6.9, so the control points move by 13.8 and the string's midpoint by
            // about 10.3.
            const double bow = 0.18 * r * (1 - f * f) * (f < 0 ? -1 : 1);
            cairo_new_path(cr);
            if (family == 0) {
                cairo_move_to(cr, m + f * r, m - r);
                cairo_curve_to(cr, m + f * r + bow * 2, m - r * 0.3, m + f * r + bow * 2, m + r * 0.3, m + f * r,
                               m + r);
            } else {
                cairo_move_to(cr, m - r, m + f * r);
                cairo_curve_to(cr, m - r * 0.3, m + f * r + bow * 2, m + r * 0.3, m + f * r + bow * 2, m + r,
                               m + f * r);
            }
            setColor(cr, darken(rope, 0.45), 0.7);
            cairo_set_line_width(cr, 2.6);
            // Keeping the path lets the narrower light stroke run along the same curve, leaving a
            // dark edge of 0.6 on each side. The rim uses the same two-stroke method.
            cairo_stroke_preserve(cr);
            setColor(cr, rope);
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
    // Rim rope with knots.
    ellipsePath(cr, m, m, r, r);
    setColor(cr, darken(rope, 0.45));
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    setColor(cr, rope);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (int i = 0; i < 16; ++i) {
        const double a = kTau * i / 16;
        setColor(cr, lighten(rope, 0.4));
        ellipsePath(cr, m + std::cos(a) * r, m + std::sin(a) * r, 2.6, 2.6);
        fillAndOutline(cr, darken(rope, 0.5), 0.8);
    }
    return c;
}

namespace {

// A shell-shaped bullet pointing up.
Canvas shellBullet(int w, int h, Rgb body, Rgb tip, Rgb glow) {
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double cx = w / 2.0;
    setRadial(cr, cx, h * 0.55, 0, cx, h * 0.55, h * 0.5, {{0, glow, 0.55}, {1, glow, 0}});
    // Paints the whole canvas and depends on the gradient's last stop being fully transparent to
    // fade the glow out.
    cairo_paint(cr);
    const double bw = w * 0.34;
    cairo_move_to(cr, cx - bw, h * 0.85);
    cairo_line_to(cr, cx - bw, h * 0.4);
    cairo_curve_to(cr, cx - bw, h * 0.15, cx - bw * 0.3, h * 0.06, cx, h * 0.04);
    cairo_curve_to(cr, cx + bw * 0.3, h * 0.06, cx + bw, h * 0.15, cx + bw, h * 0.4);
    cairo_line_to(cr, cx + bw, h * 0.85);
    cairo_close_path(cr);
    setLinear(cr, cx - bw, 0, cx + bw, 0,
              {{0, darken(body, 0.4)}, {0.4, lighten(body, 0.5)}, {1, darken(body, 0.35)}});
    fillAndOutline(cr, darken(body, 0.7), 1.1);
    setLinear(cr, cx - bw, 0, cx + bw, 0,
              {{0, darken(tip, 0.3)}, {0.4, lighten(tip, 0.6)}, {1, darken(tip, 0.3)}});
    // The tip is slightly narrower than the body and starts a little lower, so the body's outline
    // stays visible round it.
    cairo_move_to(cr, cx - bw * 0.95, h * 0.32);
    cairo_curve_to(cr, cx - bw * 0.9, h * 0.14, cx - bw * 0.3, h * 0.07, cx, h * 0.05);
    cairo_curve_to(cr, cx + bw * 0.3, h * 0.07, cx + bw * 0.9, h * 0.14, cx + bw * 0.95, h * 0.32);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Exhaust glow.
    setRadial(cr, cx, h * 0.88, 0, cx, h * 0.88, w * 0.45,
              {{0, rgb(0xffffff), 0.95}, {0.4, glow, 0.8}, {1, glow, 0}});
    ellipsePath(cr, cx, h * 0.88, w * 0.4, h * 0.1);
    cairo_fill(cr);
    return c;
}

Canvas ballBullet(int size, Rgb color) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    // Leaves a band of 3 round the ball for the halo, which fades to nothing at the canvas edge.
    // For size 26 the ball's radius is 10.
    const double m = size / 2.0, r = m - 3;
    setRadial(cr, m, m, 0, m, m, m, {{0.6, color, 0.5}, {1, color, 0}});
    cairo_paint(cr);
    setRadial(cr, m - r * 0.35, m - r * 0.35, 0, m, m, r,
              {{0, rgb(0xffffff)}, {0.45, lighten(color, 0.2)}, {1, darken(color, 0.35)}});
    ellipsePath(cr, m, m, r, r);
    fillAndOutline(cr, darken(color, 0.65), 1.2);
    // A seam so that the bouncing ball reads as a ball.
    setColor(cr, 0xffffff, 0.8);
    cairo_set_line_width(cr, 1.2);
    // Part of a large circle centred below the ball; negative angles point up in cairo. Its
    // highest point is 0.15 r above the centre, and its ends fall at about 1.06 r, so the seam
    // spans the ball from edge to edge.
    cairo_arc(cr, m, m + r * 1.3, r * 1.45, -M_PI * 0.75, -M_PI * 0.25);
    cairo_stroke(cr);
    return c;
}

Canvas frostBullet() {
    const int w = 22, h = 40;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double cx = w / 2.0;
    setRadial(cr, cx, h / 2.0, 0, cx, h / 2.0, h / 2.0, {{0, rgb(0x9feaff), 0.7}, {1, rgb(0x9feaff), 0}});
    cairo_paint(cr);
    cairo_move_to(cr, cx, 2);
    cairo_line_to(cr, cx + 7, h * 0.45);
    cairo_line_to(cr, cx, h - 4);
    cairo_line_to(cr, cx - 7, h * 0.45);
    cairo_close_path(cr);
    setLinear(cr, cx - 7, 0, cx + 7, 0, {{0, rgb(0x5ac8f0)}, {0.45, rgb(0xffffff)}, {1, rgb(0x2a90d0)}});
    fillAndOutline(cr, rgb(0x0a4a7a), 1.1);
    // A light line from tip to tip, 2 short at each end, reads as the ridge between two facets.
    cairo_move_to(cr, cx, 4);
    cairo_line_to(cr, cx, h - 6);
    setColor(cr, 0xffffff, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return c;
}

Canvas angelBullet() {
    const int w = 34, h = 40;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double cx = w / 2.0;
    setRadial(cr, cx, h * 0.45, 0, cx, h * 0.45, h * 0.5, {{0, rgb(0xfff2a0), 0.7}, {1, rgb(0xfff2a0), 0}});
    cairo_paint(cr);
    for (int side : {-1, 1}) {
        for (int f = 0; f < 3; ++f) {
            cairo_save(cr);
            cairo_translate(cr, cx + side * 3, h * 0.5);
            // The feathers turn from 0.9 to 1.6 radians, so the lowest lies just past horizontal.
            // They are painted before the body, which hides their roots.
            cairo_rotate(cr, side * (0.9 + f * 0.35));
            ellipsePath(cr, 0, -8, 3, 8 - f);
            cairo_restore(cr);
            setColor(cr, 0xffffff);
            fillAndOutline(cr, rgb(0xb08a20), 0.8);
        }
    }
    setRadial(cr, cx - 2, h * 0.4, 0, cx, h * 0.45, 7,
              {{0, rgb(0xffffff)}, {0.5, rgb(0xffe050)}, {1, rgb(0xe0a000)}});
    ellipsePath(cr, cx, h * 0.45, 6, 8);
    fillAndOutline(cr, rgb(0x8a5a00), 1.1);
    ellipsePath(cr, cx, h * 0.12, 7, 2.5);
    setColor(cr, 0xffe050);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    return c;
}

Canvas heartBullet() {
    const int s = 34;
    Canvas c(s, s);
    cairo_t* cr = c.cr();
    const double m = s / 2.0;
    setRadial(cr, m, m, 0, m, m, m, {{0, rgb(0xff8ab8), 0.7}, {1, rgb(0xff8ab8), 0}});
    cairo_paint(cr);
    setRadial(cr, m - 3, m - 4, 0, m, m, 11, {{0, rgb(0xffd8e8)}, {0.5, rgb(0xff4a8a)}, {1, rgb(0xc01050)}});
    heartPath(cr, m, m + 1, 10);
    fillAndOutline(cr, rgb(0x6a0a2a), 1.2);
    setColor(cr, 0xffffff, 0.85);
    ellipsePath(cr, m - 4, m - 3, 2.4, 1.6);
    cairo_fill(cr);
    return c;
}

Canvas thunderBullet() {
    const int s = 40;
    Canvas c(s, s);
    cairo_t* cr = c.cr();
    const double m = s / 2.0;
    setRadial(
        cr, m, m, 0, m, m, m,
        {{0, rgb(0xffffff), 1}, {0.3, rgb(0x9fe0ff), 0.9}, {0.7, rgb(0x3a90ff), 0.4}, {1, rgb(0x3a90ff), 0}});
    cairo_paint(cr);
    // A constant seed keeps the bolts the same from run to run. Adding, removing or reordering
    // range() calls changes every bolt drawn afterwards.
    Rng rng(7003);
    for (int i = 0; i < 6; ++i) {
        const double a = kTau * i / 6 + rng.range(-0.2, 0.2);
        cairo_move_to(cr, m, m);
        double x = m, y = m;
        for (int k = 1; k <= 3; ++k) {
            // With m = 20 the three steps lie at distances of about 6, 12 and 18. Cosine and sine
            // each take their own jitter, which roughens the zigzag.
            const double rr = k * m * 0.3;
            x = m + std::cos(a + rng.range(-0.3, 0.3)) * rr;
            y = m + std::sin(a + rng.range(-0.3, 0.3)) * rr;
            cairo_line_to(cr, x, y);
        }
        setColor(cr, 0xffffff);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
    setColor(cr, 0xfff27a);
    cairo_move_to(cr, m + 2, m - 9);
    cairo_line_to(cr, m - 5, m + 1);
    cairo_line_to(cr, m, m + 1);
    cairo_line_to(cr, m - 2, m + 9);
    cairo_line_to(cr, m + 5, m - 1);
    cairo_line_to(cr, m, m - 1);
    cairo_close_path(cr);
    fillAndOutline(cr, rgb(0x3a5aa0), 1);
    return c;
}

Canvas lightSwordBeam() {
    // Drawn upright; the game stretches it 6 × tall and to about 300 units wide.
    const int w = 64, h = 128;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    setLinear(cr, 0, 0, w, 0,
              {{0, rgb(0x40a0ff), 0},
               {0.2, rgb(0x40a0ff), 0.35},
               {0.38, rgb(0x9fe8ff), 0.8},
               {0.5, rgb(0xffffff), 1},
               {0.62, rgb(0x9fe8ff), 0.8},
               {0.8, rgb(0x40a0ff), 0.35},
               {1, rgb(0x40a0ff), 0}});
    cairo_paint(cr);
    // Fade out at the far end so the blade has a tip.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    setLinear(cr, 0, 0, 0, h, {{0, rgb(0), 0}, {0.2, rgb(0), 1}, {1, rgb(0), 1}});
    cairo_paint(cr);
    // Normal painting has to come back before the streaks, since a stroke under the other operator
    // would erase everything outside itself.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Energy streaks.
    Rng rng(1313);
    for (int i = 0; i < 10; ++i) {
        const double x = w / 2.0 + rng.range(-12, 12), y = rng.range(h * 0.2, h);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y - rng.range(10, 24));
        setColor(cr, 0xffffff, 0.6);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    return c;
}

Canvas rocket() {
    const int w = 26, h = 52;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double cx = w / 2.0;
    // Flame.
    cairo_move_to(cr, cx - 5, h * 0.74);
    cairo_curve_to(cr, cx - 6, h * 0.88, cx - 2, h * 0.95, cx, h - 1);
    cairo_curve_to(cr, cx + 2, h * 0.95, cx + 6, h * 0.88, cx + 5, h * 0.74);
    cairo_close_path(cr);
    setLinear(cr, 0, h * 0.74, 0, h, {{0, rgb(0xffffff)}, {0.3, rgb(0xffe040)}, {1, rgb(0xff5a00), 0.3}});
    cairo_fill(cr);
    // Fins.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx + side * 4, h * 0.5);
        cairo_line_to(cr, cx + side * 11, h * 0.72);
        cairo_line_to(cr, cx + side * 11, h * 0.8);
        cairo_line_to(cr, cx + side * 4, h * 0.74);
        cairo_close_path(cr);
        setColor(cr, 0xd82a2a);
        fillAndOutline(cr, rgb(0x4a0a0a), 1);
    }
    // Body.
    cairo_move_to(cr, cx - 5, h * 0.76);
    cairo_line_to(cr, cx - 5, h * 0.3);
    cairo_curve_to(cr, cx - 5, h * 0.12, cx - 1, h * 0.04, cx, h * 0.02);
    cairo_curve_to(cr, cx + 1, h * 0.04, cx + 5, h * 0.12, cx + 5, h * 0.3);
    cairo_line_to(cr, cx + 5, h * 0.76);
    cairo_close_path(cr);
    setLinear(cr, cx - 5, 0, cx + 5, 0, {{0, rgb(0x8a96a8)}, {0.4, rgb(0xffffff)}, {1, rgb(0x6a7488)}});
    fillAndOutline(cr, rgb(0x20242e), 1.1);
    // Red nose and stripe.
    cairo_save(cr);
    // Repeats the body outline as a clip, so that two plain rectangles take the rocket's shape.
    // Any change to the body's curve has to be made here too, or the red areas will no longer fit.
    cairo_move_to(cr, cx - 5, h * 0.76);
    cairo_line_to(cr, cx - 5, h * 0.3);
    cairo_curve_to(cr, cx - 5, h * 0.12, cx - 1, h * 0.04, cx, h * 0.02);
    cairo_curve_to(cr, cx + 1, h * 0.04, cx + 5, h * 0.12, cx + 5, h * 0.3);
    cairo_line_to(cr, cx + 5, h * 0.76);
    cairo_close_path(cr);
    cairo_clip(cr);
    setColor(cr, 0xe83030);
    cairo_rectangle(cr, 0, 0, w, h * 0.2);
    cairo_rectangle(cr, 0, h * 0.46, w, h * 0.05);
    cairo_fill(cr);
    cairo_restore(cr);
    return c;
}

Canvas fireball() {
    const int s = 30;
    Canvas c(s, s);
    cairo_t* cr = c.cr();
    const double m = s / 2.0;
    setRadial(cr, m, m, 0, m, m, m,
              {{0, rgb(0xffffff), 1}, {0.3, rgb(0xffe040), 1}, {0.65, rgb(0xff7a00), 0.8}, {1, rgb(0xff3000), 0}});
    cairo_paint(cr);
    // Flame licks; the game spins this picture.
    for (int i = 0; i < 5; ++i) {
        const double a = kTau * i / 5;
        cairo_save(cr);
        cairo_translate(cr, m, m);
        cairo_rotate(cr, a);
        // One lick in coordinates relative to the centre, bent to one side; the five turns of 72
        // degrees place it evenly round the ball.
        cairo_move_to(cr, -3, -4);
        cairo_curve_to(cr, -2, -10, 3, -12, 6, -14);
        cairo_curve_to(cr, 3, -9, 4, -6, 3, -3);
        cairo_close_path(cr);
        cairo_restore(cr);
        setColor(cr, 0xffb020, 0.9);
        cairo_fill(cr);
    }
    return c;
}

Canvas frostNet(int size) {
    Canvas c = drawNet(size, rgb(0xbff2ff), rgb(0x5ad0ff));
    cairo_t* cr = c.cr();
    const double m = size / 2.0;
    // A snowflake across the mesh.
    for (int i = 0; i < 6; ++i) {
        const double a = kTau * i / 6;
        const double ex = m + std::cos(a) * m * 0.8, ey = m + std::sin(a) * m * 0.8;
        cairo_move_to(cr, m, m);
        cairo_line_to(cr, ex, ey);
        // Each arm gets a pair of twigs at 45 and 70 percent of its length, turned 0.8 radians to
        // either side.
        for (double t : {0.45, 0.7}) {
            const double bx = m + std::cos(a) * m * 0.8 * t, by = m + std::sin(a) * m * 0.8 * t;
            for (int side : {-1, 1}) {
                cairo_move_to(cr, bx, by);
                cairo_line_to(cr, bx + std::cos(a + side * 0.8) * m * 0.18,
                              by + std::sin(a + side * 0.8) * m * 0.18);
            }
        }
    }
    setColor(cr, 0x2a8ad0, 0.6);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // All arms and twigs form one path, so the whole blue edging lies beneath all of the white.
    // Stroking arm by arm would lay blue edges across white lines where the arms meet.
    cairo_stroke_preserve(cr);
    setColor(cr, 0xffffff);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    return c;
}

Canvas angelNet(int size) {
    Canvas c = drawNet(size, rgb(0xffe070), rgb(0xfff2a0));
    cairo_t* cr = c.cr();
    const double m = size / 2.0;
    // Feathers round the rim; the game spins the net.
    for (int i = 0; i < 8; ++i) {
        const double a = kTau * i / 8;
        cairo_save(cr);
        // The feathers are centred 12 inside the canvas edge and reach at most 10 from there, so
        // they stay within the picture at any tilt.
        cairo_translate(cr, m + std::cos(a) * (m - 12), m + std::sin(a) * (m - 12));
        // The quarter turn aligns the long axis with the radius, and the extra 0.5 radians leans
        // all the feathers the same way, like blades.
        cairo_rotate(cr, a + M_PI / 2 + 0.5);
        ellipsePath(cr, 0, 0, 4, 10);
        cairo_restore(cr);
        setColor(cr, 0xffffff, 0.95);
        fillAndOutline(cr, rgb(0xb08a20), 1);
    }
    return c;
}

Canvas heartNet(int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double m = size / 2.0;
    // The mesh needs its own canvas because it is used as a paint source: the heart clip then lets
    // through only the part inside it.
    Canvas mesh = drawNet(size, rgb(0xff9ac4), rgb(0xff6aa8));
    // Clip the round mesh to a heart and rope the heart's edge.
    cairo_save(cr);
    heartPath(cr, m, m + 2, m * 0.8);
    cairo_clip(cr);
    cairo_set_source_surface(cr, mesh.surface(), 0, 0);
    cairo_paint(cr);
    setColor(cr, 0xff6aa8, 0.25);
    cairo_paint(cr);
    cairo_restore(cr);
    // Clipping consumed the first heart path, so it is built again with the same numbers. This
    // comes after the restore, since the clip would cut away the outer half of the rope.
    heartPath(cr, m, m + 2, m * 0.8);
    setColor(cr, 0x9a1050);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    setColor(cr, 0xff9ac4);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return c;
}

}  // namespace

// The names given here are the keys under which the frames enter the sheet. The bullets differ in
// size, while all the nets share one.
std::vector<std::pair<std::string, Canvas>> weaponFrames() {
    std::vector<std::pair<std::string, Canvas>> out;
    // Bullets.
    out.emplace_back("ef_s_s_01.png", shellBullet(18, 38, rgb(0x6a8ac0), rgb(0xc8d8ff), rgb(0x8ab8ff)));
    out.emplace_back("ef_s_s_17.png", shellBullet(20, 40, rgb(0xe0a020), rgb(0xfff0a0), rgb(0xffc040)));
    out.emplace_back("ef_s_s_19.png", shellBullet(20, 40, rgb(0xd83020), rgb(0xffb0a0), rgb(0xff6a40)));
    out.emplace_back("ef_s_s_04.png", shellBullet(14, 30, rgb(0x8a4fd0), rgb(0xe8c8ff), rgb(0xc08aff)));
    out.emplace_back("ef_s_s_16.png", ballBullet(26, rgb(0x3fc050)));
    out.emplace_back("ef_s_s_02.png", frostBullet());
    out.emplace_back("ef_s_s_11.png", angelBullet());
    out.emplace_back("ef_s_s_03.png", heartBullet());
    out.emplace_back("ef_t7_03.png", thunderBullet());
    out.emplace_back("ef_s_s_13.png", lightSwordBeam());
    out.emplace_back("ef_b3_02.png", rocket());
    out.emplace_back("ef_b4_02.png", fireball());
    // Nets.
    const int net = 110;
    out.emplace_back("ef_n_s_01.png", drawNet(net, rgb(0xf0f8ff), rgb(0x8ac8ff)));
    out.emplace_back("ef_w_s_02.png", drawNet(net, rgb(0xb8ff9a), rgb(0x5ad070)));
    out.emplace_back("ef_r_s_01.png", drawNet(net, rgb(0xffb08a), rgb(0xff5a3a)));
    out.emplace_back("ef_f1_04.png", drawNet(net, rgb(0xe0c0ff), rgb(0xa06aff)));
    out.emplace_back("ef_s_s_05.png", frostNet(net));
    out.emplace_back("ef_s_s_08.png", angelNet(net));
    out.emplace_back("ef_s_s_06.png", heartNet(net));
    // A clear margin keeps glows and outlines off the frame edge; the beam is stretched edge to edge.
    for (auto& [name, canvas] : out)
        if (name != "ef_s_s_13.png") canvas = padded(canvas, 2);
    return out;
}

}  // namespace assetgen

ASSETGEN_GENERATOR(cannonSheet, ctx) {
    assetgen::SheetBuilder sheet("image/cannon.plist", "image/cannon.pvr.ccz");
    // The names come from the same table drawCannon searches, so every lookup succeeds. The sheet
    // is written only after all cannons and plates have been added.
    for (const std::string& name : assetgen::cannonFrameNames()) sheet.add(name, assetgen::drawCannon(name));
    for (int v : assetgen::numberPlateValues())
        sheet.add(assetgen::numberPlateFrameName(v), assetgen::drawNumberPlate(v));
    sheet.write(ctx);
}

ASSETGEN_GENERATOR(bulletSheet, ctx) {
    assetgen::SheetBuilder sheet("image/bullet.plist", "image/bullet.pvr.ccz");
    // The returned vector lives until the loop ends, so its canvases can be moved into the sheet
    // instead of being copied.
    for (auto& [name, canvas] : assetgen::weaponFrames()) sheet.add(name, std::move(canvas));
    for (auto& [name, canvas] : assetgen::effectFrames()) sheet.add(name, std::move(canvas));
    sheet.write(ctx);
}
