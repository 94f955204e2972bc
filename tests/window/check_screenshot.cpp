// Checks a screenshot of the game at 1280x720 against what the table should show.
//   check_screenshot cloth PNG          the table area is mostly cloth
//   check_screenshot menus PNG          the menus cover the screen: the tab bar along the bottom, no cloth
//   check_screenshot break BEFORE AFTER  the rack of BEFORE has been broken up in AFTER
#include <cmath>
#include <cstdio>
#include <string>

#include "host/sdl/TableGeometry.h"
#include "host/sdl/TableRenderer.h"
#include "host/sdl/TopDownCamera.h"
#include "tests/window/PngRead.h"

using namespace orv;
using orv::testing::RgbImage;

namespace {

int Distance(const uint8_t* p, sdl::Rgba c) {
  return std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b);
}

bool IsCloth(const uint8_t* p) { return Distance(p, sdl::TableRenderer::CLOTH) < 60; }

// A pixel in the colour of an object ball 1..7 (the black 8 is left out: banners and shadows are
// dark too).
bool IsObjectBall(const uint8_t* p) {
  if (IsCloth(p)) return false;  // the green 6 is close to the cloth
  for (int id = 1; id <= 7; ++id)
    if (Distance(p, sdl::BallColour(id)) < 50) return true;
  return false;
}

struct Box {
  int x0, y0, x1, y1;
};

Box WorldBox(const sdl::TopDownCamera& cam, float x0, float z0, float x1, float z1) {
  const Vector2 a = cam.WorldToPixel({x0, 0, z0}), b = cam.WorldToPixel({x1, 0, z1});
  return {static_cast<int>(std::fmin(a.x, b.x)), static_cast<int>(std::fmin(a.y, b.y)), static_cast<int>(std::fmax(a.x, b.x)),
          static_cast<int>(std::fmax(a.y, b.y))};
}

// Pixels of box b that satisfy pred, leaving out those inside `exclude` (if given).
template <typename F>
long Count(const RgbImage& img, Box b, F pred, const Box* exclude = nullptr) {
  long n = 0;
  for (int y = std::max(0, b.y0); y < std::min(img.height, b.y1); ++y)
    for (int x = std::max(0, b.x0); x < std::min(img.width, b.x1); ++x) {
      if (exclude && x >= exclude->x0 && x < exclude->x1 && y >= exclude->y0 && y < exclude->y1) continue;
      if (pred(img.At(x, y))) ++n;
    }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc < 3) throw std::runtime_error("usage: check_screenshot cloth PNG | break BEFORE AFTER");
    const std::string mode = argv[1];
    const RgbImage first = orv::testing::ReadPngFile(argv[2]);
    sdl::TopDownCamera cam;
    cam.SetScreen(static_cast<float>(first.width), static_cast<float>(first.height));
    const Box cloth = WorldBox(cam, sdl::TableGeometry::HALF_X - 0.08f, -sdl::TableGeometry::HALF_Z + 0.08f,
                               -sdl::TableGeometry::HALF_X + 0.08f, sdl::TableGeometry::HALF_Z - 0.08f);
    const long area = static_cast<long>(cloth.x1 - cloth.x0) * (cloth.y1 - cloth.y0);
    auto clothShare = [&](const RgbImage& img) { return static_cast<double>(Count(img, cloth, IsCloth)) / static_cast<double>(area); };
    if (mode == "cloth") {
      const double share = clothShare(first);
      std::printf("cloth covers %.1f%% of the table area\n", share * 100.0);
      return share > 0.6 ? 0 : 1;
    }
    if (mode == "menus") {
      // The menus' pages are full-screen: the table does not show through, and the tab bar (the
      // menus' bar colour, 10 20 40) runs along the bottom.
      const double share = clothShare(first);
      const Box tabs{0, first.height - first.height / 14, first.width, first.height};
      const long tabArea = static_cast<long>(tabs.x1 - tabs.x0) * (tabs.y1 - tabs.y0);
      const double bar = static_cast<double>(Count(first, tabs, [](const uint8_t* p) {
                           return Distance(p, sdl::Rgba{10, 20, 40, 255}) < 30;
                         })) / static_cast<double>(tabArea);
      std::printf("cloth covers %.1f%% of the table area; the bar colour %.1f%% of the tab bar\n", share * 100.0, bar * 100.0);
      return share < 0.05 && bar > 0.5 ? 0 : 1;
    }
    if (mode == "break" && argc == 4) {
      const RgbImage after = orv::testing::ReadPngFile(argv[3]);
      if (after.width != first.width || after.height != first.height) throw std::runtime_error("screenshots differ in size");
      const Box rack = WorldBox(cam, 0.17f, 0.50f, -0.17f, 0.86f);
      const long rackBefore = Count(first, rack, IsObjectBall), rackAfter = Count(after, rack, IsObjectBall);
      // Object-ball pixels on the cloth away from the rack: the balls that the break spread.
      const long outBefore = Count(first, cloth, IsObjectBall, &rack);
      const long outAfter = Count(after, cloth, IsObjectBall, &rack);
      const double shareAfter = clothShare(after);
      std::printf("cloth %.1f%%; object-ball pixels in the rack %ld -> %ld, elsewhere on the cloth %ld -> %ld\n",
                  shareAfter * 100.0, rackBefore, rackAfter, outBefore, outAfter);
      // The rack was there before, and balls have left it: at least a ball's worth of colour lies
      // on the cloth away from the rack.
      const bool ok = shareAfter > 0.6 && rackBefore > 1500 && outAfter > outBefore + 300 && rackAfter > 0;
      return ok ? 0 : 1;
    }
    throw std::runtime_error("unknown check '" + mode + "'");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "check_screenshot: %s\n", e.what());
    return 2;
  }
}
