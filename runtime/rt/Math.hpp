// Small value types shared by the runtime and the screens: 2D/3D vectors and an RGBA colour.
// Plain aggregates with value semantics; nothing here allocates or owns anything.
#pragma once

#include <cmath>

namespace rt {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    constexpr explicit Vec3(Vec2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }

    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Component-wise product (scales).
constexpr Vec3 scaled(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// Colour with float channels in 0..1, alpha last.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // From 8-bit channels, e.g. Color::rgba8(255, 200, 0).
    static constexpr Color rgba8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr bool operator==(const Color&) const = default;
};

constexpr float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

// Interpolation that lands exactly on the ends: k == 0 gives a, k == 1 gives b (a + (b - a) * 1
// is not always b in floating point, and tweens promise their exact end value).
constexpr float lerpUnclamped(float a, float b, float k) {
    if (k == 0.0f)
        return a;
    if (k == 1.0f)
        return b;
    return a + (b - a) * k;
}
constexpr float lerp(float a, float b, float k) {
    return lerpUnclamped(a, b, clamp01(k));
}
constexpr Vec2 lerpUnclamped(Vec2 a, Vec2 b, float k) {
    return {lerpUnclamped(a.x, b.x, k), lerpUnclamped(a.y, b.y, k)};
}
constexpr Vec3 lerpUnclamped(Vec3 a, Vec3 b, float k) {
    return {lerpUnclamped(a.x, b.x, k), lerpUnclamped(a.y, b.y, k), lerpUnclamped(a.z, b.z, k)};
}
constexpr Color lerpUnclamped(Color a, Color b, float k) {
    return {lerpUnclamped(a.r, b.r, k), lerpUnclamped(a.g, b.g, k), lerpUnclamped(a.b, b.b, k),
            lerpUnclamped(a.a, b.a, k)};
}

inline bool approximately(float a, float b, float eps = 1e-5f) {
    return std::fabs(a - b) <= eps;
}

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;

// Rotates a point about the screen (z) axis by the given angle in degrees, counter-clockwise.
inline Vec2 rotateDegrees(Vec2 v, float degrees) {
    if (degrees == 0.0f)
        return v;
    const float c = std::cos(degrees * kDegToRad);
    const float s = std::sin(degrees * kDegToRad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace rt
