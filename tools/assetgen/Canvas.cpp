/*
 * Wraps a Cairo ARGB32 surface and its drawing context in an owning Canvas, and adds free
 * functions that draw on a bare cairo_t. Path builders only append to the current path, and colour
 * and gradient setters only choose the source, so nothing shows until a fill or stroke follows.
 * Text measuring and drawing share one mutex and one font setup, so that measured and drawn widths
 * agree. The warp functions bypass Cairo and work on pixel memory, which is why they flush before
 * reading and mark the result dirty after writing.
 */
#include "assetgen/Canvas.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace assetgen {

// A size of zero or less, or a surface Cairo cannot create, ends as a 0×0 canvas, so loops over
// its width and height do nothing.
Canvas::Canvas(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) {
        width_ = height_ = 0;
        return;
    }
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through an error surface rather than a null pointer, so the status has
    // to be asked for.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        width_ = height_ = 0;
        return;
    }
    cr_ = cairo_create(surface_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() { release(); }

// The source is left with null handles and a 0×0 size, so its destructor frees nothing and the
// surface keeps a single owner.
Canvas::Canvas(Canvas&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    // On self-assignment, release() would destroy the very handles about to be taken over.
    if (this != &other) {
        release();
        surface_ = std::exchange(other.surface_, nullptr);
        cr_ = std::exchange(other.cr_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

// Nulling the handles makes a repeated call harmless. The size is left as it was, so a caller that
// keeps the object alive must set it too, as move assignment does.
void Canvas::release() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
    cr_ = nullptr;
    surface_ = nullptr;
}

namespace {
// Copies the surface into tightly packed R, G, B, A bytes, dropping any row padding. Straight =
// true divides the colour by alpha again, while false keeps Cairo's premultiplied values.
template <bool Straight>
std::vector<uint8_t> readPixels(cairo_surface_t* surface, int width, int height) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    if (!surface) return out;
    // Drawing that is still pending must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // ARGB32 pixels are native-endian 32-bit words with alpha in the top byte, so shifting
        // gives the right channels on any byte order. Rows are stride bytes apart, which may be
        // more than width * 4.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint8_t* dst = out.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            uint32_t a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Alpha 0 would divide by zero and 255 changes nothing. Adding a / 2 rounds to
            // nearest: r = 64 at a = 128 gives (16320 + 64) / 128 = 128.
            if (Straight && a != 0 && a != 255) {
                r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
                g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
                b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
            }
            dst[x * 4 + 0] = static_cast<uint8_t>(r);
            dst[x * 4 + 1] = static_cast<uint8_t>(g);
            dst[x * 4 + 2] = static_cast<uint8_t>(b);
            dst[x * 4 + 3] = static_cast<uint8_t>(a);
        }
    }
    return out;
}
}  // namespace

std::vector<uint8_t> Canvas::rgba() const { return readPixels<true>(surface_, width_, height_); }
std::vector<uint8_t> Canvas::rgbaPremultiplied() const { return readPixels<false>(surface_, width_, height_); }

// Returns one pixel as straight 0xAARRGGBB. A result of 0 stands for outside the canvas, an empty
// canvas or a fully transparent pixel alike.
uint32_t Canvas::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    cairo_surface_flush(surface_);
    const uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
    uint32_t a = p >> 24;
    if (a == 0) return 0;
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((p >> 16) & 0xff) << 16) | (un((p >> 8) & 0xff) << 8) | un(p & 0xff);
}

// Takes 0xRRGGBB and ignores the top byte: 0xFF8000 becomes about (1.0, 0.502, 0.0).
Rgb rgb(uint32_t hex) { return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0}; }
// t = 0 gives a and t = 1 gives b; t is not clamped, so values beyond that range extrapolate.
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb lighten(Rgb c, double amount) { return mix(c, {1, 1, 1}, amount); }
Rgb darken(Rgb c, double amount) { return mix(c, {0, 0, 0}, amount); }

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }
void setColor(cairo_t* cr, uint32_t hex, double alpha) { setColor(cr, rgb(hex), alpha); }

// Draws a unit circle in a scaled coordinate system. The restore comes before any stroke, so line
// width is not stretched, and the path survives because Cairo does not save it with the state. A
// zero radius would make the matrix non-invertible and put the context into an error state.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // Corners may not overlap, so the radius is capped at half the shorter side: 40 × 10 with
    // radius 8 uses 5. The straight edges come from cairo_arc, which joins each arc to the
    // previous point.
    radius = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, int points, double r1, double r2, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Vertices alternate between r1 and r2 at steps of π / points, so 5 points give 10
        // vertices 36° apart. Subtracting π / 2 puts the first tip straight up, as y grows
        // downwards.
        const double a = rotation - M_PI / 2 + i * M_PI / points;
        const double r = (i % 2 == 0) ? r1 : r2;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

namespace {
void applyStops(cairo_pattern_t* p, const std::vector<Stop>& stops) {
    for (const Stop& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.offset, s.color.r, s.color.g, s.color.b, s.alpha);
}
}  // namespace

void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, const std::vector<Stop>& stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    applyStops(p, stops);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so this gives up only the local one.
    cairo_pattern_destroy(p);
}

void setRadial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
               const std::vector<Stop>& stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1);
    applyStops(p, stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// Expects a finished path and the fill source already set. The stroke is centred on the edge and
// covers the rim of the fill. Afterwards the path is gone, and the outline colour, line width and
// join stay set on cr.
void fillAndOutline(cairo_t* cr, Rgb outline, double lineWidth, double alpha) {
    cairo_fill_preserve(cr);
    setColor(cr, outline, alpha);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

namespace {
// Font selection goes through fontconfig, which is not safe to enter from several threads at once.
std::mutex& fontMutex() {
    static std::mutex m;
    return m;
}
// Cairo and fontconfig keep font caches for the life of the process; hand them back at exit so that leak
// checkers see a clean run. Created on first font use, so it is destroyed before anything older.
struct FontCachesRelease {
    ~FontCachesRelease() {
        // Cairo's caches go first because they can hold fontconfig objects, which FcFini then
        // tears down.
        cairo_debug_reset_static_data();
        FcFini();
    }
};

// Call only with fontMutex() held, and between cairo_save and cairo_restore if the caller's font
// must survive.
void selectFont(cairo_t* cr, double size, bool bold) {
    static FontCachesRelease release;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}
}  // namespace

double textWidth(cairo_t* cr, const std::string& text, double size, bool bold) {
    std::lock_guard<std::mutex> lock(fontMutex());
    cairo_save(cr);
    selectFont(cr, size, bold);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_restore(cr);
    // The advance, not the inked width, so side bearings and trailing spaces count. drawText
    // aligns by the same measure.
    return ext.x_advance;
}

// x is the left edge, centre or right edge of the text depending on align, and y is the vertical
// middle of the line.
void drawText(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb fill, Align align,
              bool bold, double outlineWidth, Rgb outline) {
    std::lock_guard<std::mutex> lock(fontMutex());
    cairo_save(cr);
    selectFont(cr, size, bold);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_font_extents_t fext;
    cairo_font_extents(cr, &fext);
    double left = x;
    if (align == Align::Center) left = x - ext.x_advance / 2;
    if (align == Align::Right) left = x - ext.x_advance;
    // Uses the font's metrics rather than this string's, so texts with different letters share a
    // baseline. With ascent 15, descent 5 and y = 100 the baseline is 105, and the line spans 90
    // to 110.
    const double baseline = y + (fext.ascent - fext.descent) / 2;
    cairo_move_to(cr, left, baseline);
    cairo_text_path(cr, text.c_str());
    if (outlineWidth > 0) {
        setColor(cr, outline);
        // Half of a stroke falls inside the glyphs and is covered by the fill drawn afterwards, so
        // the doubled width leaves outlineWidth visible outside.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// state_ must not be zero, since these steps would then yield zero for ever. The upper 32 bits of
// the product are returned.
uint32_t Rng::next() {
    // xorshift64*: small, fast and the same on every machine.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}
// Dividing by 2^32 keeps the result in [0, 1), never reaching 1.
double Rng::uniform() { return next() / 4294967296.0; }
double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
// Both ends are included: lo = 2, hi = 5 adds a remainder of 0 to 3. hi must not be below lo, as
// hi = lo - 1 would mean a modulo by zero.
int Rng::intRange(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }

}  // namespace assetgen

namespace assetgen {

namespace {
// Pixels as premultiplied 0xAARRGGBB words, so interpolation mixes colour and coverage correctly.
uint32_t lerpPixel(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double ca = (a >> shift) & 0xff, cb = (b >> shift) & 0xff;
        // With t in 0 to 1 each rounded channel stays within its byte, so none spills into its
        // neighbour.
        out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}
}  // namespace

// Moves row y to the right by dxPerRow[y] pixels, fractions included. Rows beyond the end of the
// list stay put, pixels pushed past an edge are lost, and the gap becomes transparent.
Canvas shiftRows(const Canvas& src, const std::vector<double>& dxPerRow) {
    Canvas out(src.width(), src.height());
    if (!src.valid()) return out;
    cairo_surface_flush(src.surface());
    const uint8_t* in = cairo_image_surface_get_data(src.surface());
    uint8_t* dst = cairo_image_surface_get_data(out.surface());
    const int stride = cairo_image_surface_get_stride(src.surface());
    const int w = src.width();
    for (int y = 0; y < src.height(); ++y) {
        const double dx = y < static_cast<int>(dxPerRow.size()) ? dxPerRow[y] : 0.0;
        const uint32_t* row = reinterpret_cast<const uint32_t*>(in + static_cast<size_t>(y) * stride);
        uint32_t* orow = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            // Works backwards from each target pixel so that no holes appear. For x = 4 and dx =
            // 1.25, sx is 2.75, which blends 25% of pixel 2 with 75% of pixel 3. floor, unlike a
            // plain cast, keeps f in [0, 1) for negative sx.
            const double sx = x - dx;
            const int x0 = static_cast<int>(std::floor(sx));
            const double f = sx - x0;
            const uint32_t p0 = (x0 >= 0 && x0 < w) ? row[x0] : 0;
            const uint32_t p1 = (x0 + 1 >= 0 && x0 + 1 < w) ? row[x0 + 1] : 0;
            orow[x] = lerpPixel(p0, p1, f);
        }
    }
    // Tells Cairo that the pixels changed without its knowledge, so it does not use stale copies.
    cairo_surface_mark_dirty(out.surface());
    return out;
}

// The vertical counterpart of shiftRows: a positive dyPerColumn[x] moves column x down.
Canvas shiftColumns(const Canvas& src, const std::vector<double>& dyPerColumn) {
    Canvas out(src.width(), src.height());
    if (!src.valid()) return out;
    cairo_surface_flush(src.surface());
    const uint8_t* in = cairo_image_surface_get_data(src.surface());
    uint8_t* dst = cairo_image_surface_get_data(out.surface());
    const int stride = cairo_image_surface_get_stride(src.surface());
    const int h = src.height();
    auto at = [&](int x, int y) -> uint32_t {
        // Only y needs a check, because x comes straight from the loop over the width.
        if (y < 0 || y >= h) return 0;
        return reinterpret_cast<const uint32_t*>(in + static_cast<size_t>(y) * stride)[x];
    };
    for (int x = 0; x < src.width(); ++x) {
        const double dy = x < static_cast<int>(dyPerColumn.size()) ? dyPerColumn[x] : 0.0;
        for (int y = 0; y < h; ++y) {
            const double sy = y - dy;
            const int y0 = static_cast<int>(std::floor(sy));
            reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * stride)[x] =
                lerpPixel(at(x, y0), at(x, y0 + 1), sy - y0);
        }
    }
    cairo_surface_mark_dirty(out.surface());
    return out;
}

// Turns a Catmull-Rom spline through the points into Bézier segments, so the curve passes through
// each of them. With moveToFirst false it continues the current subpath with a straight line to
// the first point.
void smoothOpenPath(cairo_t* cr, const std::vector<std::pair<double, double>>& p, bool moveToFirst) {
    if (p.empty()) return;
    if (moveToFirst)
        cairo_move_to(cr, p[0].first, p[0].second);
    else
        cairo_line_to(cr, p[0].first, p[0].second);
    const size_t n = p.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // The end points stand in for their missing neighbours. For (0,0), (6,0), (12,6) the first
        // segment gets the control points (1,0) and (4,-1).
        const auto& p0 = p[i ? i - 1 : 0];
        const auto& p1 = p[i];
        const auto& p2 = p[i + 1];
        const auto& p3 = p[i + 2 < n ? i + 2 : n - 1];
        cairo_curve_to(cr, p1.first + (p2.first - p0.first) / 6, p1.second + (p2.second - p0.second) / 6,
                       p2.first - (p3.first - p1.first) / 6, p2.second - (p3.second - p1.second) / 6, p2.first,
                       p2.second);
    }
}

// Same spline as smoothOpenPath, but the neighbours wrap around, so the last segment leads back to
// p[0] without a corner. Fewer than three points add nothing to the path.
void smoothClosedPath(cairo_t* cr, const std::vector<std::pair<double, double>>& p) {
    const size_t n = p.size();
    if (n < 3) return;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, p[0].first, p[0].second);
    for (size_t i = 0; i < n; ++i) {
        // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i =
        // 0.
        const auto& p0 = p[(i + n - 1) % n];
        const auto& p1 = p[i];
        const auto& p2 = p[(i + 1) % n];
        const auto& p3 = p[(i + 2) % n];
        cairo_curve_to(cr, p1.first + (p2.first - p0.first) / 6, p1.second + (p2.second - p0.second) / 6,
                       p2.first - (p3.first - p1.first) / 6, p2.second - (p3.second - p1.second) / 6, p2.first,
                       p2.second);
    }
    cairo_close_path(cr);
}

}  // namespace assetgen

namespace assetgen {
// Copies src into the middle of a larger canvas with a transparent border, which can give
// shiftRows and shiftColumns room to move pixels without losing them. An empty src yields just the
// blank margins.
Canvas padded(const Canvas& src, int margin) {
    Canvas out(src.width() + 2 * margin, src.height() + 2 * margin);
    if (!src.valid() || !out.valid()) return out;
    cairo_set_source_surface(out.cr(), src.surface(), margin, margin);
    cairo_paint(out.cr());
    return out;
}
}  // namespace assetgen
