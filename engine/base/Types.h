/*
 * Small value types that are copied freely and own nothing. Rect is built from Vec2 and Size, and
 * AffineTransform maps both points and rectangles. Colours come as bytes (0 to 255) or as floats,
 * with a conversion from bytes to floats. Equality throughout is exact, with no tolerance for
 * rounding.
 */
#pragma once
// Geometry and colour types. Design units, y up, angles in degrees clockwise unless named otherwise.
#include <cmath>
#include <cstdint>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
// The design resolution (design units) until the application sets its own on the view.
constexpr int kDefaultDesignWidth = 1136, kDefaultDesignHeight = 640;
// Changes the unit only, not the direction. An angle in clockwise degrees must also be negated
// before it goes to Vec2::rotated, which turns counter-clockwise.
inline float degToRad(float d) { return d * kPi / 180.0f; }
inline float radToDeg(float r) { return r * 180.0f / kPi; }

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Values that differ only by rounding compare as different, so the result of a calculation may
    // not equal the constant it should reach.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing; the limit must be squared too. For (3, 4) this is
    // 25, where length gives 5.
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector, negative when clockwise, 0 when the
    // two are parallel: (1, 0) with (0, 1) gives 1.
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // A zero vector has no direction and comes back as zero, which avoids a division by 0.
    Vec2 normalized() const {
        float l = length();
        return l > 0 ? Vec2(x / l, y / l) : Vec2();
    }
    // Angle of the vector in radians, counter-clockwise from +x.
    float angle() const { return std::atan2(y, x); }
    // Rotates counter-clockwise by `radians` about the origin.
    Vec2 rotated(float radians) const {
        // With y up, a quarter turn (kPi / 2) takes (1, 0) to about (0, 1).
        float c = std::cos(radians), s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // t is not clamped: between x = 0 and x = 10, a t of 1.5 gives 15.
    static Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }
    static const Vec2 ZERO;
};
// Defined after the struct because Vec2 is still incomplete inside its own body; inline lets many
// sources include the header without duplicate definitions. The other constants below follow the
// same pattern.
inline constexpr Vec2 Vec2::ZERO{0, 0};
inline constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    static const Size ZERO;
};
inline constexpr Size Size::ZERO{0, 0};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    // Edges count as inside.
    constexpr bool containsPoint(const Vec2& p) const {
        // Relies on a size that is not negative; with a negative width the minimum exceeds the
        // maximum and no point matches.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Tests for a gap on either axis and negates it. Touching edges therefore count as meeting: x
    // ranges 0 to 10 and 10 to 20 intersect.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const {
        // An empty rectangle still counts as a point: joining (0, 0, 0, 0) with (10, 10, 5, 5)
        // gives (0, 0, 15, 15), so ZERO is no neutral start for a running union.
        float x0 = std::fmin(getMinX(), r.getMinX()), y0 = std::fmin(getMinY(), r.getMinY());
        float x1 = std::fmax(getMaxX(), r.getMaxX()), y1 = std::fmax(getMaxY(), r.getMaxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    static const Rect ZERO;
};
inline constexpr Rect Rect::ZERO{0, 0, 0, 0};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY;
};
inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(Color3B c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2. Being explicit, it keeps a byte colour from
    // turning into a float one unnoticed.
    constexpr explicit Color4F(Color4B c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    constexpr AffineTransform() = default;
    constexpr AffineTransform(float a_, float b_, float c_, float d_, float tx_, float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}
    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The transform that applies `this` first, then `outer`.
    constexpr AffineTransform then(const AffineTransform& o) const {
        // Order matters. Scaling by 2 and then moving by 10 takes x = 3 to 16; moving first and
        // then scaling takes it to 26.
        return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
                c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
    }
    AffineTransform inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0 on one axis, cannot be undone;
        // the identity is returned in its place.
        if (det == 0) return {};
        float inv = 1.0f / det;
        // The offset is undone in the inverted axes. For a scale of 2 with tx = 10, det is 4, the
        // new a is 0.5 and the new tx is -5, so 16 goes back to 3.
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
    Rect applyRect(const Rect& r) const {
        // All four corners are needed because a rotation can make any of them the extreme one. The
        // result is the upright box around the mapped shape: a quarter turn counter-clockwise
        // takes (0, 0, 4, 2) to (-2, 0, 2, 4).
        Vec2 p0 = apply({r.getMinX(), r.getMinY()}), p1 = apply({r.getMaxX(), r.getMinY()});
        Vec2 p2 = apply({r.getMinX(), r.getMaxY()}), p3 = apply({r.getMaxX(), r.getMaxY()});
        float x0 = std::fmin(std::fmin(p0.x, p1.x), std::fmin(p2.x, p3.x));
        float x1 = std::fmax(std::fmax(p0.x, p1.x), std::fmax(p2.x, p3.x));
        float y0 = std::fmin(std::fmin(p0.y, p1.y), std::fmin(p2.y, p3.y));
        float y1 = std::fmax(std::fmax(p0.y, p1.y), std::fmax(p2.y, p3.y));
        return {x0, y0, x1 - x0, y1 - y0};
    }
    static const AffineTransform IDENTITY;
};
inline constexpr AffineTransform AffineTransform::IDENTITY{};

}  // namespace eng
