#pragma once

// The project's own trigonometry. Results depend only on IEEE +, -, *, / in double precision
// (correctly rounded on every target), never on the platform's libm, so all devices agree.
namespace orv::det {

inline constexpr double PI = 3.14159265358979323846;
inline constexpr float DEG2RAD = static_cast<float>(PI / 180.0);
inline constexpr float RAD2DEG = static_cast<float>(180.0 / PI);

float Sin(float radians);
float Cos(float radians);
void SinCos(float radians, float& s, float& c);
// Arc tangent of y / x in radians, in (-pi, pi]; Atan2(0, 0) is 0.
float Atan2(float y, float x);
// Arc cosine in radians of a value clamped to [-1, 1].
float Acos(float x);
// Square root through the correctly rounded IEEE operation.
float Sqrt(float x);

}  // namespace orv::det
