#pragma once

// The polynomials of the project's sine and cosine on [-pi/4, pi/4], written once for a double
// and for a vector of doubles, so that a batch of turns computes the very bits of single ones.
namespace orv::det {

// Taylor polynomials; their error (< 1e-16) is far below float precision.
template <class T>
T SinPoly(T r) {
  const T r2 = r * r;
  return r * (1.0 + r2 * (-1.0 / 6 + r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 +
         r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800.0 + r2 * (-1.0 / 1307674368000.0))))))));
}
template <class T>
T CosPoly(T r) {
  const T r2 = r * r;
  return 1.0 + r2 * (-0.5 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 + r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 +
         r2 * (1.0 / 479001600.0 + r2 * (-1.0 / 87178291200.0)))))));
}

// Below this magnitude x (2/pi) rounds to 0, so the argument needs no reduction: x itself is r.
inline constexpr double NO_REDUCTION_BELOW = 0.7;

}  // namespace orv::det
