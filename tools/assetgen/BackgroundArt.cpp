/*
 * Paints four top-down underwater scenes from code and saves them as JPEGs. A generator at the end
 * asks drawBackground for a location, which runs one scene painter and rescales the result if
 * another size is wanted. A scene first fills the canvas with a noise-based floor, then draws its
 * props back to front, then lays water tint, caustics, light shafts and a vignette over them.
 * Props draw from one Rng per scene, passed by reference and seeded with a constant, so adding,
 * removing or reordering a draw shifts whatever comes after it in that scene.
 */
#include "assetgen/BackgroundArt.h"

#include "assetgen/Generator.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace assetgen {

namespace {

constexpr double kTau = 2 * M_PI;
// The painters place things in this fixed coordinate space. addCaustics works at W / 2 by H / 2
// and doubles the result, so both sizes need to be even: an odd width would leave the last column
// without light.
constexpr int W = kBackgroundWidth, H = kBackgroundHeight;
using Points = std::vector<std::pair<double, double>>;

// The gradient uses the longer radius while the ellipse cuts it off on the shorter one. With radii
// 0.35r and 0.2r, as in rock, the top and bottom edges still have about 43 percent of the centre's
// alpha, which gives a visible rim there and a soft fade at the sides.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    setRadial(cr, cx, cy, 0, cx, cy, std::max(rx, ry), {{0, rgb(0xffffff), alpha}, {1, rgb(0xffffff), 0}});
    ellipsePath(cr, cx, cy, rx, ry);
    cairo_fill(cr);
}

// ---- Procedural textures ------------------------------------------------------------------------------

uint32_t hash2(int x, int y, uint32_t seed) {
    // Coordinates are cast to unsigned so that negative cells, which causticMap can reach at the
    // left and top borders, wrap around in a defined way instead of overflowing a signed int.
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    // Multiplication carries changes just towards the high bits. The shifts fold them back down,
    // which matters because callers read the low 8 or 16 bits.
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smooth noise in 0..1: four hashed corner values of the unit cell are blended first along x, then
// along y. The same point and seed give the same value.
double valueNoise(double x, double y, uint32_t seed) {
    // floor rather than a plain cast, because a cast rounds towards zero: -0.3 belongs to cell -1
    // with fraction 0.7, not to cell 0 with a negative fraction.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    auto v = [&](int ix, int iy) { return (hash2(ix, iy, seed) & 0xffff) / 65535.0; };
    // The smoothstep curve has zero slope at both ends, so cell borders do not show as creases. A
    // fraction of 0.25 becomes 0.0625 * 2.5 = 0.156.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * sx;
    const double b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Sums layers of ever finer and weaker noise. Dividing by the summed weights, 0.9375 for four
// octaves, keeps the result in 0..1. At least one octave is needed, or the division is 0 / 0.
double fbm(double x, double y, uint32_t seed, int octaves = 4) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(x, y, seed + i * 101);
        norm += amp;
        amp *= 0.5;
        // A factor slightly off 2 keeps the grid lines of successive layers from falling on top of
        // each other, which would show as a regular lattice.
        x *= 2.03;
        y *= 2.03;
    }
    return sum / norm;
}

// Bright caustic network of sunlight focused by the waves, 0..1 (computed at half resolution): the edges
// of a wobbly cellular pattern.
std::vector<float> causticMap(uint32_t seed, double scale) {
    const int w = W / 2, h = H / 2;
    // Cell size in half-resolution pixels: 34 here is 68 on the finished picture, and kelpForest's
    // scale of 1.2 makes it about 82.
    const double cell = 34.0 * scale;
    std::vector<float> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The noise is recentred to -1..1, so the lookup point moves by at most 16 pixels
            // either way. This bends the straight cell borders into wavy ones; the second axis
            // uses another seed so that the two shifts are independent.
            const double wx = x + 16 * (fbm(x / 50.0, y / 50.0, seed, 3) - 0.5) * 2;
            const double wy = y + 16 * (fbm(x / 50.0, y / 50.0, seed + 9, 3) - 0.5) * 2;
            const double gx = wx / cell, gy = wy / cell;
            const int cx = static_cast<int>(std::floor(gx)), cy = static_cast<int>(std::floor(gy));
            // Start values larger than the distances that can occur, so the first points examined
            // replace them.
            double f1 = 1e9, f2 = 1e9;
            // The nearest point may lie across a cell border, so the eight neighbouring cells are
            // searched together with the pixel's own. Looking at one cell alone would break the
            // pattern along the grid.
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) {
                    const uint32_t hsh = hash2(cx + i, cy + j, seed);
                    // Two different bytes of one hash place the cell's point, between 0.05 and
                    // 0.95 of the cell on each axis, so it stays inside its own cell.
                    const double px = cx + i + (hsh & 0xff) / 255.0 * 0.9 + 0.05;
                    const double py = cy + j + ((hsh >> 8) & 0xff) / 255.0 * 0.9 + 0.05;
                    const double d = std::hypot(gx - px, gy - py);
                    if (d < f1) {
                        // The old nearest distance has to move to second place before it is
                        // overwritten.
                        f2 = f1;
                        f1 = d;
                    } else if (d < f2) {
                        f2 = d;
                    }
                }
            // On the border between two cells both distances are equal and the edge is 1; it falls
            // to 0 once they differ by 0.11 of a cell. Squaring narrows the line: a difference of
            // 0.055 gives 0.5, then 0.25.
            const double edge = std::clamp(1.0 - (f2 - f1) / 0.11, 0.0, 1.0);
            out[static_cast<size_t>(y) * w + x] = static_cast<float>(edge * edge);
        }
    return out;
}

// The scene painters fill this with positional braces, so reordering the fields would silently
// give numbers the wrong meaning.
struct FloorStyle {
    Rgb dark, light;            // sand or rock colours
    double noiseScale;          // pixels per noise cell
    double rippleStrength;      // sand ripples
    Rgb waterTop, waterBottom;  // tint of the water column over the floor
    // Share of water colour mixed into the floor, from 0.18 in coralLagoon to 0.4 in kelpForest
    // and deepAbyss.
    double waterAlpha;
    // Base seed; paintFloor derives the grain and warp seeds from it by adding 7 and 3.
    uint32_t seed;
};

// Fills the canvas with the seabed floor: noisy sand or rock with ripples, tinted by the water.
void paintFloor(Canvas& c, const FloorStyle& s) {
    // Pending cairo drawing must be finished before the pixels are touched directly. The loops
    // write W by H pixels without a size check, so the canvas must have that size, and as they
    // overwrite what was there, the floor has to come first in a scene.
    cairo_surface_flush(c.surface());
    uint8_t* data = cairo_image_surface_get_data(c.surface());
    const int stride = cairo_image_surface_get_stride(c.surface());
    for (int y = 0; y < H; ++y) {
        // Rows are found through the stride, since cairo may pad them beyond W * 4 bytes.
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        const double wy = double(y) / H;
        const Rgb water = mix(s.waterTop, s.waterBottom, wy);
        for (int x = 0; x < W; ++x) {
            const double n = fbm(x / s.noiseScale, y / s.noiseScale, s.seed);
            const double grain = (hash2(x, y, s.seed + 7) & 0xff) / 255.0;
            const double warp = fbm(x / 180.0, y / 180.0, s.seed + 3, 2) * 40;
            // Diagonal waves about 46 pixels apart: 2 * pi * 7.5 divided by hypot(0.55, 0.85). The
            // warp adds up to 120 before the division, so the crests meander instead of running as
            // straight stripes.
            const double ripple = 0.5 + 0.5 * std::sin((x * 0.55 + y * 0.85 + warp * 3) / 7.5);
            // Noise gives the large patches, grain the sandy speckle. Ripples push either way by
            // half their strength, plus or minus 0.175 at 0.35, so the sum can run from -0.175 to
            // 1.005 and needs the clamp below.
            double v = n * 0.75 + grain * 0.08 + (ripple - 0.5) * s.rippleStrength;
            v = std::clamp(v, 0.0, 1.0);
            Rgb col = mix(s.dark, s.light, v);
            col = mix(col, water, s.waterAlpha);
            // Clamping matters for the packing below: a value over 255 would spill into the
            // neighbouring channel. Adding 0.5 rounds to the nearest level.
            const uint32_t r = static_cast<uint32_t>(std::clamp(col.r, 0.0, 1.0) * 255 + 0.5);
            const uint32_t g = static_cast<uint32_t>(std::clamp(col.g, 0.0, 1.0) * 255 + 0.5);
            const uint32_t b = static_cast<uint32_t>(std::clamp(col.b, 0.0, 1.0) * 255 + 0.5);
            // Alpha is fully opaque, so the colour needs no premultiplying here, unlike in
            // addCaustics.
            row[x] = 0xff000000u | (r << 16) | (g << 8) | b;
        }
    }
    // Tells cairo that the pixels changed behind its back; without it, later drawing could use
    // stale cached content.
    cairo_surface_mark_dirty(c.surface());
}

// Adds the caustic network on top of everything (additive light).
void addCaustics(Canvas& c, uint32_t seed, Rgb tint, double strength, double scale = 1.0) {
    std::vector<float> map = causticMap(seed, scale);
    Canvas light(W / 2, H / 2);
    cairo_surface_flush(light.surface());
    uint8_t* data = cairo_image_surface_get_data(light.surface());
    const int stride = cairo_image_surface_get_stride(light.surface());
    for (int y = 0; y < H / 2; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < W / 2; ++x) {
            // Fade the network in patches so it does not look like wallpaper.
            const double patch = std::clamp(1.6 * fbm(x / 70.0, y / 70.0, seed + 50, 3) - 0.25, 0.0, 1.0);
            const double a = std::clamp(map[static_cast<size_t>(y) * (W / 2) + x] * strength * patch, 0.0, 1.0);
            // cairo expects premultiplied colour, so the channels are scaled by the already
            // rounded alpha. With a tint of at most 1 they cannot exceed it. A full edge at
            // strength 0.5 and patch 0.55 gives 0.275, or alpha 70.
            const uint32_t A = static_cast<uint32_t>(a * 255 + 0.5);
            const uint32_t r = static_cast<uint32_t>(tint.r * A), g = static_cast<uint32_t>(tint.g * A),
                           b = static_cast<uint32_t>(tint.b * A);
            row[x] = (A << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(light.surface());
    cairo_t* cr = c.cr();
    // Save and restore keep the additive operator and the doubled scale from leaking into later
    // drawing, because the scene goes on using the same context.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    // The scale has to be set before the source surface: cairo fixes a pattern to the
    // transformation in force when it is set.
    cairo_scale(cr, 2, 2);
    cairo_set_source_surface(cr, light.surface(), 0, 0);
    // The filter belongs to the current source pattern, so it can be set just after the source.
    // Bilinear filtering smooths the doubled pixels.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Slanted beams of sunlight from the top.
void lightShafts(cairo_t* cr, uint32_t seed, int count, double alpha, Rgb color = {1, 1, 1}) {
    // Has its own generator, so changing the number of shafts does not move the scene's props.
    Rng rng(seed);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    for (int i = 0; i < count; ++i) {
        // Starting up to 100 pixels left of the picture lets rightward-leaning shafts light the
        // left border too.
        const double x = rng.range(-100, W);
        const double w0 = rng.range(40, 120), w1 = w0 * rng.range(1.8, 3.0);
        const double slant = rng.range(160, 260);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + w0, 0);
        // The lower edge runs from x + slant to x + slant + w1. With x = 100, w0 = 50, w1 = 100
        // and slant = 200, the beam covers 100..150 at the top and 300..400 at the bottom.
        cairo_line_to(cr, x + w0 + slant + w1 - w0, H);
        cairo_line_to(cr, x + slant, H);
        cairo_close_path(cr);
        setLinear(cr, 0, 0, 0, H,
                  {{0, color, alpha * rng.range(0.6, 1.0)}, {0.7, color, alpha * 0.25}, {1, color, 0}});
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Clear up to 0.35 of the height from the centre, half strength at 70 percent of the way out, and
// full strength from 0.62 of the width on. Painted over the whole picture, so it darkens the props
// as well.
void vignette(cairo_t* cr, double strength, Rgb color = {0, 0, 0}) {
    setRadial(cr, W / 2.0, H / 2.0, H * 0.35, W / 2.0, H / 2.0, W * 0.62,
              {{0, color, 0}, {0.7, color, strength * 0.5}, {1, color, strength}});
    cairo_paint(cr);
}

// A soft shadow under a shape: the path drawn several times, growing and fading.
void shadowOf(cairo_t* cr, const std::function<void()>& path, double dx, double dy, double alpha) {
    cairo_save(cr);
    // The shift comes before the callback, so the path is built in moved coordinates. The callback
    // should just build a path: colour, line width and drawing are handled here.
    cairo_translate(cr, dx, dy);
    for (int i = 0; i < 3; ++i) {
        path();
        // Three layers at a third of the alpha build up where they overlap: 0.35 gives roughly
        // 0.31 in the middle. The strokes reach 2, 5 and 8 pixels beyond the edge, so fewer layers
        // lie there and the border looks soft.
        setColor(cr, 0x000000, alpha / 3);
        cairo_set_line_width(cr, 4.0 + i * 6);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The path is kept for the fill that follows; that fill then clears it, so the next pass
        // starts from an empty path.
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// ---- Seabed things, seen from above --------------------------------------------------------------------

Points blob(double cx, double cy, double r, int n, double rough, Rng& rng, double squash = 1.0) {
    // Returns a lumpy ring of n points. The random part plus a three-lobed wave vary the radius;
    // for rock's roughness of 0.18 the factor lies between 0.72 and 1.28. The squash flattens y
    // alone. Takes n + 1 numbers from the generator.
    Points pts;
    const double phase = rng.range(0, kTau);
    for (int i = 0; i < n; ++i) {
        const double a = kTau * i / n;
        const double rr = r * (1 + rough * rng.range(-1, 1) + 0.1 * std::sin(a * 3 + phase));
        pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr * squash});
    }
    return pts;
}

// Takes 15 numbers from the generator, 12 for the outline and 3 for the cracks. The outline is
// computed once and reused, so the shadow matches the body. The highlight sits up and to the left
// and the shadow falls down and to the right, as with most other props.
void rock(cairo_t* cr, double cx, double cy, double r, Rgb color, Rng& rng, double squash = 0.8) {
    Points pts = blob(cx, cy, r, 11, 0.18, rng, squash);
    shadowOf(
        cr, [&] { smoothClosedPath(cr, pts); }, r * 0.12, r * 0.18, 0.35);
    setRadial(cr, cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r * 1.15,
              {{0, lighten(color, 0.45)}, {0.55, color}, {1, darken(color, 0.5)}});
    smoothClosedPath(cr, pts);
    fillAndOutline(cr, darken(color, 0.65), 2.0);
    // Cracks and moss speckles.
    setColor(cr, darken(color, 0.5), 0.5);
    cairo_set_line_width(cr, 1.2);
    // Three short lines run from 0.2 to 0.6 of the radius, turning by 0.3 radians on the way. They
    // collect in one path and are stroked together.
    for (int i = 0; i < 3; ++i) {
        const double a = rng.range(0, kTau);
        cairo_move_to(cr, cx + std::cos(a) * r * 0.2, cy + std::sin(a) * r * 0.2);
        cairo_line_to(cr, cx + std::cos(a + 0.3) * r * 0.6, cy + std::sin(a + 0.3) * r * 0.6 * squash);
    }
    cairo_stroke(cr);
    gloss(cr, cx - r * 0.3, cy - r * 0.35, r * 0.35, r * 0.2, 0.25);
}

// Branching coral from above: arms spread out from a base and end in round tips.
void branchCoral(cairo_t* cr, double cx, double cy, double r, Rgb color, Rng& rng) {
    // Held in a std::function so that the lambda can call itself. From depth 3 an arm splits in
    // two until depth 0, giving 1 + 2 + 4 + 8 = 15 segments and 8 tips.
    std::function<void(double, double, double, double, int)> arm = [&](double x, double y, double a, double len,
                                                                       int depth) {
        const double ex = x + std::cos(a) * len, ey = y + std::sin(a) * len;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, ex, ey);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, darken(color, 0.55));
        // A segment is stroked twice along the same path, dark and then 2.5 narrower in colour,
        // which leaves a 1.25-pixel outline on each side. Widths taper with depth: 10.8 at the
        // base and 3 at the tips.
        cairo_set_line_width(cr, 3 + depth * 2.6 + 2.5);
        cairo_stroke_preserve(cr);
        setColor(cr, depth > 1 ? color : lighten(color, 0.15));
        cairo_set_line_width(cr, 3 + depth * 2.6);
        cairo_stroke(cr);
        if (depth == 0) {
            setColor(cr, lighten(color, 0.5));
            ellipsePath(cr, ex, ey, 3.2, 3.2);
            cairo_fill(cr);
            return;
        }
        for (int k = 0; k < 2; ++k)
            arm(ex, ey, a + (k ? 1 : -1) * rng.range(0.3, 0.6), len * rng.range(0.6, 0.8), depth - 1);
    };
    shadowOf(
        cr, [&] { ellipsePath(cr, cx, cy, r * 0.8, r * 0.7); }, 6, 10, 0.25);
    const int arms = 5 + rng.intRange(0, 2);
    // Arms are spaced evenly and then nudged by up to 0.3 radians. Segments shrink to at most 0.8
    // per level, so the reach stays within 0.38 * (1 + 0.8 + 0.64 + 0.512), or about 1.12 times r,
    // plus the tip.
    for (int i = 0; i < arms; ++i) arm(cx, cy, kTau * i / arms + rng.range(-0.3, 0.3), r * 0.38, 3);
    // Drawn last so that the disc hides the place where the arms meet.
    setColor(cr, darken(color, 0.2));
    ellipsePath(cr, cx, cy, 7, 7);
    cairo_fill(cr);
}

// Brain coral: a dome with a maze of grooves.
void brainCoral(cairo_t* cr, double cx, double cy, double r, Rgb color, Rng& rng) {
    shadowOf(
        cr, [&] { ellipsePath(cr, cx, cy, r, r * 0.9); }, r * 0.12, r * 0.2, 0.35);
    setRadial(cr, cx - r * 0.3, cy - r * 0.35, 0, cx, cy, r,
              {{0, lighten(color, 0.4)}, {0.7, color}, {1, darken(color, 0.4)}});
    ellipsePath(cr, cx, cy, r, r * 0.9);
    fillAndOutline(cr, darken(color, 0.6), 2);
    // The grooves are drawn across the full bounding square and cut to the dome by the clip. A
    // clip can just shrink, so the restore at the end is what lets later props draw outside it.
    // The clip ellipse is slightly smaller, which keeps the outline free of grooves.
    cairo_save(cr);
    ellipsePath(cr, cx, cy, r * 0.95, r * 0.85);
    cairo_clip(cr);
    setColor(cr, darken(color, 0.45), 0.7);
    cairo_set_line_width(cr, 2.0);
    for (int i = 0; i < 7; ++i) {
        // Puts a groove in the middle of each of seven equal bands. For r = 34 the bands are about
        // 9.7 pixels high and the first groove lies about 4.9 below the top.
        const double y = cy - r + (i + 0.5) * 2 * r / 7;
        cairo_move_to(cr, cx - r, y);
        // Each point takes a random number, so the count depends on the size: r = 30 gives 11
        // points per groove and 77 draws. Resizing a brain coral thus changes the props drawn
        // after it.
        for (double x = cx - r; x <= cx + r; x += 6)
            cairo_line_to(cr, x, y + 4 * std::sin(x * 0.25 + i * 1.7 + rng.range(0, 0.6)));
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Sea fan: a flat lacy fan.
void fanCoral(cairo_t* cr, double cx, double cy, double r, double angle, Rgb color) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    // The y axis points down, so these negative angles open the fan upwards before rotation: 126
    // degrees wide, from -153 to -27.
    cairo_arc(cr, 0, 0, r, -M_PI * 0.85, -M_PI * 0.15);
    cairo_close_path(cr);
    setColor(cr, color, 0.55);
    cairo_fill(cr);
    setColor(cr, darken(color, 0.3), 0.9);
    cairo_set_line_width(cr, 1.6);
    for (int i = 0; i <= 10; ++i) {
        // Eleven ribs, 12.6 degrees apart, including both straight edges of the fan.
        const double a = -M_PI * 0.85 + i * M_PI * 0.7 / 10;
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, std::cos(a) * r, std::sin(a) * r);
    }
    for (int k = 1; k <= 4; ++k) {
        // Without a new sub-path, cairo_arc would draw a straight line from the end of the
        // previous rib or arc to the start of this one.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, r * k / 4.5, -M_PI * 0.85, -M_PI * 0.15);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The same star path is built for the shadow and the body, so its radii and angle must be kept
// equal in both places.
void starfish(cairo_t* cr, double cx, double cy, double r, double angle, Rgb color) {
    shadowOf(
        cr, [&] { starPath(cr, cx, cy, 5, r, r * 0.42, angle); }, 3, 5, 0.3);
    setRadial(cr, cx, cy, 0, cx, cy, r, {{0, lighten(color, 0.3)}, {1, color}});
    starPath(cr, cx, cy, 5, r, r * 0.42, angle);
    fillAndOutline(cr, darken(color, 0.55), 1.6);
    setColor(cr, lighten(color, 0.6), 0.8);
    for (int i = 0; i < 5; ++i) {
        // The quarter turn back puts the first row of dots straight up at angle 0; the others
        // follow every 72 degrees. The two dots of a row sit at 0.3 and 0.6 of the radius.
        const double a = angle - M_PI / 2 + i * kTau / 5;
        for (int k = 1; k <= 2; ++k) {
            ellipsePath(cr, cx + std::cos(a) * r * 0.3 * k, cy + std::sin(a) * r * 0.3 * k, 1.4, 1.4);
        }
    }
    cairo_fill(cr);
}

void shell(cairo_t* cr, double cx, double cy, double r, double angle, Rgb color) {
    // Moves the origin to the shell and turns it, so the shape below is drawn upright round (0,
    // 0). The shadow offset is applied inside this frame and turns with the shell.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    shadowOf(
        cr,
        [&] {
            cairo_move_to(cr, 0, r * 0.5);
            cairo_arc(cr, 0, 0, r, M_PI * 1.05, M_PI * 1.95);
            cairo_close_path(cr);
        },
        2, 3, 0.3);
    setRadial(cr, 0, -r * 0.3, 0, 0, 0, r, {{0, lighten(color, 0.5)}, {1, color}});
    // Repeats the outline given to shadowOf above; a change to one must be made to the other, or
    // the shadow no longer fits.
    cairo_move_to(cr, 0, r * 0.5);
    cairo_arc(cr, 0, 0, r, M_PI * 1.05, M_PI * 1.95);
    cairo_close_path(cr);
    fillAndOutline(cr, darken(color, 0.5), 1.2);
    setColor(cr, darken(color, 0.35), 0.8);
    cairo_set_line_width(cr, 1);
    for (int i = 1; i < 6; ++i) {
        // Divides the 162-degree rim into six parts and draws the five inner ribs, at 1.2, 1.35,
        // 1.5, 1.65 and 1.8 pi. The two ends are left out because the outline runs there.
        const double a = M_PI * (1.05 + 0.9 * i / 6);
        cairo_move_to(cr, 0, r * 0.45);
        cairo_line_to(cr, std::cos(a) * r * 0.95, std::sin(a) * r * 0.95);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Seaweed or kelp from above: long wavy blades spreading from a holdfast.
void weed(cairo_t* cr, double cx, double cy, double len, double angle, int blades, Rgb color, Rng& rng,
          double width = 9, bool bladders = false) {
    // A blade takes three numbers from the generator, for direction, length and phase of the wave,
    // so the blade count affects later props.
    for (int b = 0; b < blades; ++b) {
        const double a = angle + rng.range(-0.6, 0.6);
        const double l = len * rng.range(0.6, 1.0);
        Points left, right;
        const int n = 12;
        const double wob = rng.range(0, kTau);
        for (int i = 0; i <= n; ++i) {
            const double t = double(i) / n;
            // The factor t holds the blade still at its root and lets it sway up to 12 pixels at
            // the tip. The next two lines add this sideways offset at right angles to the blade's
            // direction.
            const double bend = std::sin(t * 4 + wob) * 12 * t;
            const double x = cx + std::cos(a) * l * t - std::sin(a) * bend;
            const double y = cy + std::sin(a) * l * t + std::cos(a) * bend;
            // Half the blade's width at this point. For width 9 it is about 2.2 at the root, 7.6
            // in the middle and 0.4 at the tip; it does not reach zero, so the two edges stay
            // apart.
            const double wdt = width * std::sin(M_PI * (0.08 + 0.9 * t)) * (1 - t * 0.3);
            left.push_back({x - std::sin(a) * wdt, y + std::cos(a) * wdt});
            right.push_back({x + std::sin(a) * wdt, y - std::cos(a) * wdt});
        }
        Points pts = left;
        // The right edge is added in reverse, so the outline runs up one side and back down the
        // other. In the same order as the left edge it would cross itself.
        pts.insert(pts.end(), right.rbegin(), right.rend());
        shadowOf(
            cr, [&] { smoothClosedPath(cr, pts); }, 5, 8, 0.2);
        setLinear(cr, cx, cy, cx + std::cos(a) * l, cy + std::sin(a) * l,
                  {{0, darken(color, 0.25)}, {1, lighten(color, 0.3)}});
        smoothClosedPath(cr, pts);
        fillAndOutline(cr, darken(color, 0.6), 1.4);
        // Midrib.
        Points mid;
        // The two edges lie equally far from the centre line, so their average gives back the
        // swaying middle of the blade.
        for (size_t i = 0; i < left.size(); ++i)
            mid.push_back({(left[i].first + right[i].first) / 2, (left[i].second + right[i].second) / 2});
        smoothOpenPath(cr, mid);
        setColor(cr, lighten(color, 0.45), 0.6);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // Kelp floats its blades on little gas bladders along the stipe.
        if (bladders) {
            // With 13 points this picks 2, 6 and 10, leaving root and tip free. Adding 2 to i,
            // instead of subtracting it from the unsigned size, avoids a wrap-around for short
            // lists.
            for (size_t i = 2; i + 2 < mid.size(); i += 4) {
                setRadial(cr, mid[i].first - 1, mid[i].second - 1, 0, mid[i].first, mid[i].second, 4.5,
                          {{0, lighten(color, 0.6)}, {1, darken(color, 0.1)}});
                ellipsePath(cr, mid[i].first, mid[i].second, 4.2, 4.2);
                fillAndOutline(cr, darken(color, 0.6), 1.0);
            }
        }
    }
    // Covers the point where the blades start, so it has to be drawn after them.
    setColor(cr, darken(color, 0.4));
    ellipsePath(cr, cx, cy, 6, 5);
    cairo_fill(cr);
}

void urchin(cairo_t* cr, double cx, double cy, double r, Rgb color) {
    shadowOf(
        cr, [&] { ellipsePath(cr, cx, cy, r * 1.4, r * 1.4); }, 4, 7, 0.3);
    setColor(cr, darken(color, 0.3));
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Long and short spines alternate: at r = 10 they reach 21 and 17 pixels. They begin at 0.6 of
    // the radius, under the body that is painted afterwards, so no gap shows at its edge.
    for (int i = 0; i < 28; ++i) {
        const double a = kTau * i / 28;
        const double l = r * (i % 2 ? 1.7 : 2.1);
        cairo_move_to(cr, cx + std::cos(a) * r * 0.6, cy + std::sin(a) * r * 0.6);
        cairo_line_to(cr, cx + std::cos(a) * l, cy + std::sin(a) * l);
    }
    cairo_stroke(cr);
    setRadial(cr, cx - r * 0.3, cy - r * 0.3, 0, cx, cy, r, {{0, lighten(color, 0.4)}, {1, color}});
    ellipsePath(cr, cx, cy, r, r);
    fillAndOutline(cr, darken(color, 0.6), 1.2);
}

// Anemone: a ring of soft tentacles round a mouth.
void anemone(cairo_t* cr, double cx, double cy, double r, Rgb color, Rng& rng) {
    shadowOf(
        cr, [&] { ellipsePath(cr, cx, cy, r, r); }, 4, 7, 0.3);
    // The outer ring of 18 long tentacles comes first, and the 14 shorter, lighter ones go on top.
    // The 0.2 radian offset keeps the rings from lining up. Each tentacle takes one number from
    // the generator, 32 per anemone.
    for (int ring = 0; ring < 2; ++ring) {
        const int n = ring ? 14 : 18;
        for (int i = 0; i < n; ++i) {
            const double a = kTau * i / n + ring * 0.2 + rng.range(-0.05, 0.05);
            const double l = r * (ring ? 0.7 : 1.0);
            const double ex = cx + std::cos(a) * l, ey = cy + std::sin(a) * l;
            cairo_move_to(cr, cx + std::cos(a) * r * 0.25, cy + std::sin(a) * r * 0.25);
            cairo_line_to(cr, ex, ey);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            setColor(cr, darken(color, 0.45));
            cairo_set_line_width(cr, r * 0.2);
            // Same double stroke as in branchCoral: the dark line is 0.2r wide and the coloured
            // one 0.14r, so the difference becomes the outline.
            cairo_stroke_preserve(cr);
            setColor(cr, ring ? lighten(color, 0.25) : color);
            cairo_set_line_width(cr, r * 0.14);
            cairo_stroke(cr);
            setColor(cr, lighten(color, 0.6));
            ellipsePath(cr, ex, ey, r * 0.07, r * 0.07);
            cairo_fill(cr);
        }
    }
    setColor(cr, darken(color, 0.5));
    ellipsePath(cr, cx, cy, r * 0.2, r * 0.2);
    cairo_fill(cr);
}

void pebbles(cairo_t* cr, Rng& rng, int count, Rgb color, double rMin, double rMax, bool avoidCentre = true) {
    for (int i = 0; i < count; ++i) {
        double x = rng.range(0, W), y = rng.range(0, H);
        // In the middle area, 0.56 of the width by 0.6 of the height, about 70 percent of the
        // pebbles are skipped, so count is an upper limit. The extra random number is drawn just
        // for pebbles inside that area, because the conditions are tested from left to right.
        if (avoidCentre && std::abs(x - W / 2.0) < W * 0.28 && std::abs(y - H / 2.0) < H * 0.3 &&
            rng.uniform() < 0.7)
            continue;
        const double r = rng.range(rMin, rMax);
        const Rgb c = mix(color, lighten(color, 0.4), rng.uniform());
        setColor(cr, 0x000000, 0.25);
        ellipsePath(cr, x + r * 0.3, y + r * 0.4, r, r * 0.75);
        cairo_fill(cr);
        setRadial(cr, x - r * 0.3, y - r * 0.3, 0, x, y, r, {{0, lighten(c, 0.4)}, {1, c}});
        ellipsePath(cr, x, y, r, r * 0.75);
        cairo_fill(cr);
    }
}

// Both ends have the same alpha, so the veil is even in strength and just its colour changes along
// the slanted line. Unlike the tint in paintFloor, it also covers the props, which ties them to
// the water.
void waterOverlay(cairo_t* cr, Rgb top, Rgb bottom, double alpha) {
    setLinear(cr, 0, 0, W * 0.3, H, {{0, top, alpha}, {1, bottom, alpha}});
    cairo_paint(cr);
}

// ---- The four locations --------------------------------------------------------------------------------

Canvas coralLagoon() {
    Canvas c(W, H);
    // Must come first, since it replaces the pixels of the whole canvas.
    paintFloor(c, {rgb(0x3ab8c8), rgb(0xd8f4d8), 70, 0.35, rgb(0x30d8e0), rgb(0x1088c8), 0.18, 101});
    cairo_t* cr = c.cr();
    Rng rng(1001);
    pebbles(cr, rng, 60, rgb(0xc8a070), 3, 7);
    // Reef clusters along the edges, leaving open sand in the middle where the fish swim.
    const Rgb corals[] = {rgb(0xff6a8a), rgb(0xff9a3a), rgb(0xb06ae0), rgb(0xff4a5a), rgb(0xffc23a)};
    struct Spot {
        double x, y, s;
    };
    // Positions with a size factor that scales rock, corals and anemone together. Each spot is
    // jittered further when its props are drawn.
    const Spot spots[] = {{70, 80, 1.2},   {210, 40, 0.9},   {60, 560, 1.3},   {230, 600, 1.0}, {1330, 90, 1.2},
                          {1190, 40, 0.8}, {1340, 560, 1.3}, {1170, 610, 0.9}, {700, 620, 0.8}, {520, 25, 0.7},
                          {900, 30, 0.7},  {40, 320, 0.9},   {1370, 330, 0.9}};
    int k = 0;
    for (const Spot& s : spots) {
        rock(cr, s.x + rng.range(-20, 20), s.y + rng.range(-10, 10), 50 * s.s, rgb(0xa89a88), rng);
        // k grows here, so the tests below already see the next value: the first spot has colour 0
        // and k = 1. Of the 13 spots, the 3rd, 6th, 9th and 12th get brain coral and the even ones
        // a fan as well.
        const Rgb col = corals[k++ % 5];
        if (k % 3 == 0)
            brainCoral(cr, s.x + rng.range(-30, 30), s.y + rng.range(-20, 20), 34 * s.s, col, rng);
        else
            branchCoral(cr, s.x + rng.range(-30, 30), s.y + rng.range(-20, 20), 95 * s.s, col, rng);
        if (k % 2 == 0)
            fanCoral(cr, s.x + rng.range(-40, 40), s.y + rng.range(-40, 40), 45 * s.s, rng.range(0, kTau),
                     rgb(0xc05ae0));
        anemone(cr, s.x + rng.range(-60, 60), s.y + rng.range(-40, 40), 18 * s.s, rgb(0xff8ac0), rng);
    }
    for (int i = 0; i < 5; ++i)
        starfish(cr, rng.range(150, W - 150), rng.range(60, H - 60), rng.range(14, 20), rng.range(0, kTau),
                 i % 2 ? rgb(0xff7a3a) : rgb(0xe84a6a));
    for (int i = 0; i < 8; ++i)
        shell(cr, rng.range(80, W - 80), rng.range(40, H - 40), rng.range(7, 11), rng.range(0, kTau),
              rgb(0xfff0e0));
    // From here on the layers affect the finished scene as a whole. Props added below this point
    // would miss the tint and look as if they lay above the water.
    waterOverlay(cr, rgb(0x20d0e0), rgb(0x0870b0), 0.12);
    addCaustics(c, 11, rgb(0xf0ffff), 0.5);
    lightShafts(cr, 12, 5, 0.06);
    vignette(cr, 0.35, rgb(0x003050));
    return c;
}

// Works in a local frame with the pointed end at -len / 2 and the flat end at len / 2. For len =
// 460 the half-width parameter bw is 92 and the flat end is about 101 wide.
void shipwreck(cairo_t* cr, double cx, double cy, double len, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    const double bw = len * 0.2;
    // Shared by the shadow, the body and the clip, so the three match exactly.
    auto hull = [&] {
        cairo_move_to(cr, -len / 2, 0);
        cairo_curve_to(cr, -len * 0.35, -bw, len * 0.25, -bw, len / 2, -bw * 0.55);
        cairo_line_to(cr, len / 2, bw * 0.55);
        cairo_curve_to(cr, len * 0.25, bw, -len * 0.35, bw, -len / 2, 0);
        cairo_close_path(cr);
    };
    shadowOf(cr, hull, 14, 22, 0.45);
    setLinear(cr, 0, -bw, 0, bw, {{0, rgb(0x8a5a32)}, {0.5, rgb(0x5e3a1e)}, {1, rgb(0x3a2410)}});
    hull();
    fillAndOutline(cr, rgb(0x1e1208), 3);
    // Deck planks, broken open in the middle.
    cairo_save(cr);
    hull();
    cairo_clip(cr);
    setColor(cr, 0x2a1a0a, 0.7);
    cairo_set_line_width(cr, 1.6);
    for (double y = -bw; y < bw; y += 9) {
        cairo_move_to(cr, -len / 2, y);
        cairo_line_to(cr, len / 2, y);
    }
    cairo_stroke(cr);
    setColor(cr, 0x120a04, 0.85);
    Points hole = {{-len * 0.05, -bw * 0.4}, {len * 0.1, -bw * 0.5},   {len * 0.16, -bw * 0.05},
                   {len * 0.12, bw * 0.4},   {-len * 0.02, bw * 0.35}, {-len * 0.1, bw * 0.02}};
    smoothClosedPath(cr, hole);
    cairo_fill(cr);
    cairo_restore(cr);
    // Mast lying across the deck and a tattered sail.
    cairo_move_to(cr, -len * 0.25, -bw * 0.1);
    // Ends at 1.6 times bw from the centre line, outside the hull.
    cairo_line_to(cr, len * 0.3, -bw * 1.6);
    setColor(cr, 0x1e1208);
    cairo_set_line_width(cr, 9);
    cairo_stroke_preserve(cr);
    setColor(cr, 0x7a5028);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    Points sail = {{len * 0.0, -bw * 0.5},
                   {len * 0.22, -bw * 1.3},
                   {len * 0.3, -bw * 0.7},
                   {len * 0.18, -bw * 0.2},
                   {len * 0.1, -bw * 0.3}};
    smoothClosedPath(cr, sail);
    setColor(cr, 0xd8ccb0, 0.75);
    fillAndOutline(cr, rgb(0x6a5a40), 1.5, 0.8);
    // Portholes and brass trim.
    for (int i = 0; i < 5; ++i) {
        // Five portholes along the lower side; for len = 460 they run from x = -138 in steps of
        // 59.8.
        const double x = -len * 0.3 + i * len * 0.13;
        setColor(cr, 0xc89a3a);
        ellipsePath(cr, x, bw * 0.72, 5, 4);
        fillAndOutline(cr, rgb(0x3a2410), 1.2);
    }
    cairo_restore(cr);
}

// A barrel standing on end: the lid with two rings at 0.8 and 0.35 of its radius.
void barrel(cairo_t* cr, double cx, double cy, double r) {
    shadowOf(
        cr, [&] { ellipsePath(cr, cx, cy, r, r); }, 5, 8, 0.35);
    setRadial(cr, cx - r * 0.3, cy - r * 0.3, 0, cx, cy, r, {{0, rgb(0xb07a40)}, {1, rgb(0x5a3a18)}});
    ellipsePath(cr, cx, cy, r, r);
    fillAndOutline(cr, rgb(0x24160a), 2);
    setColor(cr, 0x4a4a50);
    cairo_set_line_width(cr, 3);
    ellipsePath(cr, cx, cy, r * 0.8, r * 0.8);
    cairo_stroke(cr);
    ellipsePath(cr, cx, cy, r * 0.35, r * 0.35);
    cairo_stroke(cr);
}

void anchor(cairo_t* cr, double cx, double cy, double s, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    // The arc has its centre at 0.2s and radius 0.6s, so its lowest point is 0.8s, exactly where
    // the shank ends. Change one of these and the parts come apart.
    auto shape = [&] {
        cairo_move_to(cr, 0, -s);
        cairo_line_to(cr, 0, s * 0.8);
        cairo_move_to(cr, -s * 0.4, -s * 0.7);
        cairo_line_to(cr, s * 0.4, -s * 0.7);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, s * 0.2, s * 0.6, M_PI * 0.1, M_PI * 0.9);
    };
    // The shadow is stroked here directly. shadowOf also fills its path, which would turn the open
    // curve of the arms into a solid patch.
    cairo_save(cr);
    cairo_translate(cr, 6, 8);
    shape();
    setColor(cr, 0x000000, 0.3);
    cairo_set_line_width(cr, s * 0.22);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
    shape();
    setColor(cr, 0x2a2a30);
    cairo_set_line_width(cr, s * 0.2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, 0x6a6a78);
    cairo_set_line_width(cr, s * 0.12);
    cairo_stroke(cr);
    setColor(cr, 0x6a6a78);
    // The ring reaches down to 0.92s above the centre and so overlaps the top of the shank at
    // 1.0s.
    ellipsePath(cr, 0, -s * 1.08, s * 0.16, s * 0.16);
    cairo_set_line_width(cr, s * 0.08);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A board 10 pixels wide with a nail 5 pixels from each end. The wreck scene passes lengths of 40
// to 80, so the nails stay well apart.
void plank(cairo_t* cr, double cx, double cy, double len, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    shadowOf(
        cr, [&] { cairo_rectangle(cr, -len / 2, -5, len, 10); }, 4, 6, 0.3);
    setLinear(cr, 0, -5, 0, 5, {{0, rgb(0x9a6a3a)}, {1, rgb(0x5a3a1a)}});
    cairo_rectangle(cr, -len / 2, -5, len, 10);
    fillAndOutline(cr, rgb(0x2a1a0a), 1.4);
    setColor(cr, 0x2a1a0a, 0.6);
    ellipsePath(cr, -len / 2 + 5, 0, 1.3, 1.3);
    ellipsePath(cr, len / 2 - 5, 0, 1.3, 1.3);
    cairo_fill(cr);
    cairo_restore(cr);
}

// An open treasure chest heaped with gold, seen from above.
void chest(cairo_t* cr, double cx, double cy, double s, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    shadowOf(
        cr, [&] { cairo_rectangle(cr, -s, -s * 0.65, s * 2, s * 1.3); }, 6, 10, 0.4);
    // The lid lies open behind the box.
    setLinear(cr, 0, -s * 1.5, 0, -s * 0.65, {{0, rgb(0x7a4a20)}, {1, rgb(0x4a2a10)}});
    // Spans -1.45s to -0.65s, so the lid's lower edge meets the upper edge of the box.
    cairo_rectangle(cr, -s, -s * 1.45, s * 2, s * 0.8);
    fillAndOutline(cr, rgb(0x1e1208), 2);
    setColor(cr, 0xc89a3a);
    cairo_rectangle(cr, -s, -s * 1.45, s * 2, s * 0.12);
    cairo_rectangle(cr, -s * 0.1, -s * 1.45, s * 0.2, s * 0.8);
    cairo_fill(cr);
    setLinear(cr, -s, 0, s, 0, {{0, rgb(0x5a3a18)}, {0.5, rgb(0x8a5a2a)}, {1, rgb(0x5a3a18)}});
    cairo_rectangle(cr, -s, -s * 0.65, s * 2, s * 1.3);
    fillAndOutline(cr, rgb(0x1e1208), 2);
    // Gold heaped inside.
    Rng rng(77);
    for (int i = 0; i < 26; ++i) {
        // The ranges keep the coins within the box. At s = 34 a coin reaches 27.9 + 5 = 32.9
        // sideways, inside the 34 of the box, and 17 + 4.2 = 21.2 vertically, inside 22.1.
        const double x = rng.range(-s * 0.82, s * 0.82), y = rng.range(-s * 0.5, s * 0.5);
        setRadial(cr, x - 1, y - 1, 0, x, y, 5, {{0, rgb(0xfff6b0)}, {1, rgb(0xd8a010)}});
        ellipsePath(cr, x, y, 5, 4.2);
        fillAndOutline(cr, rgb(0x7a5000), 0.9);
    }
    setColor(cr, 0xe04a6a);
    starPath(cr, s * 0.3, -s * 0.1, 4, 6, 3);
    fillAndOutline(cr, rgb(0x6a0a2a), 1);
    setColor(cr, 0x4ad0ff);
    starPath(cr, -s * 0.4, s * 0.2, 4, 5, 2.5, 0.4);
    fillAndOutline(cr, rgb(0x0a3a6a), 1);
    cairo_restore(cr);
}

Canvas shipwreckCove() {
    Canvas c(W, H);
    paintFloor(c, {rgb(0xa8905a), rgb(0xecd8a0), 60, 0.35, rgb(0x2aa898), rgb(0x146878), 0.32, 202});
    cairo_t* cr = c.cr();
    Rng rng(2002);
    pebbles(cr, rng, 70, rgb(0x7a7a6a), 3, 8);
    // Odd plants root near the top border and point down, even ones near the bottom and point up,
    // because positive y runs downwards. They come before rocks and wreck, which may cover them.
    for (int i = 0; i < 6; ++i)
        weed(cr, rng.range(0, W), i % 2 ? rng.range(0, 80) : rng.range(H - 80, H), 110,
             i % 2 ? M_PI / 2 : -M_PI / 2, 4, rgb(0x4a8a3a), rng);
    rock(cr, 90, 520, 70, rgb(0x7a7468), rng);
    rock(cr, 180, 600, 45, rgb(0x6a6a60), rng);
    rock(cr, 1320, 110, 75, rgb(0x7a7468), rng);
    rock(cr, 1220, 40, 40, rgb(0x6a6a60), rng);
    shipwreck(cr, 300, 150, 460, 0.35);
    // Loose planks start at x = 520, just past the flat end of the wreck, which lies near x = 516
    // after its rotation.
    for (int i = 0; i < 6; ++i)
        plank(cr, rng.range(520, 760), rng.range(60, 260), rng.range(40, 80), rng.range(0, M_PI));
    chest(cr, 1240, 540, 34, -0.25);
    brainCoral(cr, 60, 420, 30, rgb(0xd87a5a), rng);
    branchCoral(cr, 1340, 250, 80, rgb(0xe0607a), rng);
    branchCoral(cr, 240, 560, 70, rgb(0xf09a40), rng);
    anemone(cr, 1000, 600, 18, rgb(0xb07ae0), rng);
    anemone(cr, 560, 40, 15, rgb(0xff8ac0), rng);
    barrel(cr, 1110, 590, 26);
    barrel(cr, 1330, 420, 22);
    barrel(cr, 520, 330 + 260, 20);
    anchor(cr, 1080, 150, 55, -0.6);
    // Scattered gold coins and a chest-lid glint for the treasure-hunter mood.
    for (int i = 0; i < 14; ++i) {
        // Spills the coins over 1090..1200 by 440..540, up and to the left of the chest at (1240,
        // 540).
        const double x = 1150 + rng.range(-60, 50), y = 500 + rng.range(-60, 40);
        setRadial(cr, x - 1, y - 1, 0, x, y, 5, {{0, rgb(0xfff2a0)}, {1, rgb(0xd09a10)}});
        ellipsePath(cr, x, y, 5, 4);
        fillAndOutline(cr, rgb(0x6a4a00), 1);
    }
    for (int i = 0; i < 4; ++i)
        shell(cr, rng.range(80, W - 80), rng.range(40, H - 40), rng.range(7, 10), rng.range(0, kTau),
              rgb(0xe8dcc8));
    starfish(cr, 700, 600, 16, 0.4, rgb(0xe86a3a));
    waterOverlay(cr, rgb(0x2a8a8a), rgb(0x0a3a5a), 0.15);
    addCaustics(c, 21, rgb(0xd8fff0), 0.35);
    lightShafts(cr, 22, 5, 0.09, rgb(0xd8fff0));
    vignette(cr, 0.45, rgb(0x001820));
    return c;
}

Canvas kelpForest() {
    Canvas c(W, H);
    paintFloor(c, {rgb(0x4a6a5a), rgb(0xa0b89a), 45, 0.12, rgb(0x1a8a9a), rgb(0x0a4a70), 0.4, 303});
    cairo_t* cr = c.cr();
    Rng rng(3003);
    pebbles(cr, rng, 120, rgb(0x7a8478), 4, 11);
    // Boulders with kelp holdfasts; the kelp fronds spread out over the floor from the edges.
    struct Spot {
        double x, y, a;
    };
    // The third value is the direction in which the plants grow, chosen to point into the picture:
    // about 1.6 is down from the top border, -1.6 is up from the bottom and 3.1 is left from the
    // right border.
    const Spot spots[] = {{60, 60, 0.6},    {300, 20, 1.4},   {600, 10, 1.6},    {900, 15, 1.5},
                          {1160, 30, 1.9},  {1360, 80, 2.4},  {40, 600, -0.6},   {330, 630, -1.3},
                          {640, 640, -1.6}, {960, 630, -1.7}, {1250, 620, -2.2}, {1380, 360, 3.1},
                          {20, 330, 0}};
    for (const Spot& s : spots) {
        // The rock is drawn first and both plants share its centre, so they appear to grow from
        // it. The short green blades go under the long, wide ones with gas bladders.
        rock(cr, s.x, s.y, rng.range(40, 65), rgb(0x6a706a), rng);
        weed(cr, s.x, s.y, rng.range(100, 150), s.a + rng.range(-0.4, 0.4), 3, rgb(0x3a9a48), rng, 7);
        weed(cr, s.x, s.y, rng.range(190, 260), s.a, 5, rgb(0xc0962a), rng, 15, true);
    }
    // Urchins alternate between two strips 30 to 150 pixels from the bottom and top borders, which
    // leaves the middle free.
    for (int i = 0; i < 9; ++i)
        urchin(cr, rng.range(60, W - 60), i % 2 ? rng.range(30, 150) : rng.range(H - 150, H - 30),
               rng.range(8, 12), rgb(0x5a2a7a));
    for (int i = 0; i < 4; ++i)
        anemone(cr, rng.range(100, W - 100), i % 2 ? rng.range(40, 140) : rng.range(H - 140, H - 40),
                rng.range(14, 20), rgb(0xffa040), rng);
    starfish(cr, 180, 420, 15, 1.0, rgb(0xc83a8a));
    starfish(cr, 1210, 230, 17, 0.2, rgb(0xff8a2a));
    waterOverlay(cr, rgb(0x2aa8a0), rgb(0x0a4a6a), 0.25);
    addCaustics(c, 31, rgb(0xe0ffe8), 0.35, 1.2);
    lightShafts(cr, 32, 8, 0.12, rgb(0xe8fff0));
    vignette(cr, 0.5, rgb(0x002a2a));
    return c;
}

// Walks 14 steps of len / 14, turning by up to 0.7 radians each time. The turns add up, so the
// crack may wander far from its starting angle. Depth 2 gives the main crack, a branch half as
// long and one a quarter as long.
void lavaCrack(cairo_t* cr, double x, double y, double len, double angle, Rng& rng, int depth = 2) {
    Points pts;
    double cx = x, cy = y, a = angle;
    pts.push_back({cx, cy});
    const int n = 14;
    for (int i = 0; i < n; ++i) {
        a += rng.range(-0.7, 0.7);
        cx += std::cos(a) * len / n;
        cy += std::sin(a) * len / n;
        pts.push_back({cx, cy});
    }
    // The same line is drawn three times, from a wide faint glow to a thin bright core. At depth 2
    // the widths are 15, 6 and 2.4, at depth 0 they are 5, 2 and 0.8. The reverse order would bury
    // the core.
    for (int pass = 0; pass < 3; ++pass) {
        cairo_new_path(cr);
        for (size_t i = 0; i < pts.size(); ++i)
            (i ? cairo_line_to : cairo_move_to)(cr, pts[i].first, pts[i].second);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        const double w = (depth + 1) * (pass == 0 ? 5 : pass == 1 ? 2.0 : 0.8);
        setColor(cr, pass == 0 ? rgb(0xff4a00) : pass == 1 ? rgb(0xff9a20) : rgb(0xfff0a0), pass == 0 ? 0.3 : 1.0);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    }
    if (depth > 0) {
        // Point 7 of 15. The branch leaves from there at up to 1.2 radians from the original
        // angle, not from the direction the walk has there.
        const auto& mid = pts[pts.size() / 2];
        lavaCrack(cr, mid.first, mid.second, len * 0.5, angle + rng.range(-1.2, 1.2), rng, depth - 1);
    }
}

void vent(cairo_t* cr, double cx, double cy, double r, Rng& rng) {
    rock(cr, cx, cy, r, rgb(0x2a2628), rng, 0.9);
    // The glow fades to zero alpha at the horizontal radius of its ellipse, so it blends into the
    // dark rock.
    setRadial(cr, cx, cy, 0, cx, cy, r * 0.55,
              {{0, rgb(0xfff0a0)}, {0.35, rgb(0xff7a10)}, {1, rgb(0x801000), 0.0}});
    ellipsePath(cr, cx, cy, r * 0.55, r * 0.5);
    cairo_fill(cr);
    // Rising plume of hot water seen from above: soft rings.
    for (int i = 0; i < 4; ++i) {
        // Each ring is larger and lies 6 pixels further right and 10 further up. Alpha 0.08 is
        // barely visible alone, but where all four overlap it adds up to about 28 percent.
        setColor(cr, 0xffffff, 0.08);
        ellipsePath(cr, cx + i * 6, cy - i * 10, r * (0.6 + i * 0.3), r * (0.5 + i * 0.25));
        cairo_fill(cr);
    }
}

Canvas deepAbyss() {
    Canvas c(W, H);
    paintFloor(c, {rgb(0x141420), rgb(0x3a3448), 40, 0.05, rgb(0x0a1a4a), rgb(0x04081a), 0.4, 404});
    cairo_t* cr = c.cr();
    Rng rng(4004);
    // Lava cracks in the rock floor, away from the centre.
    for (int i = 0; i < 9; ++i) {
        // Cracks start within 350 pixels of the left or right border, alternating, although their
        // length lets them reach further in.
        const double x = i % 2 ? rng.range(0, 350) : rng.range(W - 350, W);
        lavaCrack(cr, x, rng.range(0, H), rng.range(160, 280), rng.range(0, kTau), rng);
    }
    lavaCrack(cr, 500, 0, 180, 1.3, rng);
    lavaCrack(cr, 900, H, 200, -1.9, rng);
    pebbles(cr, rng, 80, rgb(0x2a2838), 4, 12);
    // Used twice: once for the vents and again for the worms around them, with the loose rocks
    // drawn in between so that they cannot cover the worms.
    const double ventSpots[][3] = {
        {110, 120, 55}, {1290, 520, 60}, {1300, 100, 45}, {120, 540, 48}, {700, 610, 40}};
    for (const auto& v : ventSpots) vent(cr, v[0], v[1], v[2], rng);
    for (int i = 0; i < 10; ++i)
        rock(cr, rng.range(0, W), i % 2 ? rng.range(0, 120) : rng.range(H - 120, H), rng.range(25, 55),
             rgb(0x2e2a36), rng);
    // Tube worms with red plumes near the vents.
    for (const auto& v : ventSpots) {
        for (int k = 0; k < 6; ++k) {
            // Worms stand 1.1 to 1.6 vent radii from the centre: 60.5 to 88 pixels for a radius of
            // 55.
            const double a = rng.range(0, kTau), d = v[2] * rng.range(1.1, 1.6);
            const double x = v[0] + std::cos(a) * d, y = v[1] + std::sin(a) * d;
            setColor(cr, 0xe8e0d0);
            ellipsePath(cr, x, y, 5, 5);
            cairo_fill(cr);
            starPath(cr, x, y, 7, 8, 3, a);
            setColor(cr, 0xff2a3a, 0.9);
            cairo_fill(cr);
        }
    }
    // Applied before the specks below, so the tint does not dull their glow. The vignette still
    // comes after them.
    waterOverlay(cr, rgb(0x0a2a6a), rgb(0x02061a), 0.15);
    // Bioluminescent specks drifting in the dark water.
    for (int i = 0; i < 160; ++i) {
        const double x = rng.range(0, W), y = rng.range(0, H), r = rng.range(1.0, 3.2);
        // Two out of three specks are cyan, the third violet. The halo is three times the speck's
        // radius, so at most 9.6 pixels.
        const Rgb col = i % 3 ? rgb(0x5af0ff) : rgb(0xa08aff);
        setRadial(cr, x, y, 0, x, y, r * 3, {{0, col, 0.9}, {0.3, col, 0.4}, {1, col, 0}});
        ellipsePath(cr, x, y, r * 3, r * 3);
        cairo_fill(cr);
    }
    addCaustics(c, 41, rgb(0x6a8aff), 0.18);
    lightShafts(cr, 42, 3, 0.05, rgb(0x8aa8ff));
    vignette(cr, 0.65, rgb(0x000008));
    return c;
}

}  // namespace

// The numbers must match the cases in drawBackground, since the generators below use both for the
// same location. Location 4 does not follow the numbered naming pattern.
std::string backgroundPath(int location) {
    switch (location) {
        case 1: return "image/Background_001.jpg";
        case 2: return "image/Background_002.jpg";
        case 3: return "image/Background_003.jpg";
        case 4: return "image/LoginBackup.jpg";
        default: return "";
    }
}

// Scenes are painted at W by H and resized afterwards, because their coordinates are absolute. An
// unknown location gives a default-constructed Canvas.
Canvas drawBackground(int location, int width, int height) {
    Canvas full;
    switch (location) {
        case 1: full = coralLagoon(); break;
        case 2: full = shipwreckCove(); break;
        case 3: full = kelpForest(); break;
        case 4: full = deepAbyss(); break;
        default: return Canvas();
    }
    // At the native size the painted canvas is returned directly, without the slight blur of
    // resampling.
    if (width == W && height == H) return full;
    Canvas out(width, height);
    cairo_t* cr = out.cr();
    // The axes are scaled separately, so a size with other proportions stretches the picture
    // instead of cropping it.
    cairo_scale(cr, double(width) / W, double(height) / H);
    cairo_set_source_surface(cr, full.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Repeats the border pixels beyond the edge. Without it the filter would mix in transparency
    // there, which a JPEG would show as a dark rim.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    return out;
}

}  // namespace assetgen

// One generator per picture so that they are drawn in parallel.
ASSETGEN_GENERATOR(background1, ctx) { ctx.jpeg(assetgen::backgroundPath(1), assetgen::drawBackground(1), 90); }
// These generators stand outside the namespace, hence the qualified names. Each call builds its
// own canvas and random generators, and the drawing code above keeps no changeable globals, so the
// pictures do not depend on the order in which they are made.
ASSETGEN_GENERATOR(background2, ctx) { ctx.jpeg(assetgen::backgroundPath(2), assetgen::drawBackground(2), 90); }
ASSETGEN_GENERATOR(background3, ctx) { ctx.jpeg(assetgen::backgroundPath(3), assetgen::drawBackground(3), 90); }
ASSETGEN_GENERATOR(background4, ctx) { ctx.jpeg(assetgen::backgroundPath(4), assetgen::drawBackground(4), 90); }
