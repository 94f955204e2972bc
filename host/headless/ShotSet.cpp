/*
 * Builds the fixed list of shots from literal values and a seeded generator. The helpers turn
 * balls, aim, power, spin and cue into a ShotRequest, and FixedShotSet names each one and appends
 * it group by group. The scattered tables share one generator, so the order of its draws is part
 * of the result.
 */
#include "host/headless/ShotSet.h"

#include <cstdint>

#include "game/core/Enums.h"
#include "host/headless/Lcg.h"

namespace orv {
namespace {
ShotRequest Shot(std::vector<PlacedBall> balls, Vector3 aim, float power, Vector2 spin, CueValues cue = SET_STARTER_CUE) {
  ShotRequest r;
  // An empty list leaves balls unset, which means the full rack; Break relies on this.
  if (!balls.empty()) r.table.balls = std::move(balls);
  r.aim = aim;
  r.power = power;
  r.spin = spin;
  r.cue = cue;
  return r;
}

ShotRequest Break(Vector3 aim, float power, Vector2 spin, CueValues cue) {
  ShotRequest r = Shot({}, aim, power, spin, cue);
  r.table.isBreak = true;
  return r;
}
}  // namespace

ShotRequest FullPowerBreak() { return Break({0.0f, 0.0f, 1.0f}, 1.0f, {0.0f, 0.0f}, SET_STARTER_CUE); }

std::vector<NamedShot> FixedShotSet() {
  std::vector<NamedShot> set;
  set.push_back({"break full power", FullPowerBreak()});
  set.push_back({"break best cue", Break({0.012f, 0.0f, 1.0f}, 1.0f, {0.0f, 0.0f}, SET_BEST_CUE)});
  set.push_back({"break side and top", Break({-0.02f, 0.0f, 1.0f}, 0.9f, {0.4f, 0.3f}, SET_STARTER_CUE)});
  set.push_back({"break soft", Break({0.035f, 0.0f, 1.0f}, 0.5f, {0.0f, -0.5f}, SET_STARTER_CUE)});

  // Cuts at several angles and spins: cue ball low, object ball in front, into a top corner.
  const float cutX[] = {-0.25f, -0.1f, 0.05f, 0.2f, 0.32f};
  const Vector2 cutSpin[] = {{0.0f, 0.0f}, {0.0f, -0.9f}, {0.0f, 0.9f}, {0.7f, 0.0f}, {-0.6f, -0.6f}};
  for (int i = 0; i < 5; ++i) {
    const Vector3 obj{cutX[i], 0.0f, 0.45f};
    const Vector3 pocket{i % 2 ? 0.55f : -0.55f, 0.0f, 1.1f};
    // The aim point lies 0.057 behind the object ball on its line to the pocket. For i = 1 the
    // ball is at (-0.1, 0.45) and the pocket at (0.55, 1.1), which puts the point at about (-0.14,
    // 0.41).
    const Vector3 ghost = obj - (pocket - obj) * (0.057f / (pocket - obj).Magnitude());
    const Vector3 cue{0.0f, 0.0f, -0.4f};
    set.push_back({"cut " + std::to_string(i),
                   Shot({{0, cue.x, cue.z}, {3 + i, obj.x, obj.z}, {8, -0.3f, 0.8f}, {12, 0.3f, -0.7f}}, ghost - cue,
                        0.35f + 0.12f * static_cast<float>(i), cutSpin[i])});
  }

  // Straight pots into each pocket.
  const Vector3 pocketAims[6] = {{-0.55f, 0, 1.1f}, {-0.55f, 0, -1.1f}, {0.55f, 0, -1.1f}, {0.55f, 0, 1.1f}, {0.57f, 0, 0}, {-0.57f, 0, 0}};
  for (int p = 0; p < 6; ++p) {
    const Vector3 target = pocketAims[p];
    // Cue ball, object ball and target share one line from the table's centre, at 25%, 60% and
    // 100% of the way. For the target x = 0.57 the balls lie at x = 0.1425 and 0.342.
    const Vector3 obj = target * 0.6f;
    const Vector3 cue = target * 0.25f;
    set.push_back({"pot into pocket " + std::to_string(p + 1),
                   Shot({{0, cue.x, cue.z}, {9 + p, obj.x, obj.z}}, target - cue, 0.3f + 0.1f * static_cast<float>(p), {0.0f, 0.0f})});
  }

  // Draw and follow on a nearly full hit, and a stun.
  for (float sy : {-1.0f, 1.0f, 0.0f})
    set.push_back({"full ball spin " + std::to_string(static_cast<int>(sy)),
                   Shot({{0, 0.0f, -0.5f}, {5, 0.002f, 0.1f}}, {0, 0, 1}, 0.8f, {0.0f, sy})});

  // Cushion-heavy: a lone cue ball hit hard at odd angles with side spin.
  const float angles[] = {0.31f, 0.73f, 1.6f, 3.7f};
  const float sides[] = {0.8f, -0.8f, 0.3f, 0.0f};
  for (int i = 0; i < 4; ++i)
    set.push_back({"cushions " + std::to_string(i),
                   Shot({{0, 0.1f, -0.2f}}, {1.0f, 0.0f, angles[i]}, 1.0f, {sides[i], 0.0f}, i % 2 ? SET_BEST_CUE : SET_STARTER_CUE)});

  // Scattered tables of eight balls.
  Lcg rng{20261222u};
  for (int n = 0; n < 6; ++n) {
    std::vector<PlacedBall> balls;
    for (int id = 0; id < 8; ++id) {
      for (;;) {
        // Braces fix the order of the draws, x before z; as plain function arguments they could be
        // drawn in either order. Table n uses the cue ball and ids n + 1 to n + 7.
        const PlacedBall b{id == 0 ? 0 : id + n, rng.Range(-0.5f, 0.5f), rng.Range(-1.05f, 1.05f)};
        bool clear = true;
        for (const PlacedBall& o : balls) {
          const float dx = o.x - b.x, dz = o.z - b.z;
          // Compares squared distances: 0.004 means centres more than about 0.063 apart. A refused
          // spot is drawn again, which shifts every later draw.
          clear = clear && dx * dx + dz * dz > 0.004f;
        }
        if (clear) {
          balls.push_back(b);
          break;
        }
      }
    }
    const Vector3 aim{rng.Range(-1.0f, 1.0f), 0.0f, rng.Range(-1.0f, 1.0f)};
    const float power = rng.Range(0.3f, 1.0f);
    const Vector2 spin{rng.Range(-0.7f, 0.7f), rng.Range(-0.7f, 0.7f)};
    set.push_back({"scatter " + std::to_string(n), Shot(balls, aim, power, spin, n % 3 == 2 ? SET_BEST_CUE : SET_STARTER_CUE)});
  }
  return set;
}

}  // namespace orv
