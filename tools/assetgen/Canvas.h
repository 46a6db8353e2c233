#pragma once
// A drawing surface for the asset generator: a premultiplied ARGB32 Cairo image surface with helpers
// for the shapes and fills the art uses over and over.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

class Canvas {
public:
    Canvas() = default;
    // A transparent surface of w x h pixels.
    Canvas(int width, int height);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool valid() const { return surface_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }

    // Straight-alpha RGBA8888, top row first (what PNG and JPEG want).
    std::vector<uint8_t> rgba() const;
    // Premultiplied RGBA8888, top row first (what the .pvr.ccz texture carries).
    std::vector<uint8_t> rgbaPremultiplied() const;
    // Pixel at (x, y) as straight-alpha 0xAARRGGBB; 0 outside the surface.
    uint32_t pixel(int x, int y) const;

private:
    void release();
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// Colours are 0xRRGGBB; alpha 0..1.
struct Rgb {
    double r, g, b;
};
Rgb rgb(uint32_t hex);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighten(Rgb c, double amount);  // toward white by amount 0..1
Rgb darken(Rgb c, double amount);   // toward black by amount 0..1

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void setColor(cairo_t* cr, uint32_t hex, double alpha = 1.0);

// Paths (they only build the path; fill or stroke after).
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
// A star with n points, outer radius r1, inner radius r2, first point straight up (-y).
void starPath(cairo_t* cr, double cx, double cy, int points, double r1, double r2, double rotation = 0);

// Gradient sources; the caller fills with them. Stops are (offset, colour, alpha).
struct Stop {
    double offset;
    Rgb color;
    double alpha = 1.0;
};
void setLinear(cairo_t* cr, double x0, double y0, double x1, double y1, const std::vector<Stop>& stops);
void setRadial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1,
               const std::vector<Stop>& stops);

// Fills the current path with the current source, then strokes it with an outline of the given colour.
void fillAndOutline(cairo_t* cr, Rgb outline, double lineWidth, double alpha = 1.0);

enum class Align { Left, Center, Right };
// Draws text in the house sans-serif with its baseline centred vertically on y (a label sits where you
// put it). Optional outline (outlineWidth > 0) drawn under the fill.
void drawText(cairo_t* cr, const std::string& text, double x, double y, double size, Rgb fill,
              Align align = Align::Center, bool bold = true, double outlineWidth = 0, Rgb outline = {0, 0, 0});
// Width of text at the given size in the house font.
double textWidth(cairo_t* cr, const std::string& text, double size, bool bold = true);

// Deterministic random numbers for procedural art (never the game's lrand48 stream).
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t next();
    double uniform();                    // [0, 1)
    double range(double lo, double hi);  // [lo, hi)
    int intRange(int lo, int hi);        // [lo, hi]
private:
    uint64_t state_;
};

}  // namespace assetgen

namespace assetgen {

// A copy of src in which every pixel row y is shifted right by dx(y) pixels (bilinear in x); used to bend a
// straight-drawn creature into a swimming pose. The result has the size of src.
Canvas shiftRows(const Canvas& src, const std::vector<double>& dxPerRow);
// A copy of src in which every pixel column x is shifted down by dy[x] pixels.
Canvas shiftColumns(const Canvas& src, const std::vector<double>& dyPerColumn);

// Smooth closed outline through points (Catmull-Rom turned into Bezier curves).
void smoothClosedPath(cairo_t* cr, const std::vector<std::pair<double, double>>& points);
// Smooth open curve through points.
void smoothOpenPath(cairo_t* cr, const std::vector<std::pair<double, double>>& points, bool moveToFirst = true);

}  // namespace assetgen

namespace assetgen {
// A copy of src with `margin` transparent pixels added on every side.
Canvas padded(const Canvas& src, int margin);
}  // namespace assetgen
