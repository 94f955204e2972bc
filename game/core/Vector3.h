/*
 * Provides small value types for positions and directions, with componentwise arithmetic and named
 * unit axes. The binary operators return new vectors, while the compound assignments change the
 * vector they are called on.
 */
#pragma once
#include <cmath>

namespace orv {

// 3-component float vector in metres (y up, table long axis z). Arithmetic is plain IEEE float:
// only +, -, *, / and sqrt, so every build computes the same bits.
struct Vector3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // A zero s gives infinities or NaN, so Normalize tests the length before it divides.
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  // The factor is a copy, so v *= v.x scales all three components by the old x.
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  // Exact comparison: 0 equals -0 and NaN equals nothing; ApproxEqual is the one with a tolerance.
  constexpr bool operator==(const Vector3&) const = default;

  // Saves the square root; compare it with a squared limit, such as 1e-10 for a length of 1e-5.
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }

  static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
};

constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

// Compares exactly, like Vector3, but has no arithmetic of its own.
struct Vector2 {
  float x = 0.0f, y = 0.0f;
  constexpr bool operator==(const Vector2&) const = default;
};

}  // namespace orv
