// The strip test is exact because:
// - The exact test accepts only if the other ball's predicted centre lies less than
//   S = sqrt(4 r^2 + 2e-5) off the line of travel, while that centre is within 3.8 m: the
//   rounding of its cosine and sine costs at most 21 ulp of sin^2, that is 21 * 2^-24 |t|^2 of h^2.
// - Its prediction moves the other ball by at most |w| dt (1 + 1e-6) (w its velocity: the energy
//   left after friction gives at most its own speed with mass > 0 and friction >= 0), which the
//   lane's moved, |w| dt (1 + 1e-4) in float, covers.
// - With every coordinate within 7 m, the float differences, cross and dot products are off by
//   less than 4e-6 m times |v|; an offset in y (equal heights, v.y = 0) only adds to the distance.
// So |cross(p - c, v)| > (strip + moved) |v|, with strip = S * 1.0001 + 1e-5, rules a ball out,
// and so does (p - c) . v < -(moved + 1e-5) |v|: the exact dot product is then below zero.
// Every lane computes the same float operations whatever the vector width, so both widths agree.
#include "game/table/StripTest.h"

#include <cmath>
#include <cstring>

// The helpers below take and return vectors by value. Every one of them is always_inline (the
// compiler refuses to build a call it cannot inline), and so is StripLanes, so inside the AVX2
// function no 32-byte vector is ever passed to or returned from a function compiled without AVX2:
// the two pass such vectors differently (registers against memory), which at -O0 with plain
// helpers wrote past the caller's stack slot. The AVX2 function itself takes and returns nothing
// wider than a pointer. The warning is about that ABI difference, which no call here crosses.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace orv {
namespace {
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
using F8 = float __attribute__((vector_size(32)));
using I8 = int32_t __attribute__((vector_size(32)));

// Bit i set where lane i is all ones (a true comparison).
[[gnu::always_inline]] inline unsigned SignBits(I4 v) {
#if defined(__SSE__)
  return static_cast<unsigned>(__builtin_ia32_movmskps(reinterpret_cast<F4>(v)));
#else
  return (v[0] & 1u) | (v[1] & 2u) | (v[2] & 4u) | (v[3] & 8u);
#endif
}
[[gnu::always_inline]] inline unsigned SignBits(I8 v) {
  const I4 lo = __builtin_shufflevector(v, v, 0, 1, 2, 3), hi = __builtin_shufflevector(v, v, 4, 5, 6, 7);
  return SignBits(lo) | (SignBits(hi) << 4);
}

template <class F>
[[gnu::always_inline]] inline F Load(const float* p) {
  F v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class F, class I>
[[gnu::always_inline]] inline F Abs(F v) {
  return reinterpret_cast<F>(reinterpret_cast<I>(v) & 0x7fffffff);
}

template <class F, class I>
[[gnu::always_inline]] inline uint64_t StripLanes(const Ball& b, const BallManager::Lanes& lanes, size_t n) {
  constexpr size_t W = sizeof(F) / sizeof(float);
  static_assert(BallManager::Lanes::CAPACITY % W == 0);
  const float cx = b.ball.position.x, cy = b.ball.position.y, cz = b.ball.position.z;
  const float vx = b.velocity.x, vz = b.velocity.z;
  const float speed = b.velocity.Magnitude();
  const float strip = std::sqrt(4.0f * b.radius * b.radius + 2e-5f) * 1.0001f + 1e-5f;
  uint64_t keep = 0;
  for (size_t i = 0; i < n; i += W) {
    const F dx = Load<F>(lanes.x + i) - cx, dz = Load<F>(lanes.z + i) - cz;
    const F y = Load<F>(lanes.y + i), moved = Load<F>(lanes.moved + i);
    const F cross = dx * vz - dz * vx;
    const F along = dx * vx + dz * vz;
    const I out = (Abs<F, I>(cross) > (strip + moved) * speed) | (along < -((moved + 1e-5f) * speed));
    const I ordinary = (y == cy) & (Abs<F, I>(dx) < 2.5f) & (Abs<F, I>(dz) < 2.5f) & (moved < 0.25f);
    keep |= static_cast<uint64_t>(~SignBits(out & ordinary) & ((1u << W) - 1)) << i;
  }
  return n < 64 ? keep & ((uint64_t{1} << n) - 1) : keep;
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] uint64_t StripLanesAvx2(const Ball& b, const BallManager::Lanes& lanes, size_t n) {
  return StripLanes<F8, I8>(b, lanes, n);
}
const bool HAS_AVX2 = __builtin_cpu_supports("avx2");
#else
const bool HAS_AVX2 = false;
#endif
}  // namespace

bool StripTestHolds(const Ball& b) {
  const Vector3& c = b.ball.position;
  const float vv = b.velocity.SqrMagnitude();
  const float mu = b.reduceDynamicFriction ? REDUCED_DYNAMIC_FRICTION : b.FRICTION;
  return b.velocity.y == 0.0f && vv >= 1e-12f && vv <= 1e6f && std::fabs(c.x) <= 4.0f && std::fabs(c.y) <= 4.0f &&
         std::fabs(c.z) <= 4.0f && b.radius >= 0.001f && b.radius <= 0.1f && b.mass >= 1e-6f && b.mass <= 1e6f &&
         mu >= 0.0f && mu <= 1e6f;
}

uint64_t StripTestNarrow(const Ball& b, const BallManager::Lanes& lanes, size_t n) {
  return StripLanes<F4, I4>(b, lanes, n);
}

uint64_t StripTestWide(const Ball& b, const BallManager::Lanes& lanes, size_t n) {
#if defined(__x86_64__) || defined(__i386__)
  if (HAS_AVX2) return StripLanesAvx2(b, lanes, n);
#endif
  return StripTestNarrow(b, lanes, n);
}

bool StripTestWideAvailable() { return HAS_AVX2; }

uint64_t StripTest(const Ball& b, const BallManager::Lanes& lanes, size_t n) { return StripTestWide(b, lanes, n); }

}  // namespace orv
