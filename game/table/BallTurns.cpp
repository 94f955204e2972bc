#include "game/table/BallTurns.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "game/core/DetPoly.h"
#include "game/table/BallManager.h"

namespace orv {

void TurnBall(Quaternion& rotation, const Vector3& rates, float dt) {
  const float rate = rates.Magnitude();
  if (rate != 0.0f) rotation = NormalizeQ(Quaternion::AngleAxisRad(rate * dt, rates / rate) * rotation);
}

namespace {
using F4 = float __attribute__((vector_size(16)));
using D2 = double __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

// Correctly rounded square root of each lane, like std::sqrt on each.
F4 Sqrt4(F4 v) {
#if defined(__SSE__)
  return __builtin_ia32_sqrtps(v);
#else
  F4 r;
  for (int i = 0; i < 4; ++i) r[i] = std::sqrt(v[i]);
  return r;
#endif
}


// Four turns at once, the steps of TurnBall in the same order on every lane; false where a lane's
// half angle needs argument reduction (it is then turned on its own).
I4 TurnFour(F4& qx, F4& qy, F4& qz, F4& qw, F4 rx, F4 ry, F4 rz, float dt) {
  const F4 rate = Sqrt4(rx * rx + ry * ry + rz * rz);
  const F4 half = rate * dt * 0.5f;
  // The polynomials in double, two lanes at a time (a pair of doubles fills a 16-byte vector).
  const D2 rLo{static_cast<double>(half[0]), static_cast<double>(half[1])};
  const D2 rHi{static_cast<double>(half[2]), static_cast<double>(half[3])};
  const D2 sLo = det::SinPoly(rLo), cLo = det::CosPoly(rLo), sHi = det::SinPoly(rHi), cHi = det::CosPoly(rHi);
  const F4 s{static_cast<float>(sLo[0]), static_cast<float>(sLo[1]), static_cast<float>(sHi[0]),
             static_cast<float>(sHi[1])};
  const F4 c{static_cast<float>(cLo[0]), static_cast<float>(cLo[1]), static_cast<float>(cHi[0]),
             static_cast<float>(cHi[1])};
  const F4 ax = rx / rate * s, ay = ry / rate * s, az = rz / rate * s, aw = c;
  const F4 x = aw * qx + ax * qw + ay * qz - az * qy;
  const F4 y = aw * qy + ay * qw + az * qx - ax * qz;
  const F4 z = aw * qz + az * qw + ax * qy - ay * qx;
  const F4 w = aw * qw - ax * qx - ay * qy - az * qz;
  const F4 n = Sqrt4(x * x + y * y + z * z + w * w);
  const I4 some = n > 0.0f;
  qx = some ? x / n : F4{} + 0.0f;
  qy = some ? y / n : F4{} + 0.0f;
  qz = some ? z / n : F4{} + 0.0f;
  qw = some ? w / n : F4{} + 1.0f;
  const F4 limit = F4{} + static_cast<float>(det::NO_REDUCTION_BELOW);
  const F4 absHalf = reinterpret_cast<F4>(reinterpret_cast<I4>(half) & 0x7fffffff);
  return (absHalf < limit) & (rate != 0.0f);
}
}  // namespace

void ApplyQueuedTurns(BallManager& manager, float dt) {
  BallManager::Turns& t = manager.turns;
  size_t index[BallManager::Lanes::CAPACITY];
  size_t n = 0;
  for (uint64_t q = t.queued; q != 0; q &= q - 1) index[n++] = static_cast<size_t>(std::countr_zero(q));
  t.queued = 0;
  for (size_t first = 0; first < n; first += 4) {
    const size_t count = n - first < 4 ? n - first : 4;
    F4 qx{}, qy{}, qz{}, qw{}, rx{}, ry{}, rz{};
    for (size_t k = 0; k < count; ++k) {
      const size_t i = index[first + k];
      const Quaternion& q = manager.balls[i].ball.rotation;
      qx[k] = q.x, qy[k] = q.y, qz[k] = q.z, qw[k] = q.w;
      rx[k] = t.x[i], ry[k] = t.y[i], rz[k] = t.z[i];
    }
    const I4 done = TurnFour(qx, qy, qz, qw, rx, ry, rz, dt);
    for (size_t k = 0; k < count; ++k) {
      const size_t i = index[first + k];
      Quaternion& q = manager.balls[i].ball.rotation;
      if (done[k]) {
        q = {qx[k], qy[k], qz[k], qw[k]};
      } else {
        TurnBall(q, {t.x[i], t.y[i], t.z[i]}, dt);
      }
    }
  }
}

}  // namespace orv
