/*
 * Draws the fish as animation frames seen from above, nose up, and packs them into two sheets. A
 * frame number becomes a phase from 0 to 1 in Pose, and the function for the kind turns that into
 * a picture. Many kinds just fill in a Classic description with hooks for their special parts, and
 * drawClassic paints the layers in a fixed order and bends the result. The others paint their own
 * canvas with the same helpers for bodies, fins, eyes and bending. The table in fishKinds ties
 * kind numbers, name prefixes, frame counts and sheets together, and writeFishSheet walks it for
 * each sheet.
 */
#include "assetgen/FishArt.h"

#include "assetgen/Generator.h"
#include "assetgen/SheetPacker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace assetgen {

namespace {

using Points = std::vector<std::pair<double, double>>;
constexpr double kTau = 2 * M_PI;

// Interpolates a half-width profile given as (s, w) pairs, s from 0 (nose) to 1 (tail base).
double profileAt(const Points& p, double s) {
    // Positions at or beyond the ends take the end value. This also guarantees that the search
    // below stops inside the list with a point on either side. The list must not be empty and its
    // s values must rise, or the division by s1 - s0 breaks.
    if (s <= p.front().first) return p.front().second;
    if (s >= p.back().first) return p.back().second;
    size_t i = 1;
    while (i < p.size() && p[i].first < s) ++i;
    const double s0 = p[i - 1].first, s1 = p[i].first;
    const double w0 = p[i - 1].second, w1 = p[i].second;
    // The curve needs one more neighbour on each side. At the ends of the list the nearest point
    // stands in for the missing one.
    const double wm = i >= 2 ? p[i - 2].second : w0;
    const double wp = i + 1 < p.size() ? p[i + 1].second : w1;
    const double t = (s - s0) / (s1 - s0);
    // Catmull-Rom between neighbours.
    const double t2 = t * t, t3 = t2 * t;
    // The curve passes through the given points and rounds the stretches between them. In kSlim, s
    // = 0.165 lies halfway between widths 0.55 and 0.95, and the result is about 0.78 instead of
    // the straight average 0.75.
    const double v = 0.5 * ((2 * w0) + (-wm + w1) * t + (2 * wm - 5 * w0 + 4 * w1 - wp) * t2 +
                            (-wm + 3 * w0 - 3 * w1 + wp) * t3);
    // The curve can overshoot near a steep change. A negative half width would make the two sides
    // of a body cross, so it is cut at zero.
    return std::max(0.0, v);
}

// Everything a fish drawing needs to know about where it sits on its canvas.
struct Pose {
    double t = 0;  // animation phase 0..1
    // Both waves return to their starting value when t reaches 1, so the animation loops without a
    // jump. They are a quarter cycle apart: at t = 0.25 wave is 1 and wave2 is 0.
    double wave() const { return std::sin(kTau * t); }
    double wave2() const { return std::cos(kTau * t); }
};

// A body lies along the vertical axis with s = 0 at the nose on top and s = 1 at the tail base.
// The profile holds fractions of halfW. The code builds bodies with positional braces, so the
// order of the fields must not change.
struct Body {
    double cx, top, len, halfW;
    Points profile;
    // Unlike w, this does not clamp s, so hooks can place parts ahead of the nose with a negative
    // s or behind the body with s above 1.
    double y(double s) const { return top + s * len; }
    double w(double s) const { return halfW * profileAt(profile, s); }
    // Goes down the right side with 29 points and back up the left with 27, giving one closed
    // outline of 56 points. It only adds the path; callers fill, stroke or clip it, and must call
    // it again once that has used it up.
    void path(cairo_t* cr) const {
        Points pts;
        const int n = 28;
        for (int i = 0; i <= n; ++i) {
            const double s = double(i) / n;
            pts.push_back({cx + w(s), y(s)});
        }
        for (int i = n - 1; i >= 1; --i) {
            const double s = double(i) / n;
            pts.push_back({cx - w(s), y(s)});
        }
        smoothClosedPath(cr, pts);
    }
};

// Line width follows the picture size within limits: anything up to 40 pixels gets 1.0, 60 gets
// 1.5, and from 96 upward it stays at 2.4.
double lineFor(double size) { return std::clamp(size / 40.0, 1.0, 2.4); }

// Body fill: darker at the flanks, light down the back, a gloss near the head.
void shadeBody(cairo_t* cr, const Body& b, Rgb base, Rgb light) {
    // The gradient reaches 5 percent past the widest point, so the darkest flank colour falls just
    // outside the body. Two fills follow, first the colour across the body and then a see-through
    // light and shadow along it.
    const double W = b.halfW * 1.05;
    setLinear(cr, b.cx - W, 0, b.cx + W, 0,
              {{0, darken(base, 0.35)}, {0.28, base}, {0.5, light}, {0.72, base}, {1, darken(base, 0.35)}});
    b.path(cr);
    cairo_fill(cr);
    // A soft shadow towards the tail gives the body some roundness.
    setLinear(cr, 0, b.top, 0, b.top + b.len,
              {{0, rgb(0xffffff), 0.18}, {0.45, rgb(0xffffff), 0.0}, {1, rgb(0x000000), 0.22}});
    // The first fill cleared the path, so it is built again for the shading layer.
    b.path(cr);
    cairo_fill(cr);
}

void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.55) {
    // The gradient uses the longer radius, so the ends of the long axis fade out while the short
    // sides stop earlier. With radii 10 and 4 and alpha 0.55, the short side still has an alpha of
    // 0.33 at its edge.
    setRadial(cr, cx, cy, 0, cx, cy, std::max(rx, ry), {{0, rgb(0xffffff), alpha}, {1, rgb(0xffffff), 0}});
    ellipsePath(cr, cx, cy, rx, ry);
    cairo_fill(cr);
}

// Drawn after the fill and pattern so that the line covers the edge where a clipped pattern ends.
void outlineBody(cairo_t* cr, const Body& b, Rgb outline, double lw) {
    b.path(cr);
    setColor(cr, outline);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// lookX moves the iris sideways by up to a quarter of r when it stays within -1 to 1, which keeps
// the iris inside the white. The highlight sits up and to the left of the iris in both eyes of a
// pair, so they seem lit from one side.
void eye(cairo_t* cr, double x, double y, double r, double lookX = 0, Rgb iris = {0.05, 0.05, 0.1}) {
    setColor(cr, 0xffffff);
    ellipsePath(cr, x, y, r, r);
    fillAndOutline(cr, rgb(0x202020), std::max(0.8, r * 0.22));
    setColor(cr, iris);
    ellipsePath(cr, x + lookX * r * 0.25, y - r * 0.1, r * 0.62, r * 0.62);
    cairo_fill(cr);
    setColor(cr, 0xffffff);
    ellipsePath(cr, x + lookX * r * 0.25 - r * 0.22, y - r * 0.32, r * 0.24, r * 0.24);
    cairo_fill(cr);
}

void eyesPair(cairo_t* cr, const Body& b, double s, double r, double inset = 0.25) {
    // The inset says how far the eye's centre lies inside the body edge, in eye radii. At 0.25
    // three quarters of a radius sticks out past the flank; at 0 the centre sits on the edge.
    const double off = b.w(s) - r * inset;
    eye(cr, b.cx - off, b.y(s), r, -1);
    eye(cr, b.cx + off, b.y(s), r, 1);
}

// A fin shaped like a leaf from (x, y) along direction angle (radians, 0 = down, positive = toward +x).
// Sharks have pointed, swept fins; other fish leaf-shaped ones.
thread_local bool gPointedFins = false;

void finPath(cairo_t* cr, double x, double y, double angle, double length, double width) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Cairo turns +x towards +y for a positive angle, so the sign is flipped to swing the tip
    // towards +x. The tip of a leaf-shaped fin then lands at (x + sin(angle) * length, y +
    // cos(angle) * length), the same end point fin uses for its gradient.
    cairo_rotate(cr, -angle);
    // The flag is shared state that drawClassic sets before its tail and paired fins and clears
    // right after them. Calls from hooks and from the other drawing functions therefore get the
    // leaf shape. It is thread-local, so drawing on one thread doesn't change fins on another.
    if (gPointedFins) {
        cairo_move_to(cr, -width * 0.9, 0);
        cairo_curve_to(cr, -width * 0.8, length * 0.5, -width * 0.2, length * 0.85, width * 0.35, length);
        cairo_curve_to(cr, width * 0.2, length * 0.6, width * 0.5, length * 0.25, width * 0.6, 0);
    } else {
        cairo_move_to(cr, -width * 0.3, 0);
        cairo_curve_to(cr, -width, length * 0.35, -width * 0.6, length * 0.9, 0, length);
        cairo_curve_to(cr, width * 0.6, length * 0.9, width, length * 0.35, width * 0.3, 0);
    }
    cairo_close_path(cr);
    // Cairo keeps path points as already transformed, so the fin stays in place after the restore,
    // and the caller strokes it in the normal coordinates.
    cairo_restore(cr);
}

// Repeats the transform of finPath so the rays follow the fin. The stroke happens before the
// restore, which also puts back the caller's colour and line width.
void finRays(cairo_t* cr, double x, double y, double angle, double length, double width, Rgb c, double lw,
             int rays = 4) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -angle);
    setColor(cr, c, 0.55);
    cairo_set_line_width(cr, lw * 0.6);
    for (int i = 0; i < rays; ++i) {
        // Spreads the rays evenly about the fin's axis: four rays give -0.375, -0.125, 0.125 and
        // 0.375. The same factor is multiplied by a larger width at the outer end, so the rays fan
        // out.
        const double f = (i + 0.5) / rays - 0.5;
        cairo_move_to(cr, f * width * 0.4, length * 0.05);
        cairo_line_to(cr, f * width * 1.1, length * 0.85);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void fin(cairo_t* cr, double x, double y, double angle, double length, double width, Rgb color, Rgb outline,
         double lw, double alpha = 0.92) {
    setLinear(cr, x, y, x + std::sin(angle) * length, y + std::cos(angle) * length,
              {{0, color, alpha}, {1, lighten(color, 0.35), alpha * 0.85}});
    finPath(cr, x, y, angle, length, width);
    // The fill keeps the path so that the outline can use it. The stroke then clears it, and
    // finRays starts from an empty path.
    cairo_fill_preserve(cr);
    setColor(cr, outline);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    finRays(cr, x, y, angle, length, width, darken(color, 0.3), lw);
}

// The second fin mirrors the angle and the root position. With the roots at 80 percent of the half
// width, the body painted afterwards hides where the fins begin.
void pairOfFins(cairo_t* cr, const Body& b, double s, double angleDeg, double length, double width, Rgb color,
                Rgb outline, double lw, double inset = 0.8) {
    const double a = angleDeg * M_PI / 180;
    const double x = b.w(s) * inset;
    fin(cr, b.cx + x, b.y(s), a, length, width, color, outline, lw);
    fin(cr, b.cx - x, b.y(s), -a, length, width, color, outline, lw);
}

// Round and Fan have the same outline; Fan gets seven rays instead of five.
enum class Tail { Fork, Round, Crescent, Fan };

// spread is the reach to one side of the centre, not the full width. The outline starts a tenth of
// len above y, so it tucks under the end of the body, which has to be painted after the tail.
void tailFin(cairo_t* cr, double cx, double y, double len, double spread, Tail kind, Rgb color, Rgb outline,
             double lw) {
    // Drops any path left by earlier drawing, which would otherwise be filled along with the tail.
    cairo_new_path(cr);
    const double base = std::max(2.0, spread * 0.18);
    switch (kind) {
        case Tail::Fork:
            cairo_move_to(cr, cx - base, y - len * 0.1);
            cairo_curve_to(cr, cx - spread * 0.6, y + len * 0.3, cx - spread, y + len * 0.7, cx - spread * 0.95,
                           y + len);
            cairo_curve_to(cr, cx - spread * 0.5, y + len * 0.75, cx - spread * 0.2, y + len * 0.55, cx,
                           y + len * 0.55);
            cairo_curve_to(cr, cx + spread * 0.2, y + len * 0.55, cx + spread * 0.5, y + len * 0.75,
                           cx + spread * 0.95, y + len);
            cairo_curve_to(cr, cx + spread, y + len * 0.7, cx + spread * 0.6, y + len * 0.3, cx + base,
                           y - len * 0.1);
            break;
        case Tail::Round:
        case Tail::Fan:
            cairo_move_to(cr, cx - base, y - len * 0.1);
            cairo_curve_to(cr, cx - spread, y + len * 0.3, cx - spread, y + len, cx, y + len);
            cairo_curve_to(cr, cx + spread, y + len, cx + spread, y + len * 0.3, cx + base, y - len * 0.1);
            break;
        case Tail::Crescent:
            cairo_move_to(cr, cx - base, y - len * 0.1);
            cairo_curve_to(cr, cx - spread * 0.5, y + len * 0.4, cx - spread, y + len * 0.75, cx - spread * 1.05,
                           y + len);
            cairo_curve_to(cr, cx - spread * 0.5, y + len * 0.65, cx - spread * 0.15, y + len * 0.45, cx,
                           y + len * 0.45);
            cairo_curve_to(cr, cx + spread * 0.15, y + len * 0.45, cx + spread * 0.5, y + len * 0.65,
                           cx + spread * 1.05, y + len);
            cairo_curve_to(cr, cx + spread, y + len * 0.75, cx + spread * 0.5, y + len * 0.4, cx + base,
                           y - len * 0.1);
            break;
    }
    cairo_close_path(cr);
    setLinear(cr, 0, y, 0, y + len, {{0, darken(color, 0.1)}, {1, lighten(color, 0.3)}});
    cairo_fill_preserve(cr);
    setColor(cr, outline);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Rays.
    setColor(cr, darken(color, 0.3), 0.5);
    cairo_set_line_width(cr, lw * 0.6);
    const int rays = kind == Tail::Fan ? 7 : 5;
    for (int i = 0; i < rays; ++i) {
        // Spreads the rays from side to side without touching the edges: five rays give -0.8,
        // -0.4, 0, 0.4 and 0.8. For Fork and Crescent the middle ray is the shortest, because
        // those tails are notched in the centre.
        const double f = (i + 0.5) / rays * 2 - 1;
        cairo_move_to(cr, cx + f * base, y + len * 0.05);
        cairo_line_to(cr, cx + f * spread * 0.8,
                      y + len * (kind == Tail::Fork || kind == Tail::Crescent ? 0.5 + 0.35 * std::abs(f) : 0.85));
    }
    cairo_stroke(cr);
}

// Bends a straight-drawn fish: rows below the pivot swing sideways, more toward the tail, as a travelling wave.
Canvas bend(const Canvas& straight, double pivotY, double tipY, double amplitude, double t, double waves = 0.9,
            double headSway = 0.12) {
    // Holds one sideways shift for each pixel row. The result keeps the size of the input, so the
    // caller must leave enough empty room at the sides for the swing.
    std::vector<double> dx(straight.height());
    for (int y = 0; y < straight.height(); ++y) {
        if (y >= pivotY) {
            // s is 0 at the pivot and 1 at tipY, capped at 1.3 for rows further down. The inner
            // maximum prevents a division by zero when the two positions coincide.
            const double s = std::min(1.3, (y - pivotY) / std::max(1.0, tipY - pivotY));
            // The power makes the swing start gently at the pivot and grow towards the tail, while
            // the term with s delays it, so the bend travels backwards. With an amplitude of 10, t
            // = 0.25 and the default 0.9 waves, the tail tip moves by about -9.5 pixels.
            dx[y] = amplitude * std::pow(s, 1.5) * std::sin(kTau * t - waves * M_PI * s);
        } else {
            const double s = (pivotY - y) / std::max(1.0, pivotY);
            // The head sways a little and, by its minus sign, against the beat of the cycle. This
            // shift is also zero at the pivot, so the two halves join without a step.
            dx[y] = -amplitude * headSway * s * std::sin(kTau * t);
        }
    }
    return shiftRows(straight, dx);
}

// ---- Fish descriptions -------------------------------------------------------------------------------

struct Classic {
    double total;  // picture length nose to tail tip
    double halfW;
    Points profile;
    Rgb base, light, outline, fin;
    Tail tail = Tail::Fork;
    double tailLen = 0.25;    // fraction of total
    double tailSpread = 0.7;  // fraction of halfW*2
    // pectS is the place along the body, length and width are fractions of total, and the angle
    // and its flap are in degrees. The defaults swing the fins between 37 and 73 degrees.
    double pectS = 0.3, pectLen = 0.35, pectWid = 0.22, pectAngle = 55, pectFlap = 18;
    // The pelvic fins are drawn only for a position above zero, so the default of -1 leaves them
    // out.
    double pelvicS = -1, pelvicLen = 0.2;
    double eyeS = 0.12, eyeR = 0.22;  // eye radius as fraction of halfW
    double ridge = 0;                 // dorsal fin ridge length fraction; 0 = none
    double bendAmp = 0.28;            // fraction of halfW*2
    double extraW = 0;                // extra half width in pixels for decorations beyond the fins
    bool pointedFins = false;
    // Runs with the body shape as clip, so it may paint past the edges. The two hooks below have
    // no clip and must stay within the picture themselves; extraW is there to widen it for them.
    std::function<void(cairo_t*, const Body&, const Pose&)> pattern;
    std::function<void(cairo_t*, const Body&, const Pose&)> extraUnder;  // drawn before the body
    std::function<void(cairo_t*, const Body&, const Pose&)> extraOver;   // drawn after the outline
};

// Paints from back to front: tail, fins, extraUnder, body, pattern, ridge, gloss, outline, eyes
// and extraOver. Later layers hide the roots of earlier ones, so the order matters. The fish is
// drawn straight and bent as a whole at the end, which makes the parts added by hooks bend along
// with it.
Canvas drawClassic(const Classic& f, const Pose& pose) {
    const double tailLen = f.total * f.tailLen;
    // The sideways reach of a pectoral fin, from its root at 80 percent of the half width. The
    // extra 0.3 radians, about 17 degrees, allows for the flap.
    const double finReach = f.halfW * 0.8 + f.total * f.pectLen * std::sin(f.pectAngle * M_PI / 180 + 0.3);
    const double amp = f.bendAmp * f.halfW * 2;
    const double margin = 3;
    // The widest of body, fins and tail decides the width, plus room for the bend. The small green
    // fish has a fin reach of 17.4, a swing allowance of 3.15 and a margin of 3, which doubles to
    // 47.2 and gives a picture 48 wide and 49 high.
    const int w = static_cast<int>(std::ceil(
        2 * (std::max({f.halfW + f.extraW, finReach, f.halfW * f.tailSpread * 1.1}) + amp * 0.6 + margin)));
    const int h = static_cast<int>(std::ceil(f.total + 2 * margin));
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double lw = lineFor(f.total);
    // The body gets the total length less 92 percent of the tail. The tail starts a pixel before
    // the body ends, so the two overlap and no gap can show.
    Body b{w / 2.0, margin, f.total - tailLen * 0.92, f.halfW, f.profile};
    gPointedFins = f.pointedFins;

    tailFin(cr, b.cx, b.y(1) - 1, tailLen, f.halfW * f.tailSpread, f.tail, f.fin, f.outline, lw);
    if (f.pelvicS > 0)
        pairOfFins(cr, b, f.pelvicS, 40 + 10 * pose.wave2(), f.total * f.pelvicLen, f.halfW * 0.35, f.fin,
                   f.outline, lw * 0.8, 0.6);
    const double flap = f.pectAngle + f.pectFlap * pose.wave();
    pairOfFins(cr, b, f.pectS, flap, f.total * f.pectLen, f.total * f.pectWid, f.fin, f.outline, lw);
    // Cleared before the hooks run, so pointed fins stay limited to the tail and paired fins above
    // and don't carry over to the next fish on this thread.
    gPointedFins = false;
    if (f.extraUnder) f.extraUnder(cr, b, pose);
    shadeBody(cr, b, f.base, f.light);
    if (f.pattern) {
        // The save and restore confine the clip to the pattern. Without them the outline and the
        // eyes, which reach past the body, would be cut at its edge.
        cairo_save(cr);
        b.path(cr);
        cairo_clip(cr);
        f.pattern(cr, b, pose);
        cairo_restore(cr);
    }
    if (f.ridge > 0) {
        // The ridge starts at 0.3 of the body and is centred on the spine. A value of 0.45
        // therefore covers 0.3 to 0.75.
        const double s0 = 0.3, s1 = 0.3 + f.ridge;
        setColor(cr, f.fin, 0.9);
        ellipsePath(cr, b.cx, b.y((s0 + s1) / 2), std::max(1.2, f.halfW * 0.12), (s1 - s0) * b.len / 2);
        fillAndOutline(cr, darken(f.fin, 0.35), lw * 0.7);
    }
    gloss(cr, b.cx, b.y(0.2), f.halfW * 0.35, b.len * 0.1);
    outlineBody(cr, b, f.outline, lw);
    // An eye has a radius of at least 2.2 pixels, so even a tiny eyeR still draws a pair. A kind
    // that wants its eyes elsewhere has to cover these.
    eyesPair(cr, b, f.eyeS, std::max(2.2, f.halfW * f.eyeR));
    if (f.extraOver) f.extraOver(cr, b, pose);
    // The bend pivots at 30 percent of the body, and its full amplitude falls at the tail tip,
    // which lies one margin above the bottom of the picture.
    return bend(c, b.y(0.3), h - margin, amp, pose.t);
}

// Bands across the body (perpendicular to the spine) at positions s with half-thickness th (fraction of len).
void bands(cairo_t* cr, const Body& b, const std::vector<double>& at, double th, Rgb color, double alpha = 1,
           double curve = 0.15, Rgb edge = {0, 0, 0}, double edgeW = 0) {
    // Each band is 2 * th of the body length thick and bows towards the nose in the middle. It
    // runs 20 percent past the widest point on both sides, so it has to be drawn under a clip, as
    // the pattern hook provides.
    for (double s : at) {
        const double y0 = b.y(s - th), y1 = b.y(s + th);
        const double bow = curve * b.len;
        cairo_new_path(cr);
        cairo_move_to(cr, b.cx - b.halfW * 1.2, y0 + bow);
        cairo_curve_to(cr, b.cx - b.halfW * 0.4, y0 - bow * 0.5, b.cx + b.halfW * 0.4, y0 - bow * 0.5,
                       b.cx + b.halfW * 1.2, y0 + bow);
        cairo_line_to(cr, b.cx + b.halfW * 1.2, y1 + bow);
        cairo_curve_to(cr, b.cx + b.halfW * 0.4, y1 - bow * 0.5, b.cx - b.halfW * 0.4, y1 - bow * 0.5,
                       b.cx - b.halfW * 1.2, y1 + bow);
        cairo_close_path(cr);
        setColor(cr, color, alpha);
        // With an edge width the path is kept after the fill and stroked in the edge colour;
        // otherwise the fill uses it up.
        if (edgeW > 0) {
            cairo_fill_preserve(cr);
            setColor(cr, edge);
            cairo_set_line_width(cr, edgeW);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    }
}

void spots(cairo_t* cr, const Body& b, uint64_t seed, int count, double rMin, double rMax, Rgb color, double alpha,
           double s0 = 0.15, double s1 = 0.95) {
    // The seed fixes the layout, so the spots stay in place from frame to frame instead of
    // flickering. The order of the three draws below is part of that layout.
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const double s = rng.range(s0, s1);
        // Picks a place between 10 and 90 percent of the half width and mirrors it, so count = 9
        // gives 18 spots. A spot's radius can still carry it over the body edge, which is why
        // callers clip.
        const double x = rng.range(0.1, 0.9) * b.w(s);
        const double r = rng.range(rMin, rMax);
        setColor(cr, color, alpha);
        ellipsePath(cr, b.cx + x, b.y(s), r, r * 0.9);
        ellipsePath(cr, b.cx - x, b.y(s), r, r * 0.9);
        cairo_fill(cr);
    }
}

// Picture lengths: the game shows fish at 1.4 × the kind's scale, so these give a small fish about 60 units
// on screen and the golden shark about 300.
double pictureLength(int odds, double kindScale) {
    // The exponent is chosen so that odds of 2 give 60 units and odds of 300 give five times as
    // much, since 150 raised to it is 5. Kinds in between grow smoothly: odds of 100 give about
    // 211. The odds must be positive.
    const double screen = 60.0 * std::pow(odds / 2.0, std::log(5.0) / std::log(150.0));
    // Undoes the scaling applied on screen. 60 units at scale 1 need 42.9 pixels, and 300 units at
    // scale 1.5 need 142.9.
    return screen / (1.4 * kindScale);
}

// Shared outlines as (position, width) pairs, with positions rising from 0 to 1 as profileAt
// requires. The widest point has the value 1, so halfW is the true half width in pixels.
const Points kSlim = {{0, 0.05}, {0.08, 0.55}, {0.25, 0.95}, {0.4, 1.0}, {0.65, 0.75}, {0.9, 0.35}, {1, 0.22}};
const Points kOval = {{0, 0.1}, {0.07, 0.6}, {0.25, 0.97}, {0.45, 1.0}, {0.7, 0.8}, {0.9, 0.4}, {1, 0.22}};
const Points kDisc = {{0, 0.12}, {0.06, 0.45}, {0.2, 0.88}, {0.42, 1.0}, {0.65, 0.9}, {0.85, 0.55}, {1, 0.25}};

// Sets the shared proportions first and lets each case override them, as the yellow fish does with
// its profile. Kind 2 has no case label and takes the default branch.
Canvas smallFish(int kind, const Pose& pose) {
    Classic f;
    f.total = pictureLength(2, 1);
    f.profile = kSlim;
    f.eyeR = 0.3;
    f.pectLen = 0.28;
    f.bendAmp = 0.35;
    switch (kind) {
        case 0:  // small green fish: slim, lime flanks, darker back stripe
            f.halfW = 7.5;
            f.base = rgb(0x35b847);
            f.light = rgb(0xc8f77a);
            f.outline = rgb(0x0f4a1a);
            f.fin = rgb(0x8fe36a);
            f.pattern = [](cairo_t* cr, const Body& b, const Pose&) {
                setColor(cr, 0x1d7a2e, 0.6);
                ellipsePath(cr, b.cx, b.y(0.55), b.halfW * 0.22, b.len * 0.38);
                cairo_fill(cr);
            };
            break;
        case 1:  // small yellow fish: rounder, orange fins, two thin stripes
            f.halfW = 9;
            f.profile = kOval;
            f.base = rgb(0xffcf1f);
            f.light = rgb(0xfff6a8);
            f.outline = rgb(0x8a5200);
            f.fin = rgb(0xff9b2e);
            f.pattern = [](cairo_t* cr, const Body& b, const Pose&) {
                bands(cr, b, {0.42, 0.62}, 0.035, rgb(0xff8a1c), 0.9, 0.1);
            };
            break;
        default:  // small red fish: slim with a long forked tail and white fin tips
            f.halfW = 7.5;
            f.tailLen = 0.3;
            f.tailSpread = 0.9;
            f.base = rgb(0xe8302b);
            f.light = rgb(0xff9f85);
            f.outline = rgb(0x5e0a0a);
            f.fin = rgb(0xff6b5a);
            f.pattern = [](cairo_t* cr, const Body& b, const Pose&) {
                setColor(cr, 0xffffff, 0.35);
                ellipsePath(cr, b.cx, b.y(0.45), b.halfW * 0.18, b.len * 0.25);
                cairo_fill(cr);
            };
            break;
    }
    return drawClassic(f, pose);
}

Canvas butterflyFish(const Pose& pose) {
    Classic f;
    f.total = pictureLength(3, 1);
    f.halfW = 17;
    // The width stays low up to 0.05 and then rises quickly, which gives a narrow snout in front
    // of a disc-shaped body.
    f.profile = {{0, 0.06},   {0.05, 0.18}, {0.1, 0.5},   {0.25, 0.92},
                 {0.45, 1.0}, {0.7, 0.85},  {0.88, 0.45}, {1, 0.22}};
    f.base = rgb(0xffc400);
    f.light = rgb(0xfff3a0);
    f.outline = rgb(0x4a2e00);
    f.fin = rgb(0xffd84a);
    f.tail = Tail::Round;
    f.tailLen = 0.16;
    f.tailSpread = 0.5;
    // Matches the dark band at 0.19 in the pattern below, so the eyes sit on it. Move both
    // together. The eyes are painted after the pattern and stay visible.
    f.eyeS = 0.19;
    f.eyeR = 0.15;
    f.pectS = 0.4;
    f.pectLen = 0.13;
    f.pectWid = 0.12;
    f.pectAngle = 70;
    f.bendAmp = 0.12;
    f.extraUnder = [](cairo_t* cr, const Body& b, const Pose& p) {
        // The soft dorsal and anal fins frame the disc on both sides, edged in black.
        for (int side : {-1, 1}) {
            // Builds a strip from 11 points outside the body and 11 on the way back at 80 percent
            // of its width. The outer edge ripples between 1.2 and 3.2 pixels beyond the flank,
            // and the body covers the inner edge.
            Points pts;
            for (int i = 0; i <= 10; ++i) {
                const double s = 0.35 + 0.6 * i / 10;
                pts.push_back({b.cx + side * (b.w(s) + 2.2 + 1.0 * std::sin(kTau * p.t + i * 0.8)), b.y(s)});
            }
            for (int i = 10; i >= 0; --i) {
                const double s = 0.35 + 0.6 * i / 10;
                pts.push_back({b.cx + side * b.w(s) * 0.8, b.y(s)});
            }
            smoothClosedPath(cr, pts);
            setColor(cr, 0xffe066);
            fillAndOutline(cr, rgb(0x1a1a1a), 1.1);
        }
    };
    f.pattern = [](cairo_t* cr, const Body& b, const Pose&) {
        // Fine diagonal stripes, a black band through the eyes and a ringed eye-spot on each flank.
        cairo_save(cr);
        // Moves the origin to the middle of the body so that the stripes can be placed by their
        // distance from it. The restore after the stroke returns to picture coordinates for the
        // bands, while the body clip from drawClassic stays in force.
        cairo_translate(cr, b.cx, b.y(0.5));
        setColor(cr, 0xffffff, 0.55);
        cairo_set_line_width(cr, 1.0);
        for (int side : {-1, 1})
            for (int i = 0; i < 6; ++i) {
                const double y = -b.len * 0.25 + i * b.len * 0.09;
                cairo_move_to(cr, 0, y - b.len * 0.06);
                cairo_line_to(cr, side * b.halfW, y + b.len * 0.06);
            }
        cairo_stroke(cr);
        cairo_restore(cr);
        bands(cr, b, {0.19}, 0.045, rgb(0x151515), 1, 0.04);
        for (int side : {-1, 1}) {
            const double x = b.cx + side * b.halfW * 0.52, y = b.y(0.74);
            setColor(cr, 0xffffff);
            ellipsePath(cr, x, y, 3.6, 3.6);
            cairo_fill(cr);
            setColor(cr, 0x111111);
            ellipsePath(cr, x, y, 2.6, 2.6);
            cairo_fill(cr);
        }
    };
    return drawClassic(f, pose);
}

Canvas tropicalBream(const Pose& pose) {
    Classic f;
    f.total = pictureLength(3, 1);
    f.halfW = 11.5;
    f.profile = kOval;
    f.base = rgb(0x2f7fe0);
    f.light = rgb(0x9fe0ff);
    f.outline = rgb(0x0b2a66);
    f.fin = rgb(0xffd23a);
    f.tailLen = 0.27;
    f.tailSpread = 0.9;
    f.eyeR = 0.24;
    // Gives a crest from 0.3 to 0.75 of the body. It is painted after the yellow bands and so lies
    // on top of them.
    f.ridge = 0.45;
    f.pattern = [](cairo_t* cr, const Body& b, const Pose&) {
        bands(cr, b, {0.3, 0.52, 0.74}, 0.045, rgb(0xffd23a), 1, 0.2);
    };
    return drawClassic(f, pose);
}

Canvas clownfish(const Pose& pose) {
    Classic f;
    f.total = pictureLength(7, 1);
    f.halfW = 12.5;
    f.profile = kOval;
    f.base = rgb(0xff6d0d);
    f.light = rgb(0xffb36b);
    f.outline = rgb(0x4a1600);
    f.fin = rgb(0xff7d1f);
    f.tail = Tail::Round;
    f.tailLen = 0.2;
    f.tailSpread = 0.7;
    f.eyeR = 0.24;
    f.pectLen = 0.26;
    f.pattern = [](cairo_t* cr, const Body& b, const Pose&) {
        // Three calls are needed because each stripe has its own thickness and bow. The dark edge
        // is stroked on the band's full path, whose ends lie beyond the body and are clipped away.
        bands(cr, b, {0.2}, 0.05, rgb(0xffffff), 1, 0.08, rgb(0x111111), 1.6);
        bands(cr, b, {0.52}, 0.06, rgb(0xffffff), 1, 0.15, rgb(0x111111), 1.6);
        bands(cr, b, {0.9}, 0.04, rgb(0xffffff), 1, 0.2, rgb(0x111111), 1.6);
    };
    f.extraOver = [](cairo_t* cr, const Body& b, const Pose&) {
        // Black edges on the tail.
        (void)cr;
        (void)b;
    };
    return drawClassic(f, pose);
}

// Painted without drawClassic because the fringe goes all round the body and both eyes sit close
// to the spine. The layers still go from back to front: fringe, tail, body, marks, outline and
// eyes.
Canvas flounder(const Pose& pose) {
    const double total = pictureLength(10, 1);
    const double halfW = 27;
    const int w = static_cast<int>(2 * halfW + 16), h = static_cast<int>(total + 6);
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double lw = lineFor(total);
    Body b{w / 2.0,
           3,
           total * 0.82,
           halfW * 0.82,
           {{0, 0.2}, {0.08, 0.7}, {0.3, 1.0}, {0.6, 0.95}, {0.85, 0.6}, {1, 0.25}}};
    // The fin fringe all round, rippling.
    Points fringe;
    const int n = 48;
    for (int i = 0; i < n; ++i) {
        const double a = kTau * i / n;
        // Turns the angle into a position along the body: 0 is the nose, half a turn is the tail
        // base, and the second half comes back on the other side. Points crowd together at both
        // ends, where the outline curves most.
        const double s = 0.5 - 0.5 * std::cos(a);
        const double side = std::sin(a) >= 0 ? 1 : -1;
        // The ripple depends on the position along the body and not on the side, so both flanks
        // mirror each other. In the next statement the sine factor shrinks the width to zero at
        // nose and tail, where the two halves meet on the spine.
        const double ripple = 1.6 * std::sin(kTau * pose.t * 1 + s * 9);
        fringe.push_back(
            {b.cx + side * (b.w(s) + 4 + ripple) * std::abs(std::sin(a)) + 0 * side, b.y(s) - 2 + s * 3});
    }
    smoothClosedPath(cr, fringe);
    setColor(cr, 0xd8b27a);
    fillAndOutline(cr, rgb(0x4a2c10), lw * 0.8);
    tailFin(cr, b.cx, b.y(1) - 1, total * 0.2, halfW * 0.45, Tail::Round, rgb(0xd8b27a), rgb(0x4a2c10), lw);
    shadeBody(cr, b, rgb(0xb98b4e), rgb(0xe6c38a));
    cairo_save(cr);
    b.path(cr);
    cairo_clip(cr);
    // The two layers use different seeds so that dark and light spots fall in different places.
    spots(cr, b, 11, 9, 1.5, 3.5, rgb(0x6b4420), 0.7, 0.2, 0.95);
    spots(cr, b, 12, 7, 1.5, 3.0, rgb(0xffffff), 0.45, 0.2, 0.95);
    // A ring spot on each flank, the flounder's mark.
    for (int side : {-1, 1}) {
        setColor(cr, 0x3b6fb0, 0.85);
        ellipsePath(cr, b.cx + side * b.halfW * 0.5, b.y(0.55), 4.5, 4.5);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    gloss(cr, b.cx, b.y(0.25), halfW * 0.4, total * 0.1, 0.4);
    outlineBody(cr, b, rgb(0x4a2c10), lw);
    // Both eyes on the upper side, close together, on little stalks.
    eye(cr, b.cx - 4.5, b.y(0.1), 3.6, -1);
    eye(cr, b.cx + 4.5, b.y(0.1), 3.6, 1);
    // A flat fish hardly swings: the amplitude is 2.5 pixels, and the pivot sits further back than
    // for the classic fish, at 40 percent of the body.
    return bend(c, b.y(0.4), h - 3, 2.5, pose.t, 0.6, 0.05);
}

// Moves by pulsing its bell and waving its tentacles, so the picture is returned without a bend.
// Tentacles and arms are painted first and the bell covers their upper ends.
Canvas jellyfish(const Pose& pose) {
    const double total = pictureLength(20, 1);
    const double bellR = total * 0.3;
    const int w = static_cast<int>(bellR * 2 * 1.15 + 16), h = static_cast<int>(total + 6);
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double cx = w / 2.0, cy = 3 + bellR * 1.05;
    const double pulse = 1 + 0.08 * pose.wave();
    // The bell gets flatter as it gets wider. At the top of the pulse it is 1.08 of bellR across
    // and 0.87 high, and at the bottom 0.92 and 1.03.
    const double rx = bellR * pulse, ry = bellR * (2 - pulse) * 0.95;
    const double lw = lineFor(total);
    // Tentacles and frilly oral arms trail behind the bell.
    for (int i = 0; i < 8; ++i) {
        const double fx = (i + 0.5) / 8 * 2 - 1;
        const double x0 = cx + fx * rx * 0.85;
        Points pts;
        for (int k = 0; k <= 6; ++k) {
            const double s = k / 6.0;
            // Spread and sway both grow with s, so a tentacle stays fixed where it leaves the bell
            // and moves most at its end. Adding i shifts the phase so that they don't wave in
            // step. The length is worked out to end 4 pixels above the bottom.
            pts.push_back({x0 + fx * 4 * s + 3.5 * s * std::sin(kTau * pose.t + s * 5 + i),
                           cy + ry * 0.5 + s * (h - 4 - cy - ry * 0.5)});
        }
        smoothOpenPath(cr, pts);
        setColor(cr, 0xf59ad8, 0.75);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
    for (int side : {-1, 1}) {
        Points pts;
        for (int k = 0; k <= 8; ++k) {
            const double s = k / 8.0;
            const double x = cx + side * (4 + 2.5 * std::sin(kTau * pose.t + s * 6)) + side * 3 * s;
            pts.push_back({x, cy + s * (h - 8 - cy)});
        }
        smoothOpenPath(cr, pts);
        setColor(cr, 0xd65fb8, 0.85);
        cairo_set_line_width(cr, 4.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The wide stroke keeps the path for the narrow pale one on top, which leaves a darker
        // border on the arm.
        cairo_stroke_preserve(cr);
        setColor(cr, 0xffc2ea, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // Bell: translucent dome with a scalloped rim.
    Points rim;
    for (int i = 0; i < 32; ++i) {
        const double a = kTau * i / 32;
        // Gives eight lobes of 5 percent. The 32 points fall four to a lobe, on 1, 0, -1 and 0 of
        // the cosine, so changing the number of points changes the shape of the rim.
        const double r = 1 + 0.05 * std::cos(a * 8);
        rim.push_back({cx + rx * r * std::cos(a), cy + ry * r * std::sin(a)});
    }
    setRadial(cr, cx, cy - ry * 0.3, 0, cx, cy, std::max(rx, ry) * 1.05,
              {{0, rgb(0xffe6f7), 0.95}, {0.6, rgb(0xf27cd0), 0.85}, {1, rgb(0xa8329a), 0.9}});
    smoothClosedPath(cr, rim);
    fillAndOutline(cr, rgb(0x6e1560), lw);
    // Four-leaf gonads seen through the bell.
    for (int k = 0; k < 4; ++k) {
        // The added eighth of a turn puts the four rings on the diagonals.
        const double a = kTau * k / 4 + M_PI / 4;
        setColor(cr, 0xb0309c, 0.6);
        ellipsePath(cr, cx + std::cos(a) * rx * 0.35, cy + std::sin(a) * ry * 0.35, rx * 0.2, rx * 0.2);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    }
    // Radial canals.
    setColor(cr, 0xffffff, 0.35);
    cairo_set_line_width(cr, 0.9);
    for (int k = 0; k < 16; ++k) {
        const double a = kTau * k / 16;
        cairo_move_to(cr, cx + std::cos(a) * rx * 0.55, cy + std::sin(a) * ry * 0.55);
        cairo_line_to(cr, cx + std::cos(a) * rx * 0.95, cy + std::sin(a) * ry * 0.95);
    }
    cairo_stroke(cr);
    gloss(cr, cx, cy - ry * 0.45, rx * 0.45, ry * 0.22, 0.7);
    // Tiny eyes make it a character.
    eye(cr, cx - rx * 0.28, cy - ry * 0.05, 3.2, -0.5);
    eye(cr, cx + rx * 0.28, cy - ry * 0.05, 3.2, 0.5);
    return c;
}

Canvas puffer(const Pose& pose) {
    Classic f;
    f.total = pictureLength(30, 1);
    f.halfW = f.total * 0.36;
    f.profile = {{0, 0.3}, {0.06, 0.7}, {0.2, 0.95}, {0.45, 1.0}, {0.7, 0.85}, {0.9, 0.45}, {1, 0.2}};
    f.base = rgb(0xf2c14e);
    f.light = rgb(0xfff2c2);
    f.outline = rgb(0x5c3b08);
    f.fin = rgb(0xffd97a);
    f.tail = Tail::Round;
    f.tailLen = 0.16;
    f.tailSpread = 0.3;
    f.eyeS = 0.16;
    f.eyeR = 0.2;
    f.pectS = 0.45;
    f.pectLen = 0.16;
    f.pectWid = 0.12;
    f.pectAngle = 70;
    f.pectFlap = 35;
    f.bendAmp = 0.05;
    // The spikes stand 8.5 pixels out from the body, which drawClassic can't know, so the picture
    // is widened for them here.
    f.extraW = 9;
    f.extraUnder = [](cairo_t* cr, const Body& b, const Pose& p) {
        // Spikes all round the puffed body.
        const double puff = 1 + 0.04 * p.wave();
        for (int i = 0; i < 26; ++i) {
            // Thirteen spikes to a side, from 0.05 to 0.9 of the body: i runs through the right
            // side first and then, from 13 on, through the left.
            const double s = 0.05 + 0.85 * (i % 13) / 12.0;
            const double side = i < 13 ? 1 : -1;
            // Puffing moves the spikes and leaves the body as it is. At its fullest a spike moves
            // out by about 1.5 pixels at the widest point, less than the 2 pixels its base lies
            // inside the edge, so no gap opens.
            const double x = b.cx + side * b.w(s) * puff, y = b.y(s);
            setColor(cr, 0xe8b95a);
            cairo_move_to(cr, x - side * 2, y - 3.4);
            cairo_line_to(cr, x + side * 8.5, y + 1.5);
            cairo_line_to(cr, x - side * 2, y + 3.4);
            cairo_close_path(cr);
            fillAndOutline(cr, rgb(0x5c3b08), 0.9);
        }
    };
    f.pattern = [](cairo_t* cr, const Body& b, const Pose&) {
        spots(cr, b, 21, 10, 1.8, 3.4, rgb(0x7a5212), 0.75, 0.3, 0.9);
        setColor(cr, 0xffffff, 0.5);
        ellipsePath(cr, b.cx, b.y(0.55), b.halfW * 0.5, b.len * 0.28);
        cairo_fill(cr);
    };
    f.extraOver = [](cairo_t* cr, const Body& b, const Pose&) {
        // Pouting mouth.
        setColor(cr, 0xe86a6a);
        ellipsePath(cr, b.cx, b.y(0.02), 4, 2.6);
        fillAndOutline(cr, rgb(0x5c3b08), 1.0);
    };
    return drawClassic(f, pose);
}

Canvas lionfish(const Pose& pose) {
    Classic f;
    f.total = pictureLength(40, 1);
    f.halfW = 13;
    f.profile = kSlim;
    f.base = rgb(0xd8402a);
    f.light = rgb(0xffb08a);
    f.outline = rgb(0x4d0d05);
    f.fin = rgb(0xf06a4a);
    f.tail = Tail::Fan;
    f.tailLen = 0.2;
    f.tailSpread = 0.9;
    f.eyeR = 0.26;
    // drawClassic has no switch for pectoral fins, so they are made too small to notice.
    f.pectLen = 0.01;  // the fan fins below replace the plain pectorals
    f.pectWid = 0.01;
    f.bendAmp = 0.22;
    // The fans reach far beyond the body and don't count in the fin reach, so the picture has to
    // be widened by hand or they would be cut off.
    f.extraW = f.total * 0.42;
    f.extraUnder = [](cairo_t* cr, const Body& b, const Pose& p) {
        // Great striped fan fins with spiny rays, opening and closing.
        for (int side : {-1, 1}) {
            const double ox = b.cx + side * b.w(0.3) * 0.7, oy = b.y(0.3);
            const double open = 0.85 + 0.15 * p.wave();
            for (int r = 0; r < 9; ++r) {
                // Nine spines start at 25 degrees from straight back and open sideways in steps of
                // up to 13 degrees. The last one stands at 129 degrees when fully open and at
                // about 98 when most closed.
                const double a = (25 + r * 13.0 * open) * M_PI / 180;  // from straight back toward the side
                // The middle spine is the longest at 60 percent of the body, and the outer ones
                // shrink to 48 percent, which rounds the fan.
                const double len = b.len * (0.6 - 0.03 * std::abs(r - 4));
                const double ex = ox + side * std::sin(a) * len, ey = oy + std::cos(a) * len * 0.9;
                // Membrane.
                const double a2 = (25 + (r + 1) * 13.0 * open) * M_PI / 180;
                // A membrane fills the gap to the next spine, so the ninth spine has none. It is
                // painted before its own spine so that the white line stays on top.
                if (r < 8) {
                    cairo_move_to(cr, ox, oy);
                    cairo_line_to(cr, ex, ey);
                    cairo_line_to(cr, ox + side * std::sin(a2) * len * 0.95, oy + std::cos(a2) * len * 0.95 * 0.9);
                    cairo_close_path(cr);
                    setColor(cr, r % 2 ? 0xffd8c8 : 0xf47a5c, 0.55);
                    cairo_fill(cr);
                }
                // Spine with stripes.
                cairo_move_to(cr, ox, oy);
                cairo_line_to(cr, ex, ey);
                setColor(cr, 0xffffff);
                cairo_set_line_width(cr, 2.0);
                cairo_stroke(cr);
                // Four short dark pieces start at 0.2, 0.4, 0.6 and 0.8 of the spine. They are
                // stroked slightly wider than the white line, 2.2 against 2.0, and so cover it
                // fully.
                for (int k = 1; k < 5; ++k) {
                    const double s0 = k / 5.0, s1 = s0 + 0.09;
                    cairo_move_to(cr, ox + (ex - ox) * s0, oy + (ey - oy) * s0);
                    cairo_line_to(cr, ox + (ex - ox) * s1, oy + (ey - oy) * s1);
                }
                setColor(cr, 0x8a1a0a);
                cairo_set_line_width(cr, 2.2);
                cairo_stroke(cr);
            }
        }
        // Dorsal spines seen from above: a crest of spikes along the back.
    };
    f.pattern = [](cairo_t* cr, const Body& b, const Pose&) {
        std::vector<double> at;
        // Gives nine bands from 0.12 to 0.92; the next step would reach 1.02 and ends the loop.
        for (double s = 0.12; s < 1.0; s += 0.1) at.push_back(s);
        bands(cr, b, at, 0.025, rgb(0xfff2ea), 0.95, 0.12);
    };
    f.extraOver = [](cairo_t* cr, const Body& b, const Pose&) {
        for (int i = 0; i < 6; ++i) {
            // Six spikes along the spine from 0.22 to 0.72, with tips pointing to the nose. As
            // part of extraOver they lie above the outline and the banding.
            const double y = b.y(0.22 + i * 0.1);
            setColor(cr, i % 2 ? 0xffffff : 0xb52a15);
            cairo_move_to(cr, b.cx - 1.6, y + 2);
            cairo_line_to(cr, b.cx, y - 5);
            cairo_line_to(cr, b.cx + 1.6, y + 2);
            cairo_close_path(cr);
            fillAndOutline(cr, rgb(0x4d0d05), 0.7);
        }
    };
    return drawClassic(f, pose);
}

Canvas frogfish(const Pose& pose) {
    Classic f;
    f.total = pictureLength(50, 1);
    f.halfW = f.total * 0.33;
    f.profile = {{0, 0.35}, {0.05, 0.75}, {0.25, 1.0}, {0.5, 0.95}, {0.75, 0.7}, {0.92, 0.4}, {1, 0.25}};
    f.base = rgb(0xff8a4c);
    f.light = rgb(0xffd0a8);
    f.outline = rgb(0x5a1e05);
    f.fin = rgb(0xff9f66);
    f.tail = Tail::Round;
    f.tailLen = 0.18;
    f.tailSpread = 0.4;
    f.eyeS = 0.2;
    f.eyeR = 0.13;
    f.pectLen = 0.01;
    f.pectWid = 0.01;
    f.bendAmp = 0.06;
    f.extraW = 16;
    f.extraUnder = [](cairo_t* cr, const Body& b, const Pose& p) {
        // Stubby leg-like fins with "fingers", walking.
        for (int side : {-1, 1}) {
            for (int pair = 0; pair < 2; ++pair) {
                const double s = pair ? 0.62 : 0.38;
                // Front and back legs swing in opposite directions, which looks like walking. At
                // the top of the wave the front pair stands at 88 degrees and the back pair at 52.
                const double swing = (pair ? -1 : 1) * 18 * p.wave();
                const double a = (70 + swing) * M_PI / 180;
                const double x0 = b.cx + side * b.w(s) * 0.85, y0 = b.y(s);
                const double len = b.halfW * (pair ? 0.4 : 0.5);
                const double ex = x0 + side * std::sin(a) * len, ey = y0 + std::cos(a) * len;
                cairo_move_to(cr, x0, y0);
                cairo_line_to(cr, ex, ey);
                setColor(cr, 0x5a1e05);
                cairo_set_line_width(cr, 14);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                // The dark stroke is 14 wide and the orange one on top 10.5, which leaves an
                // outline of 1.75 pixels on both sides of the leg.
                cairo_stroke_preserve(cr);
                setColor(cr, 0xff9f66);
                cairo_set_line_width(cr, 10.5);
                cairo_stroke(cr);
                setColor(cr, 0xffb98a);
                ellipsePath(cr, ex, ey, 7, 6);
                fillAndOutline(cr, rgb(0x5a1e05), 1.1);
            }
        }
    };
    f.pattern = [](cairo_t* cr, const Body& b, const Pose&) {
        // Later calls paint over earlier ones, so the small dark spots lie on the pale ones and
        // those on the large red ones.
        spots(cr, b, 31, 12, 2.5, 5.5, rgb(0xd2552a), 0.6, 0.15, 0.95);
        spots(cr, b, 32, 10, 1.5, 3.0, rgb(0xffe0b0), 0.75, 0.15, 0.95);
        spots(cr, b, 33, 6, 1.0, 2.0, rgb(0x6a2a10), 0.7, 0.2, 0.9);
    };
    f.extraOver = [](cairo_t* cr, const Body& b, const Pose& p) {
        // Wide grumpy mouth and the little lure on its head.
        setColor(cr, 0x5a1e05);
        cairo_move_to(cr, b.cx - b.halfW * 0.45, b.y(0.06));
        cairo_curve_to(cr, b.cx - b.halfW * 0.2, b.y(0.0), b.cx + b.halfW * 0.2, b.y(0.0), b.cx + b.halfW * 0.45,
                       b.y(0.06));
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        const double sway = 2.5 * p.wave();
        cairo_move_to(cr, b.cx, b.y(0.12));
        // The stalk is rooted on the head and leans further the higher it goes. The negative
        // position places its end ahead of the nose, and the 4 added pixels bring it back towards
        // the picture. The lure below repeats the same end point.
        cairo_curve_to(cr, b.cx + sway, b.y(0.05), b.cx + sway, b.y(-0.02), b.cx + sway * 1.5, b.y(-0.04) + 4);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        setColor(cr, 0xffe14a);
        ellipsePath(cr, b.cx + sway * 1.5, b.y(-0.04) + 4, 2.6, 2.6);
        fillAndOutline(cr, rgb(0x5a1e05), 0.8);
    };
    return drawClassic(f, pose);
}

// The parts move on their own here and nothing is bent. Flippers, tail and head are painted before
// the shell, which hides where they join the body.
Canvas turtle(const Pose& pose) {
    const double total = pictureLength(55, 1);
    const double shellRX = total * 0.3, shellRY = total * 0.34;
    const double flipLen = total * 0.34;
    const int w = static_cast<int>(2 * (shellRX + flipLen * 0.9) + 6), h = static_cast<int>(total + 6);
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double lw = lineFor(total);
    const double cx = w / 2.0, cy = 3 + total * 0.22 + shellRY;
    const Rgb skin = rgb(0x8fd16a), skinDark = rgb(0x2d5a1e), shell = rgb(0x6a9a3a);
    // Uses the angles of finPath, with 0 towards the tail and positive values to the right, so
    // multiplying by side mirrors a flipper. The pointed flag is off here, which gives the rounded
    // leaf shape.
    auto flipper = [&](double x, double y, double angle, double len, double wid) {
        setLinear(cr, x, y, x + std::sin(angle) * len, y + std::cos(angle) * len,
                  {{0, skin}, {1, lighten(skin, 0.25)}});
        finPath(cr, x, y, angle, len, wid);
        fillAndOutline(cr, skinDark, lw);
        // Spots on the flippers.
        setColor(cr, skinDark, 0.4);
        ellipsePath(cr, x + std::sin(angle) * len * 0.5, y + std::cos(angle) * len * 0.5, wid * 0.2, wid * 0.2);
        cairo_fill(cr);
    };
    const double stroke = pose.wave();
    // Front flippers sweep wide, back flippers paddle in counter-phase.
    for (int side : {-1, 1}) {
        // The front pair swings between 65 and 135 degrees, where anything above 90 points
        // forward. The back pair moves between 20 and 60 degrees.
        flipper(cx + side * shellRX * 0.75, cy - shellRY * 0.45, side * (100 - 35 * stroke) * M_PI / 180, flipLen,
                flipLen * 0.34);
        flipper(cx + side * shellRX * 0.6, cy + shellRY * 0.7, side * (40 + 20 * stroke) * M_PI / 180,
                flipLen * 0.5, flipLen * 0.22);
    }
    // Tail.
    setColor(cr, skin);
    cairo_move_to(cr, cx - 4, cy + shellRY * 0.9);
    cairo_line_to(cr, cx + 2 * stroke, h - 3);
    cairo_line_to(cr, cx + 4, cy + shellRY * 0.9);
    cairo_close_path(cr);
    fillAndOutline(cr, skinDark, lw);
    // Head.
    const double headY = 3 + total * 0.12, headR = total * 0.1;
    setRadial(cr, cx, headY - headR * 0.3, 0, cx, headY, headR * 1.4, {{0, lighten(skin, 0.3)}, {1, skin}});
    ellipsePath(cr, cx, headY + 1, headR * 0.95, headR * 1.2);
    fillAndOutline(cr, skinDark, lw);
    eye(cr, cx - headR * 0.6, headY - headR * 0.1, headR * 0.36, -1);
    eye(cr, cx + headR * 0.6, headY - headR * 0.1, headR * 0.36, 1);
    // Shell with scutes.
    setRadial(cr, cx, cy - shellRY * 0.3, 0, cx, cy, shellRY * 1.1,
              {{0, lighten(shell, 0.35)}, {0.7, shell}, {1, darken(shell, 0.3)}});
    ellipsePath(cr, cx, cy, shellRX, shellRY);
    fillAndOutline(cr, rgb(0x2a3a10), lw * 1.2);
    cairo_save(cr);
    // Filling used up the shell path, so it is laid again as a clip. The plate lines below run to
    // 1.1 of the shell radius and are cut at its edge.
    ellipsePath(cr, cx, cy, shellRX, shellRY);
    cairo_clip(cr);
    setColor(cr, 0x3b5a1a, 0.9);
    cairo_set_line_width(cr, lw);
    // Central column of hexagons and the side plates.
    const double hx = shellRX * 0.32, hy = shellRY * 0.28;
    for (int k = -1; k <= 1; ++k) {
        const double y = cy + k * hy * 1.45;
        // Starts a piece without a current point, so the first cairo_line_to sets the first corner
        // instead of drawing a line to it.
        cairo_new_sub_path(cr);
        for (int i = 0; i < 6; ++i) {
            const double a = M_PI / 6 + i * M_PI / 3;
            cairo_line_to(cr, cx + hx * std::cos(a), y + hy * std::sin(a) * 0.85);
        }
        cairo_close_path(cr);
        cairo_stroke(cr);
        for (int side : {-1, 1}) {
            // The side lines start at the hexagon's own corners: a corner at 30 degrees lies at
            // 0.87 of hx and, after the 0.85 flattening, at about 0.42 of hy. Changing the hexagon
            // means changing these factors too.
            cairo_move_to(cr, cx + side * hx * 0.87, y - hy * 0.42);
            cairo_line_to(cr, cx + side * shellRX * 1.1, y - hy * 0.9);
            cairo_move_to(cr, cx + side * hx * 0.87, y + hy * 0.42);
            cairo_line_to(cr, cx + side * shellRX * 1.1, y + hy * 0.2);
        }
        cairo_stroke(cr);
    }
    // Rim plates.
    ellipsePath(cr, cx, cy, shellRX * 0.86, shellRY * 0.88);
    cairo_stroke(cr);
    cairo_restore(cr);
    gloss(cr, cx - shellRX * 0.1, cy - shellRY * 0.45, shellRX * 0.45, shellRY * 0.2, 0.45);
    return c;
}

// Built from a tail drawn as a thick line, an upright body and a snout. The tail and fins come
// first so that the body covers their upper ends.
Canvas seahorse(const Pose& pose) {
    const double total = pictureLength(60, 1);
    const double halfW = total * 0.15;
    const int w = static_cast<int>(halfW * 2 + total * 0.3 + 10), h = static_cast<int>(total + 6);
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double lw = lineFor(total);
    const Rgb base = rgb(0xffa62b), light = rgb(0xffe08a), outline = rgb(0x6a3200);
    Body b{w / 2.0,
           3 + total * 0.09,
           total * 0.6,
           halfW,
           {{0, 0.45}, {0.08, 0.85}, {0.2, 0.8}, {0.3, 0.95}, {0.5, 1.0}, {0.75, 0.75}, {1, 0.3}}};
    const double sway = pose.wave();
    // Curled tail: a tapering spiral below the body.
    {
        const double tx = b.cx, ty = b.y(1) - 2;
        const double R = total * 0.13;
        Points spine;
        // Lays 25 points along the tail. The first ten hang straight down, and the rest follow a
        // spiral of 1.6 * pi, which is 288 degrees, while its radius shrinks to 40 percent.
        for (int i = 0; i <= 24; ++i) {
            const double u = i / 24.0;
            if (u < 0.4) {
                spine.push_back({tx + sway * 2 * u, ty + u / 0.4 * R * 1.2});
            } else {
                const double a = (u - 0.4) / 0.6 * 1.6 * M_PI;
                const double r = R * (1 - (u - 0.4) / 0.6 * 0.6);
                spine.push_back(
                    {tx + sway * 0.8 + R * 0.8 - r * std::cos(a), ty + R * 1.2 + r * std::sin(a) * 0.9});
            }
        }
        // The whole tail is stroked in the outline colour first and then in the body colour. In a
        // single pass the outline of one piece would cover the colour of the piece before it.
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = 0; i + 1 < spine.size(); ++i) {
                const double u = double(i) / spine.size();
                cairo_move_to(cr, spine[i].first, spine[i].second);
                cairo_line_to(cr, spine[i + 1].first, spine[i + 1].second);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                // Each piece needs its own stroke because the width tapers towards the tip. The
                // first pass is 2 * lw wider, which leaves an outline of lw on either side.
                cairo_set_line_width(cr, (halfW * 1.0 * (1 - u * 0.75)) + (pass ? 0 : 2 * lw));
                setColor(cr, pass ? mix(base, light, 0.3 * (1 - u)) : outline);
                cairo_stroke(cr);
            }
        }
        // Ridge rings on the tail.
        setColor(cr, outline, 0.6);
        cairo_set_line_width(cr, 0.8);
        for (size_t i = 2; i + 1 < spine.size(); i += 2) {
            const double u = double(i) / spine.size();
            const double dxs = spine[i + 1].first - spine[i].first, dys = spine[i + 1].second - spine[i].second;
            // The tiny addition prevents a division by zero if two points of the tail coincide.
            const double l = std::hypot(dxs, dys) + 1e-6;
            const double half = halfW * 0.5 * (1 - u * 0.75);
            // (-dys, dxs) is the direction of the tail turned by a right angle, so the ring
            // crosses it squarely. half is half the stroke width used above, which ends the ring
            // at the edge of the tail.
            cairo_move_to(cr, spine[i].first - dys / l * half, spine[i].second + dxs / l * half);
            cairo_line_to(cr, spine[i].first + dys / l * half, spine[i].second - dxs / l * half);
        }
        cairo_stroke(cr);
    }
    // Fluttering dorsal fins on both sides of the back.
    for (int side : {-1, 1}) {
        const double x = b.cx + side * b.w(0.55) * 0.9, y = b.y(0.55);
        // The fins flutter twice per cycle, between 60 and 90 degrees. The factor on pose.t has to
        // be a whole number or the loop would jump at its end.
        fin(cr, x, y, side * (75 + 15 * std::sin(kTau * pose.t * 2)) * M_PI / 180, total * 0.13, total * 0.08,
            rgb(0xffd36b), outline, lw * 0.8, 0.8);
    }
    shadeBody(cr, b, base, light);
    cairo_save(cr);
    b.path(cr);
    cairo_clip(cr);
    // Bony rings.
    setColor(cr, outline, 0.45);
    cairo_set_line_width(cr, 1.0);
    for (double s = 0.24; s < 1.0; s += 0.085) {
        cairo_move_to(cr, b.cx - b.halfW, b.y(s) + 2);
        cairo_curve_to(cr, b.cx - b.halfW * 0.3, b.y(s) - 1.5, b.cx + b.halfW * 0.3, b.y(s) - 1.5, b.cx + b.halfW,
                       b.y(s) + 2);
    }
    cairo_stroke(cr);
    spots(cr, b, 41, 6, 0.8, 1.6, rgb(0xffffff), 0.6, 0.25, 0.95);
    cairo_restore(cr);
    outlineBody(cr, b, outline, lw);
    // Long snout pointing forward, crown on the head.
    setLinear(cr, b.cx - 3, 0, b.cx + 3, 0, {{0, base}, {0.5, light}, {1, base}});
    roundedRectPath(cr, b.cx - 3, 2, 6, b.y(0.05) - 1, 3);
    fillAndOutline(cr, outline, lw * 0.9);
    for (int i = -1; i <= 1; ++i) {
        setColor(cr, 0xffc04a);
        starPath(cr, b.cx + i * 4, b.y(0.12), 3, 3.4, 1.4);
        fillAndOutline(cr, outline, 0.7);
    }
    // With no inset the eyes are centred on the body edge and stand out half their width on both
    // sides of the head.
    eyesPair(cr, b, 0.1, halfW * 0.32, 0.0);
    std::vector<double> dx(h, 0.0);
    // A half sine over the height leaves the top in place, hardly moves the bottom and shifts the
    // middle by up to 1.6 pixels. The seahorse sways upright this way instead of swimming with a
    // tail beat.
    for (int y = 0; y < h; ++y) dx[y] = 1.6 * sway * std::sin(M_PI * y / h);
    return shiftRows(c, dx);
}

Canvas angelfish(const Pose& pose) {
    Classic f;
    f.total = pictureLength(65, 1);
    f.halfW = f.total * 0.16;
    f.profile = {{0, 0.15}, {0.08, 0.6}, {0.3, 1.0}, {0.55, 0.9}, {0.8, 0.5}, {1, 0.25}};
    f.base = rgb(0x2a62d8);
    f.light = rgb(0x8fd0ff);
    f.outline = rgb(0x0a1f5a);
    f.fin = rgb(0xffcc1a);
    f.tail = Tail::Fan;
    f.tailLen = 0.18;
    f.tailSpread = 1.1;
    f.eyeR = 0.2;
    f.pectLen = 0.16;
    f.ridge = 0;
    f.bendAmp = 0.18;
    f.extraUnder = [](cairo_t* cr, const Body& b, const Pose& p) {
        // Tall dorsal and anal fins, seen from above as two swept wings that end in long streamers.
        for (int side : {-1, 1}) {
            const double flow = 3 * std::sin(kTau * p.t);
            // The wings reach 1.25 body lengths back, beyond the tail base. The corners near the
            // body are fixed, while flow moves the rear edge by 3 pixels and the streamer end by
            // 4.5, so the motion grows towards the tip.
            Points pts = {{b.cx + side * b.w(0.2) * 0.8, b.y(0.2)},
                          {b.cx + side * b.halfW * 1.9, b.y(0.45)},
                          {b.cx + side * (b.halfW * 1.7 + flow), b.y(0.9)},
                          {b.cx + side * (b.halfW * 1.3 + flow * 1.5), b.y(1.25)},
                          {b.cx + side * b.halfW * 0.9, b.y(1.0)},
                          {b.cx + side * b.w(0.8) * 0.7, b.y(0.8)}};
            smoothClosedPath(cr, pts);
            // Runs along the wing from its root to the streamer, so the colour changes from blue
            // to yellow in the direction of the sweep on both sides.
            setLinear(cr, b.cx, b.y(0.2), b.cx + side * b.halfW * 1.8, b.y(1.2),
                      {{0, rgb(0x2a62d8)}, {0.5, rgb(0xffcc1a)}, {1, rgb(0xffe680)}});
            fillAndOutline(cr, rgb(0x0a1f5a), 1.4);
            setColor(cr, 0x1a3fa0, 0.6);
            cairo_set_line_width(cr, 0.9);
            for (int k = 1; k < 5; ++k) {
                cairo_move_to(cr, b.cx + side * b.w(0.3 + k * 0.1) * 0.9, b.y(0.3 + k * 0.1));
                cairo_line_to(cr, b.cx + side * (b.halfW * (1.2 + k * 0.1) + flow), b.y(0.55 + k * 0.15));
            }
            cairo_stroke(cr);
        }
    };
    f.pattern = [](cairo_t* cr, const Body& b, const Pose&) {
        bands(cr, b, {0.28, 0.48, 0.68}, 0.035, rgb(0xffd23a), 0.9, 0.18);
        setColor(cr, 0x0a1f5a);
        ellipsePath(cr, b.cx, b.y(0.22), b.halfW * 0.35, b.len * 0.05);
        cairo_fill(cr);
    };
    return drawClassic(f, pose);
}

Canvas lanternFish(const Pose& pose) {
    Classic f;
    f.total = pictureLength(70, 1);
    f.halfW = f.total * 0.27;
    f.profile = {{0, 0.55}, {0.05, 0.85}, {0.2, 1.0}, {0.45, 0.92}, {0.7, 0.65}, {0.9, 0.35}, {1, 0.22}};
    f.base = rgb(0x34307a);
    f.light = rgb(0x7a78d8);
    f.outline = rgb(0x0d0b2a);
    f.fin = rgb(0x5a56b8);
    f.tail = Tail::Fork;
    f.tailLen = 0.2;
    f.tailSpread = 0.6;
    f.eyeS = 0.17;
    f.eyeR = 0.16;
    f.pectS = 0.35;
    f.pectLen = 0.2;
    f.bendAmp = 0.16;
    // Swings between 0.5 and 1. Both hooks below capture a copy, so the spots on the flanks and
    // the lantern brighten together.
    const double glow = 0.75 + 0.25 * std::sin(kTau * pose.t);
    f.pattern = [glow](cairo_t* cr, const Body& b, const Pose&) {
        // Glowing photophores along both flanks.
        for (int i = 0; i < 6; ++i) {
            // Six lights on each flank, from 0.3 to 0.85 of the body and at 72 percent of its half
            // width, so the row follows the body's outline.
            const double s = 0.3 + i * 0.11;
            for (int side : {-1, 1}) {
                const double x = b.cx + side * b.w(s) * 0.72, y = b.y(s);
                setRadial(cr, x, y, 0, x, y, 4.5,
                          {{0, rgb(0xb8fff8), glow}, {0.4, rgb(0x3ae8ff), 0.7 * glow}, {1, rgb(0x3ae8ff), 0}});
                ellipsePath(cr, x, y, 4.5, 4.5);
                cairo_fill(cr);
            }
        }
    };
    f.extraOver = [glow](cairo_t* cr, const Body& b, const Pose& p) {
        // Toothy mouth and the lantern on its stalk, dangling ahead of the head.
        setColor(cr, 0x0d0b2a);
        cairo_move_to(cr, b.cx - b.halfW * 0.5, b.y(0.05));
        cairo_curve_to(cr, b.cx - b.halfW * 0.2, b.y(0.0), b.cx + b.halfW * 0.2, b.y(0.0), b.cx + b.halfW * 0.5,
                       b.y(0.05));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        setColor(cr, 0xffffff);
        // The seven teeth are collected in one path and filled together after the loop.
        for (int i = -3; i <= 3; ++i) {
            const double x = b.cx + i * b.halfW * 0.13;
            cairo_move_to(cr, x - 1.3, b.y(0.03));
            cairo_line_to(cr, x, b.y(0.06) + 1);
            cairo_line_to(cr, x + 1.3, b.y(0.03));
            cairo_close_path(cr);
        }
        cairo_fill(cr);
        // The added 1 shifts the lantern's swing against the glow, so it isn't brightest just when
        // it reaches the end of its swing.
        const double sway = 3 * std::sin(kTau * p.t + 1);
        // The height is a fixed distance from the top of the picture and not a place on the body,
        // so the lantern hangs at the very front.
        const double bx = b.cx + sway, by = 7;
        cairo_move_to(cr, b.cx, b.y(0.2));
        cairo_curve_to(cr, b.cx + 2, b.y(0.05), bx - 2, by + 10, bx, by + 3);
        setColor(cr, 0x0d0b2a);
        cairo_set_line_width(cr, 2.2);
        // The dark stroke stays visible as a rim on both sides of the thinner light one.
        cairo_stroke_preserve(cr);
        setColor(cr, 0x6a66c8);
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
        setRadial(cr, bx, by, 0, bx, by, 9,
                  {{0, rgb(0xffffe0), 1}, {0.35, rgb(0xffe23a), 0.9 * glow}, {1, rgb(0xffb000), 0}});
        ellipsePath(cr, bx, by, 9, 9);
        cairo_fill(cr);
        setColor(cr, 0xfff27a);
        ellipsePath(cr, bx, by, 3.2, 3.2);
        fillAndOutline(cr, rgb(0x7a5000), 0.8);
    };
    Canvas c = drawClassic(f, pose);
    return c;
}

// The wing beat changes the outline itself, so there is no bend at the end. The whip tail is
// painted first and the body covers its root.
Canvas mantaRay(const Pose& pose) {
    const double span = pictureLength(75, 1);
    const double length = span * 0.78;
    const int w = static_cast<int>(span + 8), h = static_cast<int>(length + 8);
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double lw = lineFor(span);
    const double cx = w / 2.0, top = 4;
    const double flap = pose.wave();
    // The wings span between 84 and 100 percent of the half span. The tips move between 32 and 52
    // percent of the length and are furthest forward when the wings are widest.
    const double wing = span / 2 * (0.92 + 0.08 * flap);     // wings look narrower at the top of a stroke
    const double tipY = top + length * (0.42 - 0.1 * flap);  // tips lead and trail with the beat
    // Long whip tail.
    cairo_move_to(cr, cx, top + length * 0.55);
    cairo_curve_to(cr, cx + 4 * flap, top + length * 0.8, cx - 4 * flap, top + length * 0.95, cx + 2 * flap,
                   h - 3);
    setColor(cr, 0x0d1838);
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    // Twelve points clockwise from the front, with the last five mirroring the second to sixth. A
    // change on one side has to be repeated on the other.
    Points pts = {{cx, top + length * 0.06},
                  {cx + span * 0.12, top + length * 0.1},
                  {cx + wing * 0.7, top + length * 0.26 - 6 * flap},
                  {cx + wing, tipY},
                  {cx + wing * 0.62, top + length * 0.5},
                  {cx + span * 0.14, top + length * 0.62},
                  {cx, top + length * 0.66},
                  {cx - span * 0.14, top + length * 0.62},
                  {cx - wing * 0.62, top + length * 0.5},
                  {cx - wing, tipY},
                  {cx - wing * 0.7, top + length * 0.26 - 6 * flap},
                  {cx - span * 0.12, top + length * 0.1}};
    setLinear(cr, cx - wing, 0, cx + wing, 0,
              {{0, rgb(0x5a7fc0)},
               {0.2, rgb(0x21386e)},
               {0.5, rgb(0x2d4a8a)},
               {0.8, rgb(0x21386e)},
               {1, rgb(0x5a7fc0)}});
    smoothClosedPath(cr, pts);
    // The path is kept because the clip uses the same shape. The clip then consumes it, so the
    // outline further down has to build it again.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // White shoulder patches and a light back stripe.
    for (int side : {-1, 1}) {
        setRadial(cr, cx + side * span * 0.16, top + length * 0.24, 0, cx + side * span * 0.16,
                  top + length * 0.24, span * 0.16, {{0, rgb(0xe8f2ff), 0.85}, {1, rgb(0xe8f2ff), 0}});
        ellipsePath(cr, cx + side * span * 0.16, top + length * 0.24, span * 0.16, length * 0.1);
        cairo_fill(cr);
    }
    setLinear(cr, 0, top, 0, top + length * 0.66,
              {{0, rgb(0xffffff), 0.0}, {0.5, rgb(0x000000), 0.0}, {1, rgb(0x000000), 0.35}});
    // Paints the whole surface, but the clip limits the shadow to the body.
    cairo_paint(cr);
    Rng rng(51);
    for (int i = 0; i < 10; ++i) {
        // The sideways position is a fraction of the current wing, so the dots move in and out
        // with the beat while the fixed seed keeps their pattern. Each one is mirrored to the
        // other side.
        const double x = rng.range(0.1, 0.7) * wing, y = top + length * rng.range(0.3, 0.55);
        setColor(cr, 0xbcd4ff, 0.5);
        ellipsePath(cr, cx + x, y, 1.8, 1.8);
        ellipsePath(cr, cx - x, y, 1.8, 1.8);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    smoothClosedPath(cr, pts);
    setColor(cr, 0x071030);
    cairo_set_line_width(cr, lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Cephalic fins ("horns") in front and the eyes at the sides of the head.
    for (int side : {-1, 1}) {
        setColor(cr, 0x2d4a8a);
        ellipsePath(cr, cx + side * span * 0.085, top + length * 0.06, span * 0.03, length * 0.07);
        fillAndOutline(cr, rgb(0x071030), lw * 0.8);
        eye(cr, cx + side * span * 0.12, top + length * 0.15, span * 0.025, side);
    }
    gloss(cr, cx, top + length * 0.28, span * 0.08, length * 0.1, 0.35);
    return c;
}

Canvas hammerhead(const Pose& pose) {
    Classic f;
    f.total = pictureLength(100, 1.25);
    f.halfW = f.total * 0.1;
    f.profile = {{0, 0.5}, {0.06, 0.6}, {0.14, 0.72}, {0.3, 1.0}, {0.55, 0.85}, {0.8, 0.45}, {1, 0.22}};
    f.base = rgb(0x7d93ad);
    f.light = rgb(0xdbe6f2);
    f.outline = rgb(0x1c2a3c);
    f.fin = rgb(0x6d839d);
    f.tail = Tail::Crescent;
    f.tailLen = 0.24;
    f.tailSpread = 1.9;
    f.pectS = 0.33;
    f.pectLen = 0.22;
    f.pectWid = 0.07;
    f.pectAngle = 62;
    f.pectFlap = 6;
    f.pointedFins = true;
    f.pelvicS = 0.7;
    f.pelvicLen = 0.08;
    f.eyeS = 0.04;
    // drawClassic still draws a pair at its smallest radius of 2.2 pixels, but the hammer is
    // painted over it afterwards.
    f.eyeR = 0.01;  // the eyes sit at the ends of the hammer instead
    f.ridge = 0.22;
    f.bendAmp = 0.5;
    f.extraOver = [](cairo_t* cr, const Body& b, const Pose&) {
        // The hammer: a wide bar at the front with an eye at each end.
        const double hw = b.halfW * 2.7, y = b.y(0.045), hh = b.len * 0.065;
        Points pts = {{b.cx, y - hh * 1.1},
                      {b.cx + hw * 0.6, y - hh * 0.9},
                      {b.cx + hw, y - hh * 0.3},
                      {b.cx + hw * 1.02, y + hh * 0.5},
                      {b.cx + hw * 0.55, y + hh * 0.9},
                      {b.cx, y + hh * 1.4},
                      {b.cx - hw * 0.55, y + hh * 0.9},
                      {b.cx - hw * 1.02, y + hh * 0.5},
                      {b.cx - hw, y - hh * 0.3},
                      {b.cx - hw * 0.6, y - hh * 0.9}};
        setLinear(cr, b.cx - hw, 0, b.cx + hw, 0, {{0, rgb(0x5d7390)}, {0.5, rgb(0xc5d4e6)}, {1, rgb(0x5d7390)}});
        smoothClosedPath(cr, pts);
        fillAndOutline(cr, rgb(0x1c2a3c), lineFor(b.len));
        eye(cr, b.cx - hw * 0.9, y + hh * 0.1, hh * 0.5, -1);
        eye(cr, b.cx + hw * 0.9, y + hh * 0.1, hh * 0.5, 1);
        setColor(cr, 0x1c2a3c, 0.6);
        ellipsePath(cr, b.cx - hw * 0.3, y - hh * 0.3, 0.9, 0.9);
        ellipsePath(cr, b.cx + hw * 0.3, y - hh * 0.3, 0.9, 0.9);
        cairo_fill(cr);
    };
    Canvas c = drawClassic(f, pose);
    return c;
}

// The upper body is drawn in its final pose and only the tail is bent. Parts are layered from back
// to front: tail, arms, torso, hair, head and the crown of hair.
Canvas mermaid(const Pose& pose) {
    const double total = pictureLength(150, 1);
    const int w = static_cast<int>(total * 0.74), h = static_cast<int>(total + 6);
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double lw = lineFor(total);
    const double cx = w / 2.0, top = 3;
    const Rgb skin = rgb(0xffcfad), skinLine = rgb(0x8a4a2a), hair = rgb(0xe8402a), tail = rgb(0x18b6a2),
              tailLine = rgb(0x064a46);
    const double stroke = pose.wave();
    // Tail: a tapering body with a wide fluke, drawn straight and bent below the waist afterwards.
    Body tb{cx,
            top + total * 0.47,
            total * 0.42,
            total * 0.11,
            {{0, 0.95}, {0.2, 1.0}, {0.5, 0.75}, {0.8, 0.4}, {1, 0.22}}};
    // Fluke.
    tailFin(cr, cx, tb.y(1) - 1, total * 0.14, total * 0.2, Tail::Crescent, rgb(0x4fe0c8), tailLine, lw);
    shadeBody(cr, tb, tail, rgb(0x9ff5e4));
    cairo_save(cr);
    tb.path(cr);
    cairo_clip(cr);
    // Scales.
    setColor(cr, 0x0a7a70, 0.55);
    cairo_set_line_width(cr, 0.9);
    for (int row = 0; row < 10; ++row) {
        const double y = tb.y(row / 10.0);
        for (int k = -4; k <= 4; ++k) {
            // Odd rows are moved by half the spacing of 6 pixels, so the scales interlock. Rows
            // can be wider than the tail, and the clip trims them.
            const double x = cx + k * 6 + (row % 2) * 3;
            // Without a new sub-path Cairo would join each arc to the end of the one before it
            // with a straight line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, 3.2, 0, M_PI);
        }
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    outlineBody(cr, tb, tailLine, lw);
    // Arms stroking: from the shoulders out to the sides and back.
    const double shoulderY = top + total * 0.27;
    for (int side : {-1, 1}) {
        // The upper arm swings between 10 and 100 degrees from straight back. The forearm is
        // turned another 0.5 radians, about 29 degrees, so the elbow stays bent the same way
        // through the stroke.
        const double a = (55 + 45 * stroke) * M_PI / 180;
        const double sx = cx + side * total * 0.09, sy = shoulderY;
        const double ex = sx + side * std::sin(a) * total * 0.14, ey = sy + std::cos(a) * total * 0.14;
        const double hx = ex + side * std::sin(a + 0.5) * total * 0.1, hy = ey + std::cos(a + 0.5) * total * 0.1;
        cairo_move_to(cr, sx, sy);
        cairo_line_to(cr, ex, ey);
        cairo_line_to(cr, hx, hy);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColor(cr, skinLine);
        // Stroked first and wider by 2 * lw, which leaves an outline of lw round the skin colour.
        // Both strokes share the path, with round caps and joins for the hands and elbows.
        cairo_set_line_width(cr, total * 0.05 + lw * 2);
        cairo_stroke_preserve(cr);
        setColor(cr, skin);
        cairo_set_line_width(cr, total * 0.05);
        cairo_stroke(cr);
        // Bracelet.
        setColor(cr, 0xffd84a);
        ellipsePath(cr, ex + (hx - ex) * 0.6, ey + (hy - ey) * 0.6, 2.2, 2.2);
        fillAndOutline(cr, rgb(0x8a5a00), 0.7);
    }
    // Torso.
    Body torso{cx,
               top + total * 0.2,
               total * 0.3,
               total * 0.1,
               {{0, 0.6}, {0.15, 1.0}, {0.5, 0.8}, {0.85, 0.9}, {1, 0.95}}};
    // Painted after the arms so that the torso covers the shoulder ends, and after the tail so
    // that it covers the waist.
    shadeBody(cr, torso, skin, rgb(0xfff0e4));
    outlineBody(cr, torso, skinLine, lw);
    // Shell top.
    for (int side : {-1, 1}) {
        const double x = cx + side * total * 0.045, y = torso.y(0.4);
        setRadial(cr, x, y - 2, 0, x, y, total * 0.045, {{0, rgb(0xf2b8ff)}, {1, rgb(0xa04ad0)}});
        cairo_move_to(cr, x, y + total * 0.035);
        // The arc is joined by a straight line to the point set just before, and closing the path
        // completes a fan with its hinge at the bottom.
        cairo_arc(cr, x, y + total * 0.01, total * 0.045, M_PI * 1.05, M_PI * 1.95);
        cairo_close_path(cr);
        fillAndOutline(cr, rgb(0x4a1a6a), lw * 0.8);
    }
    // Head with long flowing hair over the shoulders.
    const double headY = top + total * 0.13, headR = total * 0.075;
    for (int side : {-1, 1}) {
        Points locks = {{cx + side * headR * 0.2, headY - headR},
                        {cx + side * headR * 1.3, headY},
                        {cx + side * (headR * 1.6 + 3 * stroke), headY + total * 0.12},
                        {cx + side * (headR * 1.1 + 5 * stroke), headY + total * 0.26},
                        {cx + side * headR * 0.5, headY + total * 0.16},
                        {cx + side * headR * 0.3, headY + headR * 0.5}};
        smoothClosedPath(cr, locks);
        setLinear(cr, cx, headY - headR, cx, headY + total * 0.26,
                  {{0, lighten(hair, 0.2)}, {1, darken(hair, 0.2)}});
        fillAndOutline(cr, rgb(0x6a1008), lw);
    }
    setRadial(cr, cx, headY - headR * 0.3, 0, cx, headY, headR * 1.2, {{0, rgb(0xfff0e6)}, {1, skin}});
    ellipsePath(cr, cx, headY, headR * 0.85, headR);
    fillAndOutline(cr, skinLine, lw);
    // Hair crown seen from above with a parting, and a starfish clip.
    setLinear(cr, cx - headR, 0, cx + headR, 0,
              {{0, darken(hair, 0.1)}, {0.5, lighten(hair, 0.25)}, {1, darken(hair, 0.1)}});
    cairo_move_to(cr, cx - headR * 0.9, headY + headR * 0.1);
    cairo_curve_to(cr, cx - headR * 0.9, headY - headR * 1.3, cx + headR * 0.9, headY - headR * 1.3,
                   cx + headR * 0.9, headY + headR * 0.1);
    cairo_curve_to(cr, cx + headR * 0.4, headY - headR * 0.3, cx - headR * 0.4, headY - headR * 0.3,
                   cx - headR * 0.9, headY + headR * 0.1);
    cairo_close_path(cr);
    fillAndOutline(cr, rgb(0x6a1008), lw * 0.8);
    setColor(cr, 0xffd84a);
    starPath(cr, cx + headR * 0.5, headY - headR * 0.55, 5, headR * 0.35, headR * 0.15);
    fillAndOutline(cr, rgb(0x8a5a00), 0.7);
    eye(cr, cx - headR * 0.35, headY + headR * 0.15, headR * 0.22, 0, rgb(0x1a6a8a));
    eye(cr, cx + headR * 0.35, headY + headR * 0.15, headR * 0.22, 0, rgb(0x1a6a8a));
    setColor(cr, 0xe0506a);
    ellipsePath(cr, cx, headY + headR * 0.62, headR * 0.18, headR * 0.09);
    cairo_fill(cr);
    gloss(cr, cx - headR * 0.2, headY - headR * 0.6, headR * 0.3, headR * 0.15, 0.6);
    // With a head sway of 0 the rows above the pivot are not shifted, so the face and torso hold
    // still. The pivot lies just below the top of the tail, and the fluke follows with a delay.
    return bend(c, tb.y(0.05), h - 3, total * 0.06, pose.t, 0.8, 0.0);
}

// bendScale strengthens the tail beat for the show picture. drawClassic sizes the canvas from the
// same amplitude, so a larger value also gives a wider picture.
Canvas goldenShark(const Pose& pose, double bendScale = 1.0) {
    Classic f;
    f.total = pictureLength(300, 1.5);
    f.halfW = f.total * 0.115;
    f.profile = {{0, 0.06}, {0.05, 0.42}, {0.15, 0.8}, {0.3, 1.0}, {0.55, 0.8}, {0.8, 0.4}, {1, 0.2}};
    f.base = rgb(0xf5b512);
    f.light = rgb(0xfff4b0);
    f.outline = rgb(0x7a4200);
    f.fin = rgb(0xf0a010);
    f.tail = Tail::Crescent;
    f.tailLen = 0.24;
    f.tailSpread = 1.7;
    f.pectS = 0.32;
    f.pectLen = 0.28;
    f.pectWid = 0.08;
    f.pectAngle = 60;
    f.pectFlap = 7;
    f.pointedFins = true;
    f.pelvicS = 0.7;
    f.pelvicLen = 0.08;
    f.eyeS = 0.12;
    f.eyeR = 0.16;
    f.ridge = 0;
    f.bendAmp = 0.45 * bendScale;
    f.extraUnder = [](cairo_t* cr, const Body& b, const Pose&) {
        (void)cr;
        (void)b;
    };
    f.pattern = [](cairo_t* cr, const Body& b, const Pose& p) {
        // Gills and a travelling shine.
        setColor(cr, 0x9a5a00, 0.6);
        cairo_set_line_width(cr, 1.1);
        for (int i = 0; i < 3; ++i)
            for (int side : {-1, 1}) {
                const double y = b.y(0.2 + i * 0.035);
                cairo_move_to(cr, b.cx + side * b.w(0.2) * 0.95, y);
                cairo_line_to(cr, b.cx + side * b.w(0.2) * 0.65, y + 3);
            }
        cairo_stroke(cr);
        // The band of light moves from 0.1 of the body towards 0.9 over one cycle. It is
        // transparent at both ends, so painting the whole surface leaves a strip 20 pixels high,
        // cut to the body by the clip.
        const double sy = b.y(0.1 + 0.8 * p.t);
        setLinear(cr, 0, sy - 10, 0, sy + 10,
                  {{0, rgb(0xffffff), 0}, {0.5, rgb(0xffffff), 0.5}, {1, rgb(0xffffff), 0}});
        cairo_paint(cr);
    };
    f.extraOver = [](cairo_t* cr, const Body& b, const Pose& p) {
        // The tall dorsal fin seen from above: a blade along the spine, lit on one face.
        const double y0 = b.y(0.3), y1 = b.y(0.6), fw = b.halfW * 0.3;
        // Both edges of the blade start and end on the spine and mirror each other, and the
        // gradient across it gives one light and one dark face. It is drawn before the bend and so
        // curves with the body.
        cairo_move_to(cr, b.cx, y0);
        cairo_curve_to(cr, b.cx + fw, y0 + (y1 - y0) * 0.4, b.cx + fw * 0.6, y1 - 4, b.cx, y1 + 6);
        cairo_curve_to(cr, b.cx - fw * 0.6, y1 - 4, b.cx - fw, y0 + (y1 - y0) * 0.4, b.cx, y0);
        cairo_close_path(cr);
        setLinear(cr, b.cx - fw, 0, b.cx + fw, 0, {{0, rgb(0xffe680)}, {0.5, rgb(0xf5b512)}, {1, rgb(0xb86e00)}});
        fillAndOutline(cr, rgb(0x7a4200), 1.2);
        // The generator is created again with the same seed in each frame, so the three glints
        // keep their places and only twinkle. s has to be drawn before x, which uses the body
        // width at s.
        Rng rng(61);
        for (int i = 0; i < 3; ++i) {
            const double s = rng.range(0.15, 0.8), x = b.cx + rng.range(-0.6, 0.6) * b.w(s);
            // Runs from 0 to 1, with a different phase for each glint. The star shrinks to a
            // radius of 1 as it fades and grows to 4.5 at full strength.
            const double tw = 0.5 + 0.5 * std::sin(kTau * p.t + i * 2.1);
            setColor(cr, 0xffffff, 0.9 * tw);
            starPath(cr, x, b.y(s), 4, 3.5 * tw + 1, 0.8);
            cairo_fill(cr);
        }
    };
    return drawClassic(f, pose);
}

}  // namespace

namespace {
// Declared here because drawFishFrame calls it before its definition further down.
Canvas drawFishPose(int kind, const Pose& pose);
}  // namespace

// The rows must stay in the order of their ids, because drawFishFrame uses the kind as an index.
// The sheet text has to match the path given to writeFishSheet exactly. The table is built once
// and lives until the program ends, so references to it stay valid.
const std::vector<FishKindArt>& fishKinds() {
    static const std::vector<FishKindArt> kinds = {
        {0, "g", 6, "image/cute.plist"},       {1, "y", 6, "image/cute.plist"},
        {2, "r", 6, "image/cute.plist"},       {3, "bf", 6, "image/cute.plist"},
        {4, "tb", 6, "image/cute.plist"},      {5, "c", 6, "image/cute.plist"},
        {6, "f", 8, "image/cute.plist"},       {7, "j", 8, "image/cute.plist"},
        {8, "p", 6, "image/cute.plist"},       {9, "li", 8, "image/cute.plist"},
        {10, "ha", 6, "image/cute.plist"},     {11, "t", 8, "image/cute.plist"},
        {12, "s", 6, "image/cute.plist"},      {13, "a", 8, "image/cute.plist"},
        {14, "l", 6, "image/cute.plist"},      {15, "m", 9, "image/cute_big.plist"},
        {16, "h", 8, "image/cute_big.plist"},  {17, "me", 9, "image/cute_big.plist"},
        {18, "sh", 8, "image/cute_big.plist"},
    };
    return kinds;
}

std::string fishFrameName(const std::string& prefix, int frame) {
    char name[64];
    // Frames count from 0 in the code and from 1 in the names: prefix "g" and frame 0 give
    // "g_0001.png". Names longer than 63 characters would be cut to fit the buffer.
    std::snprintf(name, sizeof name, "%s_%04d.png", prefix.c_str(), frame + 1);
    return name;
}

Canvas drawFishFrame(int kind, int frame) {
    // An unknown kind gives an empty canvas whose valid() is false. The check also protects the
    // table lookup that follows.
    if (kind < 0 || kind >= static_cast<int>(fishKinds().size())) return Canvas();
    const int frames = fishKinds()[kind].frames;
    Pose pose;
    // Wraps any frame number into the cycle, including negative ones: -1 of 6 becomes frame 5. The
    // phase stops short of 1, because that would repeat frame 0.
    pose.t = double(((frame % frames) + frames) % frames) / frames;
    // A clear margin keeps outlines off the frame edge, where scaling would cut them.
    return padded(drawFishPose(kind, pose), 3);
}

namespace {
// The range check in drawFishFrame leaves kind 18 for the default branch. A new kind needs a row
// in the table and a case here, or it would be drawn as the golden shark.
Canvas drawFishPose(int kind, const Pose& pose) {
    switch (kind) {
        case 0:
        case 1:
        case 2: return smallFish(kind, pose);
        case 3: return butterflyFish(pose);
        case 4: return tropicalBream(pose);
        case 5: return clownfish(pose);
        case 6: return flounder(pose);
        case 7: return jellyfish(pose);
        case 8: return puffer(pose);
        case 9: return lionfish(pose);
        case 10: return frogfish(pose);
        case 11: return turtle(pose);
        case 12: return seahorse(pose);
        case 13: return angelfish(pose);
        case 14: return lanternFish(pose);
        case 15: return mantaRay(pose);
        case 16: return hammerhead(pose);
        case 17: return mermaid(pose);
        default: return goldenShark(pose);
    }
}
}  // namespace

// The phase, the flare and the number of frames written to the sheet all depend on this count, so
// it is kept in one place.
int megaShowFrameCount() { return 8; }

Canvas drawMegaShowFrame(int frame) {
    const int n = megaShowFrameCount();
    frame = ((frame % n) + n) % n;
    Pose pose;
    pose.t = double(frame) / n;
    // The shark thrashes inside a golden burst that flares up and dies down over the show.
    Canvas shark = goldenShark(pose, 1.8);
    // The square is 35 percent larger than the shark's longer side, which leaves space for the
    // burst and the sparkles.
    const int size = static_cast<int>(std::max(shark.width(), shark.height()) * 1.35);
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double cx = size / 2.0, cy = size / 2.0;
    // The half step keeps the flare above zero and makes it symmetric: with 8 frames it starts and
    // ends at about 0.2 and peaks at about 0.98 in frames 3 and 4.
    const double flare = std::sin(M_PI * (frame + 0.5) / n);
    setRadial(cr, cx, cy, 0, cx, cy, size / 2.0,
              {{0, rgb(0xfff6c0), 0.9 * flare}, {0.45, rgb(0xffc21a), 0.55 * flare}, {1, rgb(0xff9a00), 0}});
    cairo_paint(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The whole burst turns by 7.5 degrees per frame. Inside the loop the rotation adds up in 16
    // steps of 22.5 degrees, and the restore undoes it before the shark is painted.
    cairo_rotate(cr, frame * M_PI / 24);
    for (int i = 0; i < 16; ++i) {
        cairo_rotate(cr, kTau / 16);
        const double len = size * 0.5 * (i % 2 ? 0.8 : 1.0);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, -size * 0.04, -len);
        cairo_line_to(cr, size * 0.04, -len);
        cairo_close_path(cr);
        // The gradient is set in the turned coordinates and therefore follows its ray, fading to
        // nothing at the outer end.
        setLinear(cr, 0, 0, 0, -len, {{0, rgb(0xffffff), 0.7 * flare}, {1, rgb(0xffd84a), 0}});
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The offset centres the shark on the burst, whatever size its canvas came out with.
    cairo_set_source_surface(cr, shark.surface(), cx - shark.width() / 2.0, cy - shark.height() / 2.0);
    cairo_paint(cr);
    // Sparkles orbiting the shark.
    for (int i = 0; i < 6; ++i) {
        // The sparkles stand 60 degrees apart and move on by 0.4 radians, about 23 degrees, per
        // frame. Their distance varies between 0.22 and 0.38 of the size, so the ring looks
        // uneven.
        const double a = kTau * i / 6 + frame * 0.4;
        const double r = size * (0.3 + 0.08 * std::sin(frame + i));
        setColor(cr, 0xffffff, 0.6 + 0.4 * flare);
        starPath(cr, cx + r * std::cos(a), cy + r * std::sin(a), 4, 6 + 5 * flare, 1.5);
        cairo_fill(cr);
    }
    return c;
}

namespace {

void writeFishSheet(GenContext& ctx, const char* sheetPath, const char* texture, bool withShow) {
    SheetBuilder sheet(sheetPath, texture);
    for (const FishKindArt& k : fishKinds()) {
        // The std::string makes this a comparison of the text and not of two pointers. A path that
        // matches no row would add no fish to the sheet.
        if (std::string(k.sheet) != sheetPath) continue;
        for (int i = 0; i < k.frames; ++i) sheet.add(fishFrameName(k.prefix, i), drawFishFrame(k.id, i));
    }
    if (withShow)
        for (int i = 0; i < megaShowFrameCount(); ++i) sheet.add(fishFrameName("sh_s", i), drawMegaShowFrame(i));
    // Written once after the loops, when the builder has been given the frames of the matching
    // kinds and any show frames.
    sheet.write(ctx);
}

}  // namespace

}  // namespace assetgen

// The path given here selects the rows of the table as well as naming the sheet, so the text has
// to stay equal in both places.
ASSETGEN_GENERATOR(fishCuteSheet, ctx) {
    assetgen::writeFishSheet(ctx, "image/cute.plist", "image/cute.pvr.ccz", false);
}

// The show frames go into this sheet next to the golden shark's swimming frames. Their prefix
// "sh_s" keeps the names apart: "sh_s_0001.png" against "sh_0001.png".
ASSETGEN_GENERATOR(fishCuteBigSheet, ctx) {
    assetgen::writeFishSheet(ctx, "image/cute_big.plist", "image/cute_big.pvr.ccz", true);
}
