/*
 * Holds small copyable values without heap data or ownership, so they can be passed and stored
 * freely. Vectors, sizes and rectangles start at zero, colours start as opaque white and a
 * transform starts as the identity. Rectangles keep an origin and a size and derive their far
 * edges on each call. Transforms map points and boxes built from these types, and byte colours
 * convert to float colours by explicit construction.
 */
#pragma once
// Basic value types of the engine: points, sizes, rectangles, colours and 2D affine transforms.
#include <cmath>
#include <cstdint>
#include <algorithm>

namespace engine {

struct Vec2 {
    float x = 0.f, y = 0.f;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    // Compares floats exactly, so two results that differ by rounding are unequal.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // A zero vector gives a zero vector, which avoids the NaN of 0 / 0; callers that need a unit
    // length must handle that case.
    Vec2 getNormalized() const { float l = length(); return l > 0 ? Vec2{x / l, y / l} : Vec2{}; }
    /// Angle of the vector in radians, counter-clockwise from the x axis.
    float getAngle() const { return std::atan2(y, x); }
    // Constants of the struct's own type can only be declared here, as the type is incomplete
    // until the closing brace; Types.cpp defines them.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
};
// Lets the scalar stand on the left, which the member operator cannot offer.
inline constexpr Vec2 operator*(float s, const Vec2& v) { return {v.x * s, v.y * s}; }
using Point = Vec2;

struct Size {
    float width = 0.f, height = 0.f;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    static const Size ZERO;
};

// Sizes are not normalised: with a negative width getMaxX() is less than getMinX(), and the tests
// below expect sizes of zero or more.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    float getMinX() const { return origin.x; }
    float getMaxX() const { return origin.x + size.width; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMinY() const { return origin.y; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    /// Edges count as inside. A rectangle of zero width or height holds no point.
    bool containsPoint(const Vec2& p) const {
        // Needed because the inclusive comparisons below would accept points lying on a rectangle
        // that has collapsed to a line or a point.
        if (size.width <= 0.f || size.height <= 0.f) return false;
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        // True unless one rectangle lies strictly beyond the other on some axis. Touching edges
        // therefore count: {0, 0, 10, 10} and {10, 0, 5, 5} intersect. A rectangle of zero size
        // can intersect too, although it contains no point.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    bool intersectsCircle(const Vec2& center, float radius) const {
        // Clamping the centre finds the nearest point of the rectangle, and a centre inside is its
        // own nearest point. For {0, 0, 10, 10}, centre (13, 14) and radius 5 that point is (10,
        // 10), and 9 + 16 <= 25 is a touch. std::clamp requires min <= max, so the size must not
        // be negative.
        float cx = std::clamp(center.x, getMinX(), getMaxX());
        float cy = std::clamp(center.y, getMinY(), getMaxY());
        float dx = center.x - cx, dy = center.y - cy;
        return dx * dx + dy * dy <= radius * radius;
    }
    Rect unionWithRect(const Rect& r) const {
        // An empty rectangle still takes part with its origin: Rect::ZERO joined with {10, 10, 5,
        // 5} gives {0, 0, 15, 15}. Start a running union from the first real box, not from ZERO.
        float x0 = std::min(getMinX(), r.getMinX()), y0 = std::min(getMinY(), r.getMinY());
        float x1 = std::max(getMaxX(), r.getMaxX()), y1 = std::max(getMaxY(), r.getMaxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    static const Rect ZERO;
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY;
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    static const Color4B WHITE, BLACK, TRANSPARENT;
};

struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Maps 0..255 to 0..1, so 255 becomes exactly 1. Being explicit, it keeps byte and float
    // colours from mixing unnoticed.
    constexpr explicit Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
    // The alpha is already on the 0..1 scale and is not divided by 255.
    constexpr explicit Color4F(const Color3B& c, float a_ = 1.f) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(a_) {}
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    static const Color4F WHITE, BLACK, TRANSPARENT;
};

/// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    // (a, b) is where the x axis goes, (c, d) where the y axis goes, and (tx, ty) where the origin
    // goes.
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;
    constexpr AffineTransform() = default;
    constexpr AffineTransform(float a_, float b_, float c_, float d_, float tx_, float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}
    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// Box of the transformed rectangle (axis aligned).
    Rect apply(const Rect& r) const;
    /// this applied after `first`: result(p) = this(first(p)).
    AffineTransform concat(const AffineTransform& first) const;
    AffineTransform inverted() const;
    AffineTransform translated(float x, float y) const;
    // An exact test: a transform that returns to the identity through rounded arithmetic may still
    // answer false.
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    static const AffineTransform IDENTITY;
};

// The factor is pi / 180, so 180 degrees gives about 3.14159.
inline float degreesToRadians(float deg) { return deg * 0.017453292519943295f; }
inline float radiansToDegrees(float rad) { return rad * 57.29577951308232f; }

}  // namespace engine
