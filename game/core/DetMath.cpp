#include "game/core/DetMath.h"

#include "game/core/DetPoly.h"

#include <cmath>

namespace orv::det {
namespace {

// Cody-Waite split of pi/2 so that x - k*pi/2 keeps its precision for the arguments the game uses.
constexpr double PIO2_HI = 1.57079632673412561417e+00;
constexpr double PIO2_LO = 6.07710050650619224932e-11;
constexpr double TWO_OVER_PI = 6.36619772367581382433e-01;

// Nearest integer without libm: the argument range of the game is far inside +-2^51.
double RoundToInt(double v) { return v >= 0.0 ? static_cast<double>(static_cast<long long>(v + 0.5))
                                              : -static_cast<double>(static_cast<long long>(-v + 0.5)); }

void SinCosD(double x, double& s, double& c) {
  const double k = RoundToInt(x * TWO_OVER_PI);
  const double r = (x - k * PIO2_HI) - k * PIO2_LO;
  const double sr = SinPoly(r), cr = CosPoly(r);
  const long long q = static_cast<long long>(k) & 3;
  switch (q) {
    case 0: s = sr; c = cr; break;
    case 1: s = cr; c = -sr; break;
    case 2: s = -sr; c = -cr; break;
    default: s = -cr; c = sr; break;
  }
}

// atan on [0, 1] by argument halving and a Taylor series: atan(x) = 2 atan(x / (1 + sqrt(1 + x^2))).
double AtanUnit(double x) {
  double t = x;
  int halvings = 0;
  while (t > 0.1 && halvings < 4) {
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    ++halvings;
  }
  const double t2 = t * t;
  double sum = 0.0;
  for (int n = 21; n >= 1; n -= 2) sum = 1.0 / n - t2 * sum;  // Horner form of t - t^3/3 + ...
  double result = t * sum;
  for (int i = 0; i < halvings; ++i) result *= 2.0;
  return result;
}

double AtanD(double x) {
  if (x < 0.0) return -AtanD(-x);
  if (x > 1.0) return PI / 2 - AtanUnit(1.0 / x);
  return AtanUnit(x);
}

}  // namespace

void SinCos(float radians, float& s, float& c) {
  double sd = 0.0, cd = 1.0;
  SinCosD(static_cast<double>(radians), sd, cd);
  s = static_cast<float>(sd);
  c = static_cast<float>(cd);
}
float Sin(float radians) { float s, c; SinCos(radians, s, c); return s; }
float Cos(float radians) { float s, c; SinCos(radians, s, c); return c; }

float Atan2(float y, float x) {
  const double yd = y, xd = x;
  if (xd == 0.0) {
    if (yd > 0.0) return static_cast<float>(PI / 2);
    if (yd < 0.0) return static_cast<float>(-PI / 2);
    return 0.0f;
  }
  const double a = AtanD(yd / xd);
  if (xd > 0.0) return static_cast<float>(a);
  return static_cast<float>(yd >= 0.0 ? a + PI : a - PI);
}

float Acos(float x) {
  double xd = x < -1.0f ? -1.0 : (x > 1.0f ? 1.0 : static_cast<double>(x));
  // acos(x) = pi/2 - atan(x / sqrt(1 - x^2)), with the ends handled exactly.
  if (xd == 1.0) return 0.0f;
  if (xd == -1.0) return static_cast<float>(PI);
  return static_cast<float>(PI / 2 - AtanD(xd / std::sqrt(1.0 - xd * xd)));
}

float Sqrt(float x) { return std::sqrt(x); }

}  // namespace orv::det
