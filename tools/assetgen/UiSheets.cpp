// The interface sheets: common_ui (always loaded: location screen, sign-in, shared pieces and the fishing
// scene's HUD), common_ui2 (the shop, settings and announcements), common_ui1 (the gift and leave dialogs), VIP0 (the
// VIP gift dialog), and the standalone interface pictures.
#include "assetgen/FishArt.h"
#include "assetgen/Generator.h"
#include "assetgen/SheetPacker.h"
#include "assetgen/UiArt.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace assetgen {
namespace {

using namespace ui;
// Cairo measures angles in radians and, with y growing downwards, positive angles turn clockwise.
// That is why upward-pointing shapes below run from kPi to 2 * kPi or use negated angles.
constexpr double kPi = 3.14159265358979323846;

// The four fishing locations, in location order (the string table's "String_1" to "String_4").
const char* const kLocationNames[4] = {"Coral Lagoon", "Shipwreck Cove", "Kelp Forest", "Deep Abyss"};

// ------------------------------------------------------------------ panels (nine-slice friendly)

Canvas panelFrame(int w, int h, double radius, Rgb top, Rgb bottom, Rgb rim, double rimWidth) {
    // The panel covers the canvas from edge to edge with no shadow or margin, so neighbouring
    // slices meet the picture's border when it is stretched. Callers choose size and radius
    // together, because the corners must not reach into the part that gets stretched.
    Canvas c(w, h);
    panel(c.cr(), 0, 0, w, h, radius, top, bottom, rim, rimWidth);
    return c;
}

// A third of 96 is 32, so the corner radius of 26 stays inside the outer slice with 6 pixels to
// spare. Raising the radius past 32 would push the curve into the stretched middle.
Canvas commonBg() { return panelFrame(96, 96, 26, {0.16, 0.52, 0.86}, {0.05, 0.22, 0.50}, kGold, 5); }
Canvas listRowBg() { return panelFrame(72, 72, 18, {0.55, 0.85, 1.0}, {0.22, 0.58, 0.90}, {0.90, 0.97, 1.0}, 3); }
Canvas insetBg() { return panelFrame(72, 72, 18, {0.10, 0.32, 0.62}, {0.06, 0.20, 0.44}, {0.55, 0.85, 1.0}, 3); }
// 14 is the largest radius that fits here: the picture is 42 pixels high and 42 / 3 = 14. A lower
// plate needs a smaller radius too.
Canvas tagBg() { return panelFrame(60, 42, 14, {1.0, 0.55, 0.25}, {0.85, 0.18, 0.10}, kGold, 3); }
Canvas boxBg() { return panelFrame(60, 60, 16, {0.20, 0.45, 0.78}, {0.10, 0.28, 0.58}, kSky, 3); }
Canvas barBg() { return panelFrame(72, 60, 18, {0.05, 0.20, 0.42}, {0.03, 0.12, 0.30}, {0.35, 0.65, 0.95}, 3); }
Canvas skillStrip() {
    // The caption is painted into the strip, centred at 146, 19, which is half of 292 x 38. Its
    // size of 17 is fixed and nothing measures it, so a longer text has to be checked against the
    // width by hand.
    Canvas c(292, 38);
    panel(c.cr(), 0, 0, 292, 38, 14, {1.0, 0.90, 0.55}, {0.95, 0.70, 0.25}, kGoldDark, 2);
    glossText(c, "Skills ready, no waiting!", 146, 19, 17, kWhite, {1.0, 0.95, 0.85}, {0.45, 0.22, 0.02}, 2);
    return c;
}

// A round gold knob with a highlight, for the volume sliders.
Canvas sliderKnob() {
    Canvas c(40, 40);
    cairo_t* cr = c.cr();
    ellipsePath(cr, 20, 20, 17, 17);
    // The gradient starts from a small circle at (15, 14), up and to the left of the knob's centre
    // at (20, 20). The offset is what makes the knob look lit from the upper left instead of flat.
    setRadial(cr, 15, 14, 2, 20, 20, 17, {{0, kWhite}, {0.35, kGoldLight}, {1, kOrange}});
    fillAndOutline(cr, kBrown, 2.5);
    return c;
}

// ------------------------------------------------------------------ text pictures

// A red ribbon with the title in gold; fixedWidth > 0 gives an exact width (the layout files name sizes).
Canvas titleBanner(const std::string& text, int fixedWidth = 0) {
    // 34 is the starting size. With a fixed width it drops one step at a time until the text fits;
    // without one it stays at 34 and the picture grows to suit the text.
    double size = 34;
    // Text can only be measured through a drawing context, and the real canvas cannot exist before
    // its width is known. This small canvas serves for measuring alone; nothing is drawn on it.
    Canvas probe(4, 4);
    double tw = textWidth(probe.cr(), text, size);
    // The text is kept 110 pixels narrower than the ribbon, 55 on each side, for the tails and the
    // rounded ends. A width of 420 therefore leaves 310 for the title. The shrinking stops at size
    // 12 even if the text is still too wide.
    if (fixedWidth > 0)
        while (size > 12 && tw > fixedWidth - 110) tw = textWidth(probe.cr(), text, --size);
    // With no fixed width the cast drops the fraction: a text 200.7 wide gives 310 pixels. The
    // height is 72 in both cases, and the vertical positions below are worked out from it.
    const int w = fixedWidth > 0 ? fixedWidth : static_cast<int>(tw + 110), h = 72;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    // Ribbon tails behind, folded down.
    for (int side = -1; side <= 1; side += 2) {
        // side is -1 for the left tail and 1 for the right. The point at x0 + side * -12 always
        // lies inwards and cuts the notch: at w = 420 it is 16 on the left and 404 on the right.
        // The inner ends at 44 and w - 44 are hidden by the body, which starts at 26 and is drawn
        // afterwards.
        double x0 = side < 0 ? 4 : w - 4;
        double x1 = side < 0 ? 44 : w - 44;
        cairo_new_path(cr);
        cairo_move_to(cr, x1, 18);
        cairo_line_to(cr, x0, 22);
        cairo_line_to(cr, x0 + side * -12, 42);
        cairo_line_to(cr, x0, 62);
        cairo_line_to(cr, x1, 58);
        cairo_close_path(cr);
        setLinear(cr, 0, 18, 0, 62, {{0, {0.85, 0.20, 0.15}}, {1, {0.55, 0.08, 0.06}}});
        fillAndOutline(cr, {0.25, 0.02, 0.02}, 2.5);
    }
    // With h = 72 the body spans y = 8 to 58, and the gradient below ends at h - 14 = 58 to match.
    // Change the height of the body and the end of the gradient together.
    roundedRectPath(cr, 26, 8, w - 52, h - 22, 12);
    setLinear(cr, 0, 8, 0, h - 14, {{0, {1.0, 0.45, 0.35}}, {0.5, {0.92, 0.22, 0.18}}, {1, {0.70, 0.10, 0.08}}});
    fillAndOutline(cr, {0.30, 0.02, 0.02}, 3);
    roundedRectPath(cr, 32, 12, w - 64, 6, 3);
    setColor(cr, kWhite, 0.35);
    cairo_fill(cr);
    // The gold line runs 3 pixels inside the body's edge, so the dark outline stays visible around
    // it. It comes after the white highlight so that the highlight does not wash it out.
    roundedRectPath(cr, 29, 11, w - 58, h - 28, 10);
    setColor(cr, kGold, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    glossText(c, text, w / 2.0, (h - 14) / 2.0 + 8, size, kGoldLight, kGold, kBrown, 4);
    return c;
}

// Text of one look centred in a picture of an exact size, shrunk until it fits.
Canvas fitText(const std::string& text, double size, int w, int h, bool gold) {
    // Measures the text before any real canvas is made. The loop lowers the size by one until the
    // text plus 0.3 of the size, an allowance for the outline, is no wider than w: at size 24 and
    // w = 520 the text may take up to 512.8. It stops at size 10, and it looks at the width only,
    // so h has to be high enough for the starting size.
    Canvas probe(4, 4);
    while (size > 10 && textWidth(probe.cr(), text, size) + size * 0.3 > w) size -= 1;
    Canvas label = gold ? goldText(text, size) : whiteText(text, size);
    Canvas c(w, h);
    // The label is centred in a picture of exactly w by h. If it is still larger than the picture,
    // the offsets turn negative and the canvas edge cuts the same amount from opposite sides; the
    // picture's size never changes.
    cairo_set_source_surface(c.cr(), label.surface(), (w - label.width()) / 2.0, (h - label.height()) / 2.0);
    cairo_paint(c.cr());
    return c;
}

// A caption that fits a button face.
Canvas buttonCaption(const std::string& text) { return buttonText(text, 26); }

// ------------------------------------------------------------------ buttons and icons

Canvas closeButton() {
    // The cross is stroked twice, first wide and dark, then narrower and white. The order matters:
    // the second pass leaves 0.115 r of the first showing on each side as an outline. Everything
    // is scaled by the r that roundButton passes in, so the cross follows the button's size.
    return roundButton(60, kRed, [](cairo_t* cr, double cx, double cy, double r) {
        cairo_save(cr);
        // The save and restore around the drawing keep the round line caps from leaking into
        // whatever roundButton draws on the same context afterwards.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int pass = 0; pass < 2; ++pass) {
            cairo_set_line_width(cr, pass == 0 ? r * 0.55 : r * 0.32);
            setColor(cr, pass == 0 ? Rgb{0.35, 0.02, 0.02} : kWhite);
            cairo_move_to(cr, cx - r * 0.5, cy - r * 0.5);
            cairo_line_to(cr, cx + r * 0.5, cy + r * 0.5);
            cairo_move_to(cr, cx + r * 0.5, cy - r * 0.5);
            cairo_line_to(cr, cx - r * 0.5, cy + r * 0.5);
            // Stroking also clears the path, which is why both diagonals are laid down again in
            // each pass.
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    });
}

// The round socket behind the settings, bet and side buttons and the level ring.
Canvas toolBg() {
    Canvas c(64, 64);
    cairo_t* cr = c.cr();
    // The shadow is the same disc moved down by 1.5 pixels. Its lowest point is 33.5 + 30 = 63.5,
    // just inside the 64 pixel canvas, so a larger offset would be cut off.
    ellipsePath(cr, 32, 33.5, 30, 30);
    setColor(cr, {0, 0, 0}, 0.3);
    cairo_fill(cr);
    ellipsePath(cr, 32, 32, 30, 30);
    setColor(cr, kNavy);
    cairo_fill(cr);
    // Filled discs of falling radius build the socket: navy to 30, gold to 27.5, blue to 23. Each
    // covers the middle of the one before, so the order is fixed and the gold that remains is a
    // ring from 23 to 27.5.
    ellipsePath(cr, 32, 32, 27.5, 27.5);
    setLinear(cr, 0, 4, 0, 60, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDark}});
    cairo_fill(cr);
    ellipsePath(cr, 32, 32, 23, 23);
    setRadial(cr, 32, 24, 2, 32, 32, 24,
              {{0, {0.35, 0.75, 1.0}}, {0.7, {0.10, 0.42, 0.80}}, {1, {0.05, 0.22, 0.50}}});
    cairo_fill(cr);
    ellipsePath(cr, 32, 21, 16, 9);
    setLinear(cr, 0, 12, 0, 30, {{0, kWhite, 0.5}, {1, kWhite, 0.0}});
    cairo_fill(cr);
    return c;
}

// The experience gauge drawn as a radial progress over the level ring: a bright green ring.
Canvas toolBgRing() {
    Canvas c(64, 64);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_arc(cr, 32, 32, 25.5, 0, 2 * kPi);
    cairo_set_line_width(cr, 5);
    setLinear(cr, 0, 4, 0, 60, {{0, {0.65, 1.0, 0.45}}, {1, {0.15, 0.70, 0.10}}});
    cairo_stroke(cr);
    return c;
}

// Runs an icon callback on an otherwise empty square. The radius is 3 pixels short of half the
// size, to leave room for the icon's outline: size 40 gives centre 20, 20 and radius 17.
Canvas iconOnly(int size, const IconFn& icon) {
    Canvas c(size, size);
    icon(c.cr(), size / 2.0, size / 2.0, size / 2.0 - 3);
    return c;
}

Canvas textIcon(const std::string& glyph, int size, Rgb color) {
    Canvas c(size, size);
    // The sign is scaled with the picture, 31.2 at size 40, but the outline width of 3 is fixed,
    // so it weighs more in a smaller icon.
    glossText(c, glyph, size / 2.0, size / 2.0, size * 0.78, lighten(color, 0.5), color, kNavy, 3);
    return c;
}

Canvas gridIcon(int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const Rgb colors[4] = {kRed, kGreen, kOrange, kSky};
    // Two tiles and one gap are centred in the picture. At size 40 a tile is 14.4, the gap 3.2 and
    // the margin (40 - 28.8 - 3.2) / 2 = 4.
    const double s = size * 0.36, gap = size * 0.08, x0 = (size - 2 * s - gap) / 2;
    for (int i = 0; i < 4; ++i) {
        // i % 2 is the column and i / 2, an integer division, the row. Tile 2 is therefore the
        // left one of the lower row, at x = 4 and y = 21.6 for size 40.
        double x = x0 + (i % 2) * (s + gap), y = x0 + (i / 2) * (s + gap);
        roundedRectPath(cr, x, y, s, s, s * 0.25);
        setLinear(cr, 0, y, 0, y + s, {{0, lighten(colors[i], 0.4)}, {1, colors[i]}});
        fillAndOutline(cr, kNavy, 2);
    }
    return c;
}

// Skill buttons: a round button with the skill's icon; the shade is the waiting-time overlay.
Canvas skillPause() {
    return roundButton(76, {0.20, 0.70, 0.95}, [](cairo_t* cr, double cx, double cy, double r) {
        // The step of 2 gives just -1 and 1, one bar for each side. Each bar runs from 0.15 r to
        // 0.49 r away from the centre, so the gap between them is 0.3 r.
        for (int i = -1; i <= 1; i += 2) {
            roundedRectPath(cr, cx + i * r * 0.32 - r * 0.17, cy - r * 0.55, r * 0.34, r * 1.1, r * 0.1);
            setLinear(cr, 0, cy - r, 0, cy + r, {{0, kWhite}, {1, {0.80, 0.92, 1.0}}});
            fillAndOutline(cr, kNavy, 2.5);
        }
    });
}
Canvas skillLock() {
    return roundButton(76, {0.95, 0.35, 0.30}, [](cairo_t* cr, double cx, double cy, double r) {
        cairo_save(cr);
        cairo_set_line_width(cr, r * 0.16);
        // A wide dark pass comes first and a narrow white one on top, which outlines the whole
        // sight. Circle and hairs belong to the same pass, so no dark edge of the one crosses the
        // white of the other.
        for (int pass = 0; pass < 2; ++pass) {
            setColor(cr, pass == 0 ? Rgb{0.3, 0.02, 0.02} : kWhite);
            cairo_set_line_width(cr, pass == 0 ? r * 0.24 : r * 0.13);
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, r * 0.55, 0, 2 * kPi);
            cairo_stroke(cr);
            // Four hairs at right angles, each from 0.3 r to 0.95 r, cross the circle at 0.55 r
            // and leave the middle open for the dot. Each move starts a separate piece of the
            // path, so the single stroke after the loop draws all four.
            for (int k = 0; k < 4; ++k) {
                double a = k * kPi / 2;
                cairo_move_to(cr, cx + std::cos(a) * r * 0.3, cy + std::sin(a) * r * 0.3);
                cairo_line_to(cr, cx + std::cos(a) * r * 0.95, cy + std::sin(a) * r * 0.95);
            }
            cairo_stroke(cr);
        }
        ellipsePath(cr, cx, cy, r * 0.14, r * 0.14);
        setColor(cr, kWhite);
        cairo_fill(cr);
        cairo_restore(cr);
    });
}
Canvas skillSpeed() {
    return roundButton(76, kGreen, [](cairo_t* cr, double cx, double cy, double r) {
        for (int k = 0; k < 2; ++k) {
            // The two arrowheads start at -0.45 r and 0.05 r from the centre. With 0.1 r of tail
            // behind and 0.5 r of tip ahead, the pair spans -0.55 r to 0.55 r and so sits centred
            // on the button.
            double x = cx - r * 0.45 + k * r * 0.5;
            cairo_new_path(cr);
            cairo_move_to(cr, x, cy - r * 0.6);
            cairo_line_to(cr, x + r * 0.5, cy);
            cairo_line_to(cr, x, cy + r * 0.6);
            cairo_line_to(cr, x - r * 0.1, cy + r * 0.35);
            cairo_line_to(cr, x + r * 0.2, cy);
            cairo_line_to(cr, x - r * 0.1, cy - r * 0.35);
            cairo_close_path(cr);
            setLinear(cr, 0, cy - r, 0, cy + r, {{0, kWhite}, {1, {0.85, 1.0, 0.8}}});
            fillAndOutline(cr, {0.05, 0.30, 0.05}, 2.5);
        }
    });
}
Canvas skillShade() {
    // The canvas has the same 76 pixels as the skill buttons, so the shade lines up when laid over
    // them at the same position. The disc leaves a margin of 6 pixels around it.
    Canvas c(76, 76);
    ellipsePath(c.cr(), 38, 38, 32, 32);
    setColor(c.cr(), {0, 0, 0.05}, 0.6);
    cairo_fill(c.cr());
    return c;
}

// A pointing hand, finger down.
Canvas finger() {
    Canvas c(52, 66);
    cairo_t* cr = c.cr();
    const Rgb skin = {1.0, 0.86, 0.70};
    // Index finger.
    roundedRectPath(cr, 18, 30, 14, 34, 7);
    // The finger is painted before the fist. It starts at y = 30 while the fist reaches down to
    // 38, so the fist hides the finger's rounded upper end and the two read as one hand.
    setLinear(cr, 18, 0, 32, 0, {{0, skin}, {1, darken(skin, 0.12)}});
    fillAndOutline(cr, {0.45, 0.25, 0.12}, 2.5);
    // Fist.
    roundedRectPath(cr, 6, 4, 40, 34, 12);
    setLinear(cr, 0, 4, 0, 38, {{0, lighten(skin, 0.2)}, {1, darken(skin, 0.1)}});
    fillAndOutline(cr, {0.45, 0.25, 0.12}, 2.5);
    // Three short lines at x = 12, 21 and 30 separate the folded fingers. They are gathered into
    // one path and stroked once below.
    for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, 12 + k * 9, 30);
        cairo_line_to(cr, 12 + k * 9, 36);
    }
    setColor(cr, {0.45, 0.25, 0.12});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Cuff.
    roundedRectPath(cr, 8, 0, 36, 8, 3);
    setColor(cr, kSky);
    fillAndOutline(cr, kNavy, 2);
    return c;
}

// Weapon cards: thunder chain (card_3), light sword (card_2), torpedo (card_1); offers (card_6/5/4) are the
// same cards dimmed with a plus badge, asking the player to buy a pack.
enum class Weapon { Thunder, Sword, Torpedo };

Canvas weaponCard(Weapon w, bool offer) {
    Canvas c(92, 112);
    cairo_t* cr = c.cr();
    // Any value other than Thunder and Sword ends up orange, while the icon is chosen by separate
    // tests further down. A new weapon needs an entry in both places, or it gets an orange card
    // without an icon.
    Rgb base = w == Weapon::Thunder ? Rgb{0.15, 0.55, 1.0} : w == Weapon::Sword ? kPurple : kOrange;
    // Only the base colour is pulled towards grey, by 0.55. The gold rim and the icon keep their
    // full colours, so an offer can still be recognised as the same weapon.
    if (offer) base = mix(base, {0.45, 0.50, 0.58}, 0.55);
    roundedRectPath(cr, 2, 4, 88, 106, 14);
    setColor(cr, {0, 0, 0}, 0.3);
    cairo_fill(cr);
    // The panel ends at y = 106 while the shadow before it reaches 110. Drawn the other way round,
    // the shadow would darken the card's face.
    panel(cr, 2, 2, 88, 104, 14, lighten(base, 0.35), darken(base, 0.35), kGold, 4);
    // A light burst behind the icon.
    setRadial(cr, 46, 44, 2, 46, 44, 40, {{0, kWhite, 0.75}, {1, kWhite, 0.0}});
    cairo_arc(cr, 46, 44, 40, 0, 2 * kPi);
    cairo_fill(cr);
    if (w == Weapon::Thunder) iconBolt(cr, 46, 44, 30, {1.0, 0.92, 0.3});
    if (w == Weapon::Sword) iconSword(cr, 46, 44, 32);
    if (w == Weapon::Torpedo) iconTorpedo(cr, 48, 44, 30);
    // The strip where the count (or the offer's caption) sits.
    roundedRectPath(cr, 10, 80, 72, 22, 8);
    setColor(cr, {0.02, 0.08, 0.2}, 0.65);
    cairo_fill(cr);
    if (offer) {
        // The badge reaches from x = 63 to 89 and from y = 3 to 29, which puts it over the card's
        // upper right corner and still inside the 92 pixel canvas. It is drawn last so that
        // nothing covers it.
        ellipsePath(cr, 76, 16, 13, 13);
        setColor(cr, kGreen);
        fillAndOutline(cr, {0.05, 0.3, 0.05}, 2.5);
        glossText(c, "+", 76, 15, 24, kWhite, {0.85, 1.0, 0.85}, {0.05, 0.3, 0.05}, 2);
    }
    return c;
}

Canvas coinPileIcon() {
    Canvas c(84, 72);
    iconCoinPile(c.cr(), 42, 38, 34);
    return c;
}

// ------------------------------------------------------------------ location screen

// One quarter of the ship's wheel: the hub sits at the picture's lower-left corner, so four mirrored copies
// make the whole wheel.
Canvas rudderQuarter() {
    const int s = 236;
    Canvas c(s, s);
    cairo_t* cr = c.cr();
    // Puts the origin at the lower-left corner, the hub of the wheel. From here on x grows to the
    // right and points of the quarter have a negative y.
    cairo_translate(cr, 0, s);
    // The shapes are laid out for a 260 unit square and shrunk by 236 / 260, about 0.91. The
    // farthest one, the handle's knob, ends at 236 + 20 = 256 units, or roughly 232 pixels, so it
    // stays inside the picture.
    cairo_scale(
        cr, s / 260.0,
        s / 260.0);  // drawn on a 260 grid  // hub at the lower-left corner; y grows downwards, so angles go negative
    const Rgb wood = {0.62, 0.34, 0.12}, woodLight = {0.85, 0.55, 0.25}, woodDark = {0.30, 0.14, 0.04};
    // Handles (three per quarter, at 15, 45 and 75 degrees; the mirrored copies add 0 and 90 from the rims).
    for (double deg : {0.0, 45.0, 90.0}) {
        // The handle is drawn along the x axis and turned into place: 0 lies on the bottom edge,
        // 90 on the left edge. Half of each of those two falls outside the canvas, and the
        // neighbouring mirrored copy supplies the other half.
        double a = -deg * kPi / 180;
        cairo_save(cr);
        cairo_rotate(cr, a);
        // The shaft begins at 150, under the rim that covers 138 to 170, and ends at 220, under
        // the knob that begins at 216. The overlaps hide its ends, so rim and knob must be drawn
        // after it.
        roundedRectPath(cr, 150, -9, 70, 18, 9);
        setLinear(cr, 0, -9, 0, 9, {{0, woodLight}, {0.5, wood}, {1, woodDark}});
        fillAndOutline(cr, darken(woodDark, 0.4), 3);
        ellipsePath(cr, 236, 0, 20, 14);
        setLinear(cr, 0, -14, 0, 14, {{0, woodLight}, {0.5, wood}, {1, woodDark}});
        fillAndOutline(cr, darken(woodDark, 0.4), 3);
        cairo_restore(cr);
    }
    // The rim.
    cairo_new_path(cr);
    // The outer arc runs anticlockwise from 0 to -90 degrees and the inner one comes back, which
    // closes into a band. The two different arc calls are needed: cairo_arc from 0 to -kPi / 2
    // would add a full turn to the end angle and sweep the other 270 degrees.
    cairo_arc_negative(cr, 0, 0, 170, 0, -kPi / 2);
    cairo_arc(cr, 0, 0, 138, -kPi / 2, 0);
    cairo_close_path(cr);
    setRadial(cr, 0, 0, 138, 0, 0, 170, {{0, woodDark}, {0.35, wood}, {0.7, woodLight}, {1, wood}});
    fillAndOutline(cr, darken(woodDark, 0.4), 3);
    // Brass studs on the rim.
    for (double deg = 22.5; deg < 90; deg += 45) {
        double a = -deg * kPi / 180;
        ellipsePath(cr, std::cos(a) * 154, std::sin(a) * 154, 7, 7);
        setLinear(cr, 0, 0, 10, 10, {{0, kGoldLight}, {1, kGoldDark}});
        fillAndOutline(cr, kBrown, 1.5);
    }
    // Spokes.
    for (double deg : {0.0, 45.0, 90.0}) {
        double a = -deg * kPi / 180;
        cairo_save(cr);
        cairo_rotate(cr, a);
        // Each spoke reaches from 60 to 140. The outer end laps 2 units over the rim, and the
        // inner end disappears under the hub ring, which covers 50 to 70 and is therefore drawn
        // last.
        cairo_rectangle(cr, 60, -8, 80, 16);
        setLinear(cr, 0, -8, 0, 8, {{0, woodLight}, {1, woodDark}});
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // The hub ring (the sail sits on top of it).
    cairo_new_path(cr);
    cairo_arc_negative(cr, 0, 0, 70, 0, -kPi / 2);
    cairo_arc(cr, 0, 0, 50, -kPi / 2, 0);
    cairo_close_path(cr);
    setRadial(cr, 0, 0, 50, 0, 0, 70, {{0, kGoldDark}, {0.5, kGold}, {1, kGoldDark}});
    fillAndOutline(cr, kBrown, 2.5);
    return c;
}

Canvas sailBg() {
    Canvas c(200, 200);
    cairo_t* cr = c.cr();
    // The shadow is shifted down by 3, which brings its lowest point to 199 on a canvas of 200.
    // Face, rim and shadow would all have to shrink before the offset could grow.
    ellipsePath(cr, 100, 103, 96, 96);
    setColor(cr, {0, 0, 0}, 0.3);
    cairo_fill(cr);
    ellipsePath(cr, 100, 100, 96, 96);
    setColor(cr, kBrown);
    cairo_fill(cr);
    ellipsePath(cr, 100, 100, 92, 92);
    setLinear(cr, 0, 8, 0, 192, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDark}});
    cairo_fill(cr);
    ellipsePath(cr, 100, 100, 80, 80);
    setRadial(cr, 100, 70, 5, 100, 100, 82,
              {{0, {0.50, 0.88, 1.0}}, {0.7, {0.10, 0.48, 0.85}}, {1, {0.04, 0.22, 0.50}}});
    cairo_fill(cr);
    // Waves at the bottom of the medallion.
    cairo_save(cr);
    // Limits the waves to the blue face of radius 80. Without the clip their straight sides and
    // bottom would paint over the gold ring. The restore after the loop lifts it again for the
    // highlight.
    ellipsePath(cr, 100, 100, 80, 80);
    cairo_clip(cr);
    // The second wave starts 16 pixels lower and is painted over the first, so the lighter first
    // wave shows only as a band above it.
    for (int k = 0; k < 2; ++k) {
        double y = 140 + k * 16;
        cairo_new_path(cr);
        cairo_move_to(cr, 10, 200);
        cairo_line_to(cr, 10, y);
        // Seven humps of 30 pixels start at x = 10 and the last one ends at 220. The face spans x
        // = 20 to 180, so both ends of the wave and its closing edges lie outside the clip and are
        // never seen.
        for (int x = 10; x <= 190; x += 30) cairo_curve_to(cr, x + 8, y - 10, x + 22, y - 10, x + 30, y);
        cairo_line_to(cr, 190, 200);
        cairo_close_path(cr);
        setColor(cr, k == 0 ? Rgb{0.30, 0.75, 1.0} : Rgb{0.15, 0.55, 0.92}, 0.9);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    ellipsePath(cr, 100, 58, 56, 26);
    setLinear(cr, 0, 30, 0, 84, {{0, kWhite, 0.45}, {1, kWhite, 0.0}});
    cairo_fill(cr);
    return c;
}

Canvas sail() {
    Canvas c(150, 150);
    cairo_t* cr = c.cr();
    // Mast.
    roundedRectPath(cr, 70, 10, 8, 118, 3);
    setColor(cr, {0.55, 0.30, 0.10});
    fillAndOutline(cr, kBrown, 2);
    // Flag.
    cairo_new_path(cr);
    cairo_move_to(cr, 78, 10);
    cairo_line_to(cr, 104, 18);
    cairo_line_to(cr, 78, 26);
    cairo_close_path(cr);
    setColor(cr, kRed);
    fillAndOutline(cr, {0.3, 0.02, 0.02}, 2);
    // Billowing sail.
    cairo_new_path(cr);
    cairo_move_to(cr, 66, 24);
    cairo_curve_to(cr, 20, 50, 18, 90, 40, 112);
    cairo_line_to(cr, 66, 112);
    cairo_close_path(cr);
    setLinear(cr, 20, 0, 66, 0, {{0, {0.88, 0.92, 1.0}}, {1, kWhite}});
    fillAndOutline(cr, kNavy, 3);
    cairo_new_path(cr);
    cairo_move_to(cr, 82, 30);
    cairo_curve_to(cr, 135, 55, 138, 95, 116, 112);
    cairo_line_to(cr, 82, 112);
    cairo_close_path(cr);
    setLinear(cr, 82, 0, 136, 0, {{0, kWhite}, {1, {0.85, 0.90, 1.0}}});
    fillAndOutline(cr, kNavy, 3);
    // Hull.
    cairo_new_path(cr);
    cairo_move_to(cr, 14, 114);
    cairo_line_to(cr, 136, 114);
    cairo_curve_to(cr, 128, 136, 110, 142, 75, 142);
    cairo_curve_to(cr, 40, 142, 22, 136, 14, 114);
    cairo_close_path(cr);
    setLinear(cr, 0, 114, 0, 142, {{0, {0.85, 0.45, 0.15}}, {1, {0.50, 0.22, 0.05}}});
    fillAndOutline(cr, kBrown, 3);
    cairo_rectangle(cr, 18, 118, 114, 4);
    setColor(cr, kGold);
    cairo_fill(cr);
    return c;
}

Canvas loginLock() {
    Canvas c(80, 90);
    iconLock(c.cr(), 40, 48, 38, kGold);
    return c;
}

Canvas arrow() {
    Canvas c(80, 90);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // The arrow is symmetrical about y = 45, where its tip lies: the shaft runs from 28 to 62 and
    // the head from 6 to 84. Keep the pairs in step when reshaping it.
    cairo_move_to(cr, 8, 28);
    cairo_line_to(cr, 38, 28);
    cairo_line_to(cr, 38, 6);
    cairo_line_to(cr, 76, 45);
    cairo_line_to(cr, 38, 84);
    cairo_line_to(cr, 38, 62);
    cairo_line_to(cr, 8, 62);
    cairo_close_path(cr);
    setLinear(cr, 0, 6, 0, 84, {{0, kGoldLight}, {0.5, kGold}, {1, kGoldDark}});
    fillAndOutline(cr, kBrown, 4);
    // A pale copy of the upper half, pulled in from the outline and ending at y = 40, just above
    // the middle. It gives the arrow its gloss and must follow any change to the outline above.
    cairo_new_path(cr);
    cairo_move_to(cr, 14, 33);
    cairo_line_to(cr, 43, 33);
    cairo_line_to(cr, 43, 18);
    cairo_line_to(cr, 64, 40);
    cairo_line_to(cr, 14, 40);
    cairo_close_path(cr);
    setColor(cr, kWhite, 0.45);
    cairo_fill(cr);
    return c;
}

Canvas namePlate() {
    Canvas c(460, 120);
    cairo_t* cr = c.cr();
    panel(cr, 6, 10, 448, 100, 30, {0.12, 0.46, 0.82}, {0.04, 0.20, 0.46}, kGold, 6);
    // Shells on both ends.
    for (int side = 0; side < 2; ++side) {
        double x = side == 0 ? 20 : 440;
        ellipsePath(cr, x, 60, 22, 22);
        setLinear(cr, 0, 38, 0, 82, {{0, {1.0, 0.85, 0.85}}, {1, {0.95, 0.50, 0.55}}});
        fillAndOutline(cr, {0.45, 0.12, 0.15}, 2.5);
        // Five ribs fan out from one point at the foot of the shell, (x, 76), to points 8 pixels
        // apart at y = 42, from x - 16 to x + 16. They are collected first and stroked together.
        for (int k = -2; k <= 2; ++k) {
            cairo_move_to(cr, x, 76);
            cairo_line_to(cr, x + k * 8, 42);
        }
        setColor(cr, {0.55, 0.2, 0.25}, 0.8);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    return c;
}

Canvas locationTitle(int i) {
    // The canvas is the same for each location, so the titles can replace one another without
    // moving. i indexes kLocationNames directly and has to be 0 to 3. Names wider than 380 are
    // shrunk to keep 10 pixels free at each end, down to size 20 at the least.
    Canvas c(400, 76);
    Canvas probe(4, 4);
    double size = 46;
    while (size > 20 && textWidth(probe.cr(), kLocationNames[i], size) > 380) size -= 1;
    glossText(c, kLocationNames[i], 200, 38, size, kGoldLight, kGold, kBrown, 5);
    return c;
}

Canvas progressBg() {
    Canvas c(500, 44);
    // The track is 16 pixels larger than progressBar in both directions (500 x 44 against 484 x
    // 28), which leaves an even border of 8 around a centred bar. Resize the two pictures
    // together.
    panel(c.cr(), 0, 0, 500, 44, 20, {0.02, 0.10, 0.25}, {0.05, 0.18, 0.38}, kGold, 4);
    return c;
}

Canvas progressBar() {
    Canvas c(484, 28);
    cairo_t* cr = c.cr();
    roundedRectPath(cr, 0, 0, 484, 28, 13);
    setLinear(cr, 0, 0, 0, 28, {{0, {0.70, 1.0, 0.55}}, {0.5, {0.30, 0.85, 0.20}}, {1, {0.10, 0.55, 0.08}}});
    cairo_fill(cr);
    roundedRectPath(cr, 6, 3, 472, 9, 4);
    setColor(cr, kWhite, 0.45);
    cairo_fill(cr);
    return c;
}

// ------------------------------------------------------------------ sign-in

Canvas dayBox(bool veil) {
    Canvas c(150, 138);
    cairo_t* cr = c.cr();
    // The veil has the same size and the same corner radius of 18 as the box, so it covers the box
    // exactly when placed over it. It returns early because it must not contain the panel itself.
    if (veil) {
        roundedRectPath(cr, 0, 0, 150, 138, 18);
        setColor(cr, {0, 0, 0.05}, 0.55);
        cairo_fill(cr);
        return c;
    }
    panel(cr, 0, 0, 150, 138, 18, {0.55, 0.85, 1.0}, {0.18, 0.52, 0.88}, {0.95, 0.98, 1.0}, 4);
    roundedRectPath(cr, 10, 10, 130, 28, 10);
    setColor(cr, {0.05, 0.22, 0.5}, 0.55);
    cairo_fill(cr);
    return c;
}

Canvas stamp() {
    Canvas c(120, 120);
    cairo_t* cr = c.cr();
    // Moves the origin to the middle and tilts the drawing by 0.3 radians, about 17 degrees
    // anticlockwise, so the rings and the tick can be given as plain offsets from the centre.
    cairo_translate(cr, 60, 60);
    cairo_rotate(cr, -0.3);
    const Rgb ink = {0.88, 0.12, 0.12};
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 52, 0, 2 * kPi);
    // The colour is set once and serves all three strokes, since cairo keeps its source until
    // another one is set. Only the line width changes in between.
    setColor(cr, ink, 0.9);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 43, 0, 2 * kPi);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The tick's farthest point is (28, -20), about 34 from the centre. With its round cap of 6 it
    // ends near 40, just inside the inner ring, whose edge is at 42.
    cairo_move_to(cr, -24, 0);
    cairo_line_to(cr, -6, 18);
    cairo_line_to(cr, 28, -20);
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    cairo_identity_matrix(cr);
    return c;
}

// ------------------------------------------------------------------ HUD

Canvas bottomBar() {
    Canvas c(560, 72);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // The outline is a mirror image about x = 280 and rests on the bottom edge of the canvas. A
    // point changed on one side needs its partner changed too, for example 90 and 470.
    cairo_move_to(cr, 0, 72);
    cairo_curve_to(cr, 30, 72, 40, 14, 90, 12);
    cairo_line_to(cr, 470, 12);
    cairo_curve_to(cr, 520, 14, 530, 72, 560, 72);
    cairo_close_path(cr);
    setLinear(cr, 0, 12, 0, 72, {{0, {0.40, 0.62, 0.85}}, {0.3, {0.18, 0.38, 0.65}}, {1, {0.05, 0.15, 0.32}}});
    fillAndOutline(cr, kNavy, 3);
    cairo_new_path(cr);
    cairo_move_to(cr, 70, 22);
    cairo_line_to(cr, 490, 22);
    setColor(cr, kGold, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The studs stand at 110, 178 and so on up to 450, which is centred on the bar: (110 + 450) /
    // 2 = 280.
    for (int k = 0; k < 6; ++k) {
        ellipsePath(cr, 110 + k * 68, 46, 5, 5);
        setLinear(cr, 0, 41, 0, 51, {{0, kGoldLight}, {1, kGoldDark}});
        cairo_fill(cr);
    }
    return c;
}

Canvas cannonBase() {
    Canvas c(170, 70);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 6, 70);
    cairo_curve_to(cr, 6, 20, 40, 6, 85, 6);
    cairo_curve_to(cr, 130, 6, 164, 20, 164, 70);
    cairo_close_path(cr);
    setLinear(cr, 0, 6, 0, 70, {{0, kGoldLight}, {0.4, kGold}, {1, kGoldDark}});
    fillAndOutline(cr, kBrown, 3);
    cairo_new_path(cr);
    cairo_move_to(cr, 24, 70);
    cairo_curve_to(cr, 24, 34, 50, 22, 85, 22);
    cairo_curve_to(cr, 120, 22, 146, 34, 146, 70);
    cairo_close_path(cr);
    setLinear(cr, 0, 22, 0, 70, {{0, {0.25, 0.55, 0.90}}, {1, {0.05, 0.18, 0.42}}});
    fillAndOutline(cr, kBrown, 2);
    for (int k = 0; k < 5; ++k) {
        // Five angles in the middle of five equal parts of the upper half circle: 198, 234, 270,
        // 306 and 342 degrees. The third rivet lands at (85, 14), halfway between the tops of the
        // outer dome at 6 and the inner one at 22.
        double a = kPi + (k + 0.5) * kPi / 5;
        ellipsePath(cr, 85 + std::cos(a) * 70, 70 + std::sin(a) * 56, 4, 4);
        setColor(cr, kBrown);
        cairo_fill(cr);
    }
    return c;
}

Canvas switchButton(bool next) {
    Canvas c(60, 52);
    cairo_t* cr = c.cr();
    roundedRectPath(cr, 3, 5, 54, 44, 16);
    setColor(cr, {0, 0, 0}, 0.3);
    cairo_fill(cr);
    panel(cr, 3, 2, 54, 44, 16, {0.45, 0.85, 1.0}, {0.10, 0.45, 0.85}, kGold, 3);
    glossText(c, next ? "+" : "\xE2\x88\x92", 30, 23, 36, kWhite, {0.85, 0.95, 1.0}, kNavy, 3);
    return c;
}

Canvas shopButton() {
    Canvas c(68, 68);
    cairo_t* cr = c.cr();
    // The button is drawn on a canvas of its own. The callback's cr parameter is that canvas's
    // context and hides the outer cr, so the bag and coin are placed relative to the button and
    // not to the 68 pixel picture.
    Canvas btn = roundButton(64, kOrange, [](cairo_t* cr, double cx, double cy, double r) {
        // A shopping bag with a coin.
        roundedRectPath(cr, cx - r * 0.6, cy - r * 0.35, r * 1.2, r * 1.05, r * 0.15);
        setLinear(cr, 0, cy - r * 0.35, 0, cy + r * 0.7, {{0, kWhite}, {1, {1.0, 0.88, 0.75}}});
        fillAndOutline(cr, {0.45, 0.18, 0.02}, 2.5);
        cairo_new_path(cr);
        // From kPi to 2 * kPi is the upper half of the circle, which forms the bag's handle
        // standing on its top edge.
        cairo_arc(cr, cx, cy - r * 0.35, r * 0.32, kPi, 2 * kPi);
        setColor(cr, {0.45, 0.18, 0.02});
        cairo_set_line_width(cr, r * 0.12);
        cairo_stroke(cr);
        iconCoin(cr, cx, cy + r * 0.2, r * 0.32);
    });
    // The 64 pixel button is moved 2 pixels right to sit in the middle of the 68 pixel picture.
    // The label is painted after it, flush with the bottom edge, and so lies over the button's
    // lower part.
    cairo_set_source_surface(cr, btn.surface(), 2, 0);
    cairo_paint(cr);
    Canvas label = buttonText("SHOP", 15);
    cairo_set_source_surface(cr, label.surface(), 34 - label.width() / 2.0, 68 - label.height());
    cairo_paint(cr);
    return c;
}

Canvas informationPanel() {
    Canvas c(280, 92);
    cairo_t* cr = c.cr();
    roundedRectPath(cr, 0, 0, 280, 92, 20);
    setColor(cr, {0.02, 0.10, 0.25}, 0.55);
    cairo_fill(cr);
    // The border is inset by 1.5 because a stroke lies half on each side of its path: 1.25 of its
    // 2.5 pixels go outwards, which still fits in the picture. On the very edge the outer half
    // would be cut off.
    roundedRectPath(cr, 1.5, 1.5, 277, 89, 19);
    setColor(cr, kSky, 0.7);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    return c;
}

Canvas freeCoinButton() {
    // The button is made without text because glossyButton has no way to shift it. The caption is
    // painted separately around x = 118 instead of the middle at 100, which keeps the left end of
    // the button free.
    Canvas c = glossyButton(200, 38, kGreen);
    Canvas label = buttonText("FREE COINS", 17);
    cairo_set_source_surface(c.cr(), label.surface(), 118 - label.width() / 2.0, 16 - label.height() / 2.0);
    cairo_paint(c.cr());
    return c;
}

Canvas freeCoinMark() {
    Canvas c(40, 40);
    iconCoin(c.cr(), 20, 20, 17);
    return c;
}

Canvas coinsShort() {
    Canvas c(420, 86);
    cairo_t* cr = c.cr();
    panel(cr, 4, 4, 412, 78, 30, {0.95, 0.35, 0.25}, {0.65, 0.08, 0.05}, kGold, 4);
    iconCoin(cr, 46, 43, 24);
    // The text is centred at 238 and not at the picture's middle, 210, because the coin takes up x
    // = 22 to 70. A longer message grows towards the coin as well as towards the right edge.
    glossText(c, "Not enough coins", 238, 43, 31, kWhite, {1.0, 0.92, 0.8}, {0.3, 0.02, 0.02}, 3.5);
    return c;
}

Canvas giftIcon() {
    Canvas c(84, 84);
    iconGift(c.cr(), 42, 46, 36);
    return c;
}

Canvas vipIcon(bool shade) {
    Canvas c(96, 96);
    cairo_t* cr = c.cr();
    // The shade repeats the circle of the icon's face, centre 48, 48 and radius 44, on a canvas of
    // the same size, so the two pictures match when overlaid. Resize them together.
    if (shade) {
        ellipsePath(cr, 48, 48, 44, 44);
        setColor(cr, {0, 0, 0}, 0.55);
        cairo_fill(cr);
        return c;
    }
    ellipsePath(cr, 48, 50, 44, 44);
    setColor(cr, {0, 0, 0}, 0.3);
    cairo_fill(cr);
    ellipsePath(cr, 48, 48, 44, 44);
    setRadial(cr, 48, 34, 4, 48, 48, 46,
              {{0, {0.85, 0.50, 1.0}}, {0.7, {0.50, 0.15, 0.80}}, {1, {0.28, 0.05, 0.50}}});
    fillAndOutline(cr, kGold, 4);
    iconCrown(cr, 48, 38, 28);
    Canvas label = goldText("VIP", 24);
    cairo_set_source_surface(cr, label.surface(), 48 - label.width() / 2.0, 66 - label.height() / 2.0);
    cairo_paint(cr);
    return c;
}

Canvas badgeDot() {
    Canvas c(30, 30);
    cairo_t* cr = c.cr();
    ellipsePath(cr, 15, 15, 13, 13);
    setLinear(cr, 0, 2, 0, 28, {{0, {1.0, 0.45, 0.4}}, {1, {0.80, 0.05, 0.05}}});
    fillAndOutline(cr, kWhite, 2.5);
    glossText(c, "!", 15, 15, 20, kWhite, kWhite, {0.4, 0, 0}, 1.5);
    return c;
}

// ------------------------------------------------------------------ announcements, shop, settings

// A quarter of the light burst behind the gift offer: rays fanning out from the lower-left corner.
Canvas giftLight() {
    Canvas c(128, 128);
    cairo_t* cr = c.cr();
    for (int k = 0; k < 5; ++k) {
        // Each ray is 9 degrees wide and the next begins 18 degrees on: 2 to 11, 20 to 29, and
        // finally 74 to 83. The minus sign turns them upwards, into the picture.
        double a0 = -(k * 18 + 2) * kPi / 180, a1 = -(k * 18 + 11) * kPi / 180;
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 128);
        cairo_line_to(cr, 180 * std::cos(a0), 128 + 180 * std::sin(a0));
        cairo_line_to(cr, 180 * std::cos(a1), 128 + 180 * std::sin(a1));
        cairo_close_path(cr);
        // The light fades to nothing at 128 from the corner, while the triangles are 180 long.
        // Their outer edges therefore fall where the colour is already transparent, and the rays
        // have no visible end.
        setRadial(cr, 0, 128, 0, 0, 128, 128, {{0, {1.0, 0.95, 0.6}, 0.9}, {1, {1.0, 0.85, 0.3}, 0.0}});
        cairo_fill(cr);
    }
    return c;
}

Canvas cornerShell() {
    Canvas c(64, 64);
    cairo_t* cr = c.cr();
    starPath(cr, 32, 34, 5, 28, 12);
    setLinear(cr, 0, 6, 0, 62, {{0, {1.0, 0.70, 0.45}}, {1, {0.92, 0.35, 0.20}}});
    fillAndOutline(cr, {0.45, 0.12, 0.05}, 3);
    for (int k = 0; k < 5; ++k) {
        // Starts straight up and goes round in steps of 72 degrees, one dot for each of the five
        // arms. The first dot is at (32, 21).
        double a = -kPi / 2 + k * 2 * kPi / 5;
        ellipsePath(cr, 32 + std::cos(a) * 13, 34 + std::sin(a) * 13, 2.5, 2.5);
        setColor(cr, kWhite, 0.8);
        cairo_fill(cr);
    }
    return c;
}

Canvas ornament(bool mirrored) {
    Canvas c(48, 64);
    cairo_t* cr = c.cr();
    if (mirrored) {
        // Together the two calls turn x into 48 - x, so the shell at 34 lands at 14. The shift has
        // to come first: a flip alone would place everything at negative x, outside the canvas.
        cairo_translate(cr, 48, 0);
        cairo_scale(cr, -1, 1);
    }
    // A curl of seaweed with a small shell: a frame ornament.
    cairo_new_path(cr);
    cairo_move_to(cr, 12, 64);
    cairo_curve_to(cr, 0, 44, 26, 32, 14, 12);
    cairo_curve_to(cr, 30, 26, 20, 46, 28, 64);
    cairo_close_path(cr);
    setLinear(cr, 0, 10, 0, 64, {{0, {0.55, 0.95, 0.45}}, {1, {0.10, 0.55, 0.15}}});
    fillAndOutline(cr, {0.02, 0.25, 0.05}, 2.5);
    ellipsePath(cr, 34, 52, 11, 10);
    setLinear(cr, 0, 42, 0, 62, {{0, {1.0, 0.85, 0.9}}, {1, {0.95, 0.5, 0.6}}});
    fillAndOutline(cr, {0.45, 0.12, 0.15}, 2);
    cairo_identity_matrix(cr);
    return c;
}

Canvas iconBackground() {
    Canvas c(86, 84);
    cairo_t* cr = c.cr();
    roundedRectPath(cr, 2, 2, 82, 80, 18);
    setRadial(cr, 43, 35, 4, 43, 42, 50,
              {{0, {0.95, 1.0, 1.0}}, {0.6, {0.55, 0.85, 1.0}}, {1, {0.25, 0.55, 0.90}}});
    fillAndOutline(cr, kWhite, 3);
    return c;
}

Canvas strikeLine() {
    Canvas c(70, 8);
    cairo_t* cr = c.cr();
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The line rises by 2 pixels over its length for a hand-drawn look. Its round caps add 2
    // pixels at each end, which takes it from 2 to 68 on the 70 pixel canvas.
    cairo_move_to(cr, 4, 5);
    cairo_line_to(cr, 66, 3);
    setColor(cr, kRed);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    return c;
}

Canvas phone() {
    Canvas c(96, 130);
    cairo_t* cr = c.cr();
    // The phone is drawn around its own centre and turned by 0.18 radians, about 10 degrees
    // clockwise. The coin on the screen is drawn before the reset below and so tilts with it.
    cairo_translate(cr, 48, 65);
    cairo_rotate(cr, 0.18);
    roundedRectPath(cr, -32, -56, 64, 112, 12);
    setLinear(cr, 0, -56, 0, 56, {{0, {0.30, 0.32, 0.40}}, {1, {0.08, 0.08, 0.12}}});
    fillAndOutline(cr, {0.02, 0.02, 0.05}, 3);
    roundedRectPath(cr, -26, -44, 52, 84, 4);
    setLinear(cr, 0, -44, 0, 40, {{0, {0.45, 0.85, 1.0}}, {1, {0.10, 0.40, 0.80}}});
    cairo_fill(cr);
    iconCoin(cr, 0, -4, 18);
    ellipsePath(cr, 0, 48, 4, 4);
    setColor(cr, {0.6, 0.6, 0.65});
    cairo_fill(cr);
    // Drops the shift and the tilt. The two loose coins that follow are given in plain picture
    // pixels, and with the old matrix still in force (78, 28) would land outside the canvas.
    cairo_identity_matrix(cr);
    iconCoin(cr, 78, 28, 12);
    iconCoin(cr, 16, 104, 10);
    return c;
}

Canvas toggle(bool on) {
    Canvas c(104, 48);
    cairo_t* cr = c.cr();
    Rgb base = on ? kGreen : Rgb{0.55, 0.58, 0.62};
    roundedRectPath(cr, 2, 4, 100, 42, 21);
    setColor(cr, {0, 0, 0}, 0.25);
    cairo_fill(cr);
    roundedRectPath(cr, 2, 2, 100, 42, 21);
    // Darker at the top than at the bottom, the reverse of the buttons' shading, so the track
    // looks sunken and the knob raised.
    setLinear(cr, 0, 2, 0, 44, {{0, darken(base, 0.25)}, {1, lighten(base, 0.25)}});
    fillAndOutline(cr, darken(base, 0.65), 3);
    // The two knob positions mirror each other, 104 - 79 = 25. The caption goes to the side the
    // knob leaves free: centred at 36 when on and at 66 when off.
    double knob = on ? 79 : 25;
    ellipsePath(cr, knob, 23, 17, 17);
    setLinear(cr, 0, 6, 0, 40, {{0, kWhite}, {1, {0.80, 0.84, 0.90}}});
    fillAndOutline(cr, darken(base, 0.6), 2.5);
    const char* text = on ? "ON" : "OFF";
    double tx = on ? 36 : 66;
    glossText(c, text, tx, 23, 18, kWhite, {0.92, 0.95, 1.0}, darken(base, 0.7), 2);
    return c;
}

// A music note or a loudspeaker beside the caption in the settings boxes.
Canvas captionWithIcon(const std::string& text, bool music) {
    Canvas label = whiteText(text, 26);
    // The icon takes a column of about 40 pixels on the left and the height never drops below 40,
    // so the icon is not cut when the text is low. A label 34 high gives h = 40 and is painted 3
    // pixels down.
    const int w = label.width() + 40, h = std::max(label.height(), 40);
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    double cx = 18, cy = h / 2.0;
    if (music) {
        ellipsePath(cr, cx - 4, cy + 9, 7, 5.5);
        setColor(cr, kGold);
        fillAndOutline(cr, kBrown, 2);
        cairo_rectangle(cr, cx + 1, cy - 14, 3.5, 23);
        cairo_fill(cr);
        cairo_move_to(cr, cx + 3, cy - 14);
        cairo_curve_to(cr, cx + 10, cy - 10, cx + 14, cy - 6, cx + 10, cy);
        setColor(cr, kGold);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 12, cy - 6);
        cairo_line_to(cr, cx - 5, cy - 6);
        cairo_line_to(cr, cx + 4, cy - 14);
        cairo_line_to(cr, cx + 4, cy + 14);
        cairo_line_to(cr, cx - 5, cy + 6);
        cairo_line_to(cr, cx - 12, cy + 6);
        cairo_close_path(cr);
        setColor(cr, kGold);
        fillAndOutline(cr, kBrown, 2);
        // Two sound waves with radii 8 and 14 around x = 22. The larger one ends near 37, just
        // short of the label at 38, so a third wave or a wider step would run into the text.
        for (int k = 1; k <= 2; ++k) {
            // Without a fresh path, an arc is joined to the current point by a straight line,
            // which would show up in the stroke.
            cairo_new_path(cr);
            cairo_arc(cr, cx + 4, cy, 6.0 * k + 2, -0.8, 0.8);
            setColor(cr, kGold);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
    }
    cairo_set_source_surface(cr, label.surface(), 38, (h - label.height()) / 2.0);
    cairo_paint(cr);
    return c;
}

Canvas lvLabel() { return goldText("Lv", 22); }

// ------------------------------------------------------------------ sheets

void addLocationFrames(SheetBuilder& s) {
    // The file names count from 1 and the array from 0: LoginTitle_1.png shows kLocationNames[0].
    for (int i = 0; i < 4; ++i) s.add("LoginTitle_" + std::to_string(i + 1) + ".png", locationTitle(i));
}

// The frames are collected in a local builder, and nothing is written before s.write at the end. A
// frame's name is its key: it has to be unique in this sheet and across the other sheets as well,
// so a picture used in two sheets needs two names. The order of the add calls carries no meaning
// for lookup.
ASSETGEN_GENERATOR(uiCommonSheet, ctx) {
    SheetBuilder s("image/common_ui.plist", "image/common_ui.png");
    // Shared pieces: panels, close button, round sockets, cards and coins.
    s.add("Common_Bg.png", commonBg());
    // The names are what the frames are looked up by, spelling and spaces included. Renaming one
    // here means renaming it wherever it is used.
    s.add("buttn_3.png", closeButton());
    s.add("tool_bg.png", toolBg());
    // The offers further down follow the same order with 3 added to the number: card_1 and card_4
    // are the torpedo, card_2 and card_5 the sword, card_3 and card_6 the thunder chain.
    s.add("card_1.png", weaponCard(Weapon::Torpedo, false));
    s.add("card_2.png", weaponCard(Weapon::Sword, false));
    s.add("card_3.png", weaponCard(Weapon::Thunder, false));
    s.add("moneyHD_005.png", coinPileIcon());
    s.add("fixme_SpriteName.png", coinPileIcon());  // the item catalogue's placeholder picture
    s.add("progress_bg.png", progressBg());
    s.add("progress_bar.png", progressBar());
    // The location screen.
    s.add("rudder.png", rudderQuarter());
    s.add("sail_bg.png", sailBg());
    s.add("sail.png", sail());
    s.add("loginlock.png", loginLock());
    s.add("lv.png", lvLabel());
    s.add("scene_bg.png", namePlate());
    addLocationFrames(s);
    s.add("arrow.png", arrow());
    // The lambda adapts iconGear, which also wants a colour, to the four arguments of IconFn.
    // tool.png below is the same gear under a second name.
    s.add("tool_1_2.png", iconOnly(40, [](cairo_t* cr, double cx, double cy, double r) {
              iconGear(cr, cx, cy, r, {0.92, 0.95, 1.0});
          }));
    s.add("more game.png", gridIcon(40));
    s.add("question mark.png", textIcon("?", 40, kSky));
    s.add("bang.png", textIcon("!", 40, kOrange));
    // Daily sign-in.
    s.add("title_daily attendance.png", titleBanner("Daily sign-in"));
    s.add("backgruond_3.png", dayBox(false));
    s.add("backgruond_3_black.png", dayBox(true));
    s.add("Sign2.png", stamp());
    // The ending is the same for each number, so the names run from day_1th.png to day_7th.png.
    for (int d = 1; d <= 7; ++d)
        s.add("day_" + std::to_string(d) + "th.png", whiteText("Day " + std::to_string(d), 24));
    // The literal is split on purpose. A hex escape takes in all hex digits that follow it, so a 1
    // written directly after it would become part of the escape instead of a character of its own.
    s.add("image_7.png", goldText("\xC3\x97"
                                  "1",
                                  28));
    // The fishing scene's HUD: on the sheet of the shared pieces it is drawn with (the weapon cards, the
    // sockets), so that the whole HUD goes out in one draw.
    s.add("tool.png", iconOnly(40, [](cairo_t* cr, double cx, double cy, double r) {
              iconGear(cr, cx, cy, r, {0.92, 0.95, 1.0});
          }));
    s.add("tool_bg_1.png", toolBgRing());
    s.add("uiback.png", bottomBar());
    s.add("ba_01.png", cannonBase());
    s.add("uiback_1.png", switchButton(true));
    s.add("uiback_2.png", switchButton(false));
    s.add("shop.png", shopButton());
    s.add("information.png", informationPanel());
    // Paired with kLocationNames by position. The numbers are not consecutive: the fourth location
    // uses word_35.png, so the names cannot be built from the index.
    const char* words[4] = {"word_31.png", "word_32.png", "word_33.png", "word_35.png"};
    for (int i = 0; i < 4; ++i) s.add(words[i], whiteText(kLocationNames[i], 24));
    s.add("information_1.png", freeCoinButton());
    s.add("information_1_2.png", freeCoinMark());
    s.add("pause.png", skillPause());
    s.add("lock.png", skillLock());
    s.add("speed.png", skillSpeed());
    s.add("shadow.png", skillShade());
    s.add("finger_01.png", finger());
    s.add("card_4.png", weaponCard(Weapon::Torpedo, true));
    s.add("card_5.png", weaponCard(Weapon::Sword, true));
    s.add("card_6.png", weaponCard(Weapon::Thunder, true));
    s.add("word_08.png", buttonText("Buy", 18));
    s.add("gold shortage.png", coinsShort());
    s.add("GiftIcon.png", giftIcon());
    s.add("image_4.png", badgeDot());
    s.add("VIPIcon.png", vipIcon(false));
    s.add("VIPIcon_black.png", vipIcon(true));
    // The desktop's own pieces: the short notice's plate, the pause and help panels, the volume sliders.
    s.add("notice_bg.png", panelFrame(72, 56, 18, {0.07, 0.20, 0.40}, {0.02, 0.08, 0.20}, kGold, 3));
    s.add("title_paused.png", titleBanner("Paused"));
    s.add("title_help.png", titleBanner("How to play"));
    s.add("button_resume.png", glossyButton(220, 70, kGreen, "Resume", 30));
    s.add("button_help.png", glossyButton(220, 70, kOrange, "How to play", 26));
    // Track and fill share size and radius, so they coincide when laid over each other. With a
    // radius of 9 on a height of 20 only 2 plain rows remain between the corners, against 42 plain
    // columns: these two are made to stretch sideways.
    s.add("slider_track.png", panelFrame(60, 20, 9, {0.02, 0.10, 0.24}, {0.06, 0.20, 0.40}, {0.55, 0.85, 1.0}, 2));
    s.add("slider_fill.png", panelFrame(60, 20, 9, {1.0, 0.90, 0.45}, {0.95, 0.62, 0.12}, kGoldDark, 2));
    s.add("slider_knob.png", sliderKnob());
    // A failed write is recorded and the run goes on, so the other generators still finish and the
    // exit status reports the failure at the end.
    if (!s.write(ctx)) ctx.fail("image/common_ui.plist");
}

ASSETGEN_GENERATOR(uiGameSheet, ctx) {
    // The texture's extension selects the compressed format. It has to be passed explicitly,
    // because the default would be the plist's path with .png.
    SheetBuilder s("image/common_ui2.plist", "image/common_ui2.pvr.ccz");
    // Announcements: the change-location dialog and the gift offer.
    s.add("title_unlock.png", titleBanner("New location!"));
    s.add("backgruond_6.png", insetBg());
    // A blank face: its captions are separate frames such as button_sail.png and
    // button_Confirm.png, so one button picture can carry different words.
    s.add("button.png", glossyButton(180, 66, kGreen));
    s.add("button_sail.png", buttonCaption("Set sail!"));
    s.add("gift_light.png", giftLight());
    s.add("font_01.png", titleBanner("Special gift"));
    s.add("font_02.png", goldText("\xC3\x97"
                                  "1",
                                  34));
    s.add("font_03.png", whiteText("Bonus:", 28));
    s.add("font_04.png", whiteText("Only once a day!", 26));
    s.add("font_23.png", whiteText("Limited offer!", 26));
    s.add("button_Confirm.png", buttonCaption("Buy"));
    s.add("button_Confirm_01.png", buttonCaption("No thanks"));
    s.add("image_3.png", cornerShell());
    // Shop.
    s.add("title_stored value.png", titleBanner("Coin Shop"));
    s.add("phone.png", phone());
    s.add("backgruond_4.png", tagBg());
    s.add("backgruond_7.png", iconBackground());
    s.add("line.png", strikeLine());
    // The big pack also ends every skill's waiting time and waives it for a while.
    s.add("text_1.png", whiteText("Big pack bonus:", 20));
    s.add("backgruond_10.png", skillStrip());
    s.add("Common_Bg_03.png", listRowBg());
    s.add("backgruond_8.png", ornament(false));
    s.add("backgruond_8_1.png", ornament(true));
    // Settings.
    s.add("title_systenset.png", titleBanner("Settings"));
    s.add("backgruond_11.png", boxBg());
    s.add("text_3.png", captionWithIcon("Sound", false));
    s.add("text_4.png", captionWithIcon("Music", true));
    s.add("on.png", toggle(true));
    s.add("off.png", toggle(false));
    s.add("backgruond_2.png", barBg());
    s.add("button_returns.png", buttonCaption("Return"));
    s.add("button_customer service.png", buttonCaption("Support"));
    if (!s.write(ctx)) ctx.fail("image/common_ui2.plist");
}

// Pictures of the layout files (gift and leave dialogs).
ASSETGEN_GENERATOR(uiDialogSheet, ctx) {
    SheetBuilder s("image/common_ui1.plist", "image/common_ui1.png");
    // Sizes here are fixed: the layout files give every node its picture's size.
    s.add("dialog_title_quit.png", titleBanner("Leave the game?", 420));
    s.add("dialog_text_quit.png", fitText("Take today's gift before you go!", 24, 520, 40, false));
    s.add("dialog_btn_quit.png", glossyButton(170, 64, kRed, "Quit", 28));
    s.add("dialog_btn_stay.png", glossyButton(170, 64, kBlue, "Stay", 28));
    s.add("dialog_btn_get.png", glossyButton(170, 64, kGreen, "Get it!", 28));
    s.add("dialog_btn_buy.png", glossyButton(170, 64, kGreen, "Buy", 28));
    s.add("dialog_btn_cancel.png", glossyButton(170, 64, kBlue, "Cancel", 28));
    s.add("dialog_title_best.png", titleBanner("Starter Pack", 420));
    s.add("dialog_text_best.png", fitText("2,500 coins for new captains", 24, 340, 40, false));
    // The last argument selects the gold look; the other captions of this sheet pass false and
    // come out white on navy.
    s.add("dialog_price_best.png", fitText("Special price!", 32, 300, 48, true));
    s.add("dialog_title_item.png", titleBanner("Weapon offer", 420));
    s.add("dialog_text_item.png", fitText("Use it right away on big fish!", 24, 460, 40, false));
    // The same drawing as backgruond_6.png in common_ui2. It carries a name of its own because
    // frame names may not repeat between sheets.
    s.add("dialog_gift_row.png", insetBg());
    if (!s.write(ctx)) ctx.fail("image/common_ui1.plist");
}

// Same size and radius as commonBg, so it can be sliced the same way; only the colours and a rim
// thicker by 1 differ.
Canvas vipPanel() { return panelFrame(96, 96, 26, {0.55, 0.25, 0.85}, {0.25, 0.05, 0.45}, kGold, 6); }

ASSETGEN_GENERATOR(uiVipSheet, ctx) {
    SheetBuilder s("NewUi_vip/VIP0.plist", "NewUi_vip/VIP0.png");
    s.add("vip_bg.png", vipPanel());
    s.add("vip_title.png", titleBanner("VIP Gift", 420));
    // The same picture as VIPIcon.png in the common sheet, added under another name so that the
    // two sheets do not clash.
    s.add("vip_crown.png", vipIcon(false));
    s.add("vip_text.png", fitText("Coins and a Thunder Chain, once a day", 24, 520, 40, false));
    s.add("vip_get.png", glossyButton(200, 70, kOrange, "Get it now", 28));
    if (!s.write(ctx)) ctx.fail("NewUi_vip/VIP0.plist");
}

// ------------------------------------------------------------------ standalone pictures

// The game's name. The picture is anchored at its bottom edge and rises above the location's name plate, so
// the wordmark sits in its upper part and the lower part stays clear.
Canvas logo() {
    Canvas c(600, 330);
    cairo_t* cr = c.cr();
    // A wave swoosh under the name.
    cairo_new_path(cr);
    cairo_move_to(cr, 50, 128);
    // The curves' lowest control point is at y = 196 and a curve never leaves the hull of its
    // points, so the wave stays in the upper 200 of the 330 rows. The name is painted after it and
    // overlaps its crest.
    cairo_curve_to(cr, 170, 176, 400, 96, 556, 132);
    cairo_curve_to(cr, 420, 126, 210, 196, 50, 128);
    cairo_close_path(cr);
    setLinear(cr, 50, 0, 556, 0, {{0, {0.2, 0.7, 1.0}}, {1, {0.55, 0.97, 1.0}}});
    fillAndOutline(cr, kNavy, 3.5);
    glossText(c, "Reefshot", 300, 78, 110, kGoldLight, kOrange, kBrown, 9);
    // Bubbles and a twinkle.
    const double bubbles[][3] = {{36, 40, 13}, {22, 76, 7}, {566, 34, 11}, {584, 66, 6}, {548, 96, 4}};
    // Each entry is x, y and radius. The gradient's bright start is moved up and left by 0.3 of
    // the radius: for the first bubble from (36, 40) to (32.1, 36.1).
    for (auto& b : bubbles) {
        ellipsePath(cr, b[0], b[1], b[2], b[2]);
        setRadial(cr, b[0] - b[2] * 0.3, b[1] - b[2] * 0.3, 1, b[0], b[1], b[2],
                  {{0, kWhite, 0.9}, {0.6, kSky, 0.35}, {1, kWhite, 0.8}});
        cairo_fill(cr);
    }
    iconStar(cr, 500, 22, 16, kWhite);
    return c;
}

Canvas bubble(int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    // One pixel is kept free all round so that the soft edge is not cut by the canvas. At size 24
    // the radius is 11.
    double r = size / 2.0 - 1;
    ellipsePath(cr, size / 2.0, size / 2.0, r, r);
    setRadial(cr, size / 2.0, size / 2.0, 0, size / 2.0, size / 2.0, r,
              {{0, kWhite, 0.10}, {0.75, kSky, 0.30}, {1, kWhite, 0.9}});
    cairo_fill(cr);
    ellipsePath(cr, size * 0.36, size * 0.34, r * 0.28, r * 0.2);
    setColor(cr, kWhite, 0.9);
    cairo_fill(cr);
    return c;
}

Canvas sparkle(int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    double h = size / 2.0;
    // The glow reaches zero opacity at a distance of h, the middle of each edge. Painting the
    // whole canvas therefore leaves the corners clear and shows no square border around the
    // particle.
    setRadial(cr, h, h, 0, h, h, h, {{0, kWhite, 1.0}, {0.25, {1.0, 0.95, 0.7}, 0.8}, {1, kGold, 0.0}});
    cairo_paint(cr);
    starPath(cr, h, h, 4, h, h * 0.12);
    setColor(cr, kWhite, 0.9);
    cairo_fill(cr);
    return c;
}

Canvas coinParticle() {
    Canvas c(40, 40);
    iconCoin(c.cr(), 20, 20, 18);
    return c;
}

// The window and desktop icon: a round porthole on the sea with a bright fish in it and a gold rim, legible
// from 16 pixels up.
Canvas appIcon(int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    // The measures are fractions of the size, so the icon keeps its proportions. At 256 the radius
    // is 117.76 and the rim, 17.92 wide, ends at 126.72, just inside the half width of 128.
    const double h = size / 2.0, r = h - size * 0.04;
    ellipsePath(cr, h, h, r, r);
    setLinear(cr, 0, 0, 0, size, {{0, {0.35, 0.85, 1.0}}, {0.55, {0.08, 0.45, 0.80}}, {1, kNavy}});
    // Keeps the path so that the same disc can serve as the clip two lines below. The state is
    // saved in between, so the restore after the fish removes the clip before the rim is drawn;
    // otherwise the rim's outer half would be missing.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // The angelfish (drawn head up, large enough to stay sharp), swimming up to the right through the porthole.
    Canvas fish = drawFishFrame(13, 0);
    // Without a usable fish picture the icon is still produced, as an empty porthole. The test
    // also keeps the scale below from dividing by zero.
    if (fish.valid() && fish.width() > 0) {
        // The longer side of the fish becomes 80 percent of the icon, 204.8 pixels at 256,
        // whatever the size of the drawing it comes from.
        const double scale = size * 0.8 / std::max(fish.width(), fish.height());
        cairo_translate(cr, h, h * 1.02);
        // Turns the fish by 0.55 radians, about 32 degrees clockwise, so its head points to the
        // upper right. Painting it offset by half its size makes it turn about its own middle.
        cairo_rotate(cr, 0.55);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, fish.surface(), -fish.width() / 2.0, -fish.height() / 2.0);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    // Bubbles above the fish, then the rim.
    const double bubbles[][3] = {{0.3, 0.22, 0.06}, {0.19, 0.36, 0.035}, {0.42, 0.12, 0.03}};
    for (auto& b : bubbles) {
        ellipsePath(cr, b[0] * size, b[1] * size, b[2] * size, b[2] * size);
        setColor(cr, kWhite, 0.75);
        cairo_fill(cr);
    }
    ellipsePath(cr, h, h, r, r);
    setColor(cr, kGold);
    cairo_set_line_width(cr, size * 0.07);
    // The path is kept for a second stroke: a thin brown line, 5.12 wide at size 256, runs along
    // the middle of the gold rim of 17.92.
    cairo_stroke_preserve(cr);
    setColor(cr, kBrown);
    cairo_set_line_width(cr, size * 0.02);
    cairo_stroke(cr);
    return c;
}

// These pictures go straight through ctx as separate files, without a sheet or a plist, so each
// path here is the name the picture is loaded by.
ASSETGEN_GENERATOR(uiStandalone, ctx) {
    ctx.png("image/logo_font.png", logo());
    ctx.png("icon/reefshot.png", appIcon(256));
    ctx.png("effect/coin_particle.png", coinParticle());
    ctx.png("effect/sparkle_particle.png", sparkle(32));
    ctx.png("effect/bubble_particle.png", bubble(24));
}

}  // namespace
}  // namespace assetgen
