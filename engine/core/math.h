/*
 * Plain value types for geometry and colour, passed by value and free of shared state. Vectors
 * carry the arithmetic, and Affine2 builds on them to place points: Trs makes a transform, the
 * product chains two of them, and Inverse leads back.
 */
#pragma once
// Small value types shared by the whole engine: vectors, colours and a 2D affine transform.

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0;
  float y = 0;

  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
  friend Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
  Vec2& operator+=(Vec2 b) { return *this = *this + b; }
  Vec2& operator-=(Vec2 b) { return *this = *this - b; }
  friend bool operator==(Vec2, Vec2) = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

inline float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
// Positive when b lies counter-clockwise of a with y up: (1, 0) and (0, 1) give 1, swapped they
// give -1, and parallel vectors give 0.
inline float Cross(Vec2 a, Vec2 b) {
  return a.x * b.y - a.y * b.x;
}
inline float Distance(Vec2 a, Vec2 b) {
  return (a - b).Length();
}

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;

  Vec3() = default;
  Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  Vec2 xy() const { return {x, y}; }
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3, Vec3) = default;
};

// 8-bit colour as designers write it ("#F7C81C").
struct Color32 {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;
  friend bool operator==(Color32, Color32) = default;
};

// Linear 0..1 colour used by renderers and fades.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  friend bool operator==(Color, Color) = default;
  static Color From(Color32 c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
};

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

// Angle in degrees folded into 0..360, the way rotations are read back.
inline float NormalizeDegrees(float degrees) {
  // fmod keeps the sign of its input, so -450 gives -90 here and the next step lifts it to 270.
  float folded = std::fmod(degrees, 360.f);
  if (folded < 0) folded += 360.f;
  // A tiny negative such as -0.000001 plus 360 rounds to exactly 360 in a float; this brings it
  // back to 0, so the result stays below 360.
  if (folded >= 360.f) folded -= 360.f;
  return folded;
}

// Column-major 2x3 affine transform: p' = M * p + t.
struct Affine2 {
  float a = 1, b = 0;  // first column
  float c = 0, d = 1;  // second column
  float tx = 0, ty = 0;

  // Scales first, then rotates counter-clockwise, then moves. With translation (10, 0), 90 degrees
  // and scale (2, 1), the point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
  static Affine2 Trs(Vec2 translation, float degrees, Vec2 scale) {
    const float s = std::sin(degrees * kDegToRad);
    const float co = std::cos(degrees * kDegToRad);
    return {co * scale.x, s * scale.x, -s * scale.y, co * scale.y, translation.x, translation.y};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out the translation, for directions and offsets that have no position.
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // The product applies n first and m second, so a parent's transform goes on the left of its
  // child's.
  friend Affine2 operator*(const Affine2& m, const Affine2& n) {
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
            m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
  }
  Affine2 Inverse() const {
    const float det = a * d - b * c;
    // A scale of 0 on an axis has no inverse; the factor 0 then yields a transform that sends
    // every finite point to the origin instead of dividing by zero.
    const float inv = det != 0 ? 1.f / det : 0.f;
    Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }
};

}  // namespace engine
