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
static_assert(sizeof(Quaternion) == sizeof(F4), "a quaternion is one row of four floats");

// Four rows of four to four columns.
void Transpose(const F4 (&m)[4], F4& c0, F4& c1, F4& c2, F4& c3) {
  const F4 t0 = __builtin_shufflevector(m[0], m[1], 0, 4, 1, 5), t1 = __builtin_shufflevector(m[0], m[1], 2, 6, 3, 7);
  const F4 t2 = __builtin_shufflevector(m[2], m[3], 0, 4, 1, 5), t3 = __builtin_shufflevector(m[2], m[3], 2, 6, 3, 7);
  c0 = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
  c1 = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
  c2 = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
  c3 = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}
}  // namespace

void QueueTurn(BallManager& manager, size_t i, const Vector3& rates, float dt) {
  BallManager::Turns& t = manager.turns;
  if (i >= BallManager::Lanes::CAPACITY) {
    TurnBall(manager.balls[i].ball.rotation, rates, dt);
    return;
  }
  if ((t.queued >> i) & 1u) ApplyQueuedTurns(manager, dt);
  const size_t k = t.count++;
  t.x[k] = rates.x, t.y[k] = rates.y, t.z[k] = rates.z;
  t.ball[k] = static_cast<uint8_t>(i);
  t.queued |= uint64_t{1} << i;
}

void ApplyQueuedTurns(BallManager& manager, float dt) {
  BallManager::Turns& t = manager.turns;
  const size_t n = t.count;
  // Rates past the queue are zero, so the part-filled last group computes harmless lanes.
  for (size_t k = n; k < (n + 3) / 4 * 4; ++k) t.x[k] = t.y[k] = t.z[k] = 0.0f;
  for (size_t first = 0; first < n; first += 4) {
    const size_t count = n - first < 4 ? n - first : 4;
    // Each ball's quaternion is one 16-byte row; four rows transposed give the x, y, z and w lanes.
    F4 row[4] = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
    for (size_t k = 0; k < count; ++k) std::memcpy(&row[k], &manager.balls[t.ball[first + k]].ball.rotation, sizeof(F4));
    F4 qx, qy, qz, qw;
    Transpose(row, qx, qy, qz, qw);
    F4 rx, ry, rz;
    std::memcpy(&rx, t.x + first, sizeof rx);
    std::memcpy(&ry, t.y + first, sizeof ry);
    std::memcpy(&rz, t.z + first, sizeof rz);
    const I4 done = TurnFour(qx, qy, qz, qw, rx, ry, rz, dt);
    F4 out[4] = {qx, qy, qz, qw};
    Transpose(out, row[0], row[1], row[2], row[3]);
    for (size_t k = 0; k < count; ++k) {
      Quaternion& q = manager.balls[t.ball[first + k]].ball.rotation;
      if (done[k]) {
        q = {row[k][0], row[k][1], row[k][2], row[k][3]};
      } else {
        TurnBall(q, {t.x[first + k], t.y[first + k], t.z[first + k]}, dt);
      }
    }
  }
  t.count = 0;
  t.queued = 0;
}

}  // namespace orv
