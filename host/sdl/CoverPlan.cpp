/*
 * Sweeps a picture from top to bottom, one row of tiles at a time, and collects the rectangles
 * needed to repaint it over the clear colour. Each row is reduced to horizontal runs, and a list
 * of open rectangles carries those runs down for as long as the next row repeats them exactly. A
 * rectangle enters the plan only when a row fails to continue it or the picture ends.
 */
#include "host/sdl/CoverPlan.h"

#include <algorithm>

namespace orv::sdl {
namespace {

enum class Kind { Clear, Solid, Copy };

struct Run {
  int x0, x1;
  Kind kind;
  uint32_t colour;
  // Mixed tiles have no single colour, so only solids compare it; otherwise two differently
  // coloured solids would merge.
  bool operator==(const Run& o) const {
    return x0 == o.x0 && x1 == o.x1 && kind == o.kind && (kind != Kind::Solid || colour == o.colour);
  }
};

}  // namespace

CoverPlan PlanCover(const uint32_t* pixels, int w, int h, int pitch, uint32_t clear, int tile) {
  CoverPlan plan;
  if (!pixels || w <= 0 || h <= 0 || pitch < w) return plan;
  tile = std::max(1, tile);
  struct Open {
    Run run;
    int y0;
  };
  std::vector<Open> open, next;
  std::vector<Run> runs;
  auto close = [&](const Open& o, int y1) {
    const CoverPlan::Rect r{o.run.x0, o.y0, o.run.x1, y1, o.run.colour};
    if (o.run.kind == Kind::Solid) plan.solids.push_back(r);
    if (o.run.kind == Kind::Copy) plan.copies.push_back(r);
  };
  for (int ty = 0; ty < h; ty += tile) {
    const int y1 = std::min(h, ty + tile);
    // The row's tiles, merged into runs of one kind (and, for solids, one colour).
    runs.clear();
    for (int tx = 0; tx < w; tx += tile) {
      // With w = 10 and tile = 4 the tiles span 0-4, 4-8 and 8-10: the last is cut at the edge.
      const int x1 = std::min(w, tx + tile);
      const uint32_t first = pixels[static_cast<size_t>(ty) * static_cast<size_t>(pitch) + static_cast<size_t>(tx)];
      bool uniform = true;
      for (int y = ty; y < y1 && uniform; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        for (int x = tx; x < x1; ++x)
          if (row[x] != first) {
            uniform = false;
            break;
          }
      }
      const Kind kind = !uniform ? Kind::Copy : first == clear ? Kind::Clear : Kind::Solid;
      if (!runs.empty() && runs.back().x1 == tx && runs.back().kind == kind &&
          (kind != Kind::Solid || runs.back().colour == first))
        runs.back().x1 = x1;
      else
        runs.push_back({tx, x1, kind, uniform ? first : 0u});
    }
    // Runs just like one of the row above extend it; the others start anew.
    next.clear();
    for (const Run& r : runs) {
      if (r.kind == Kind::Clear) continue;
      auto it = std::find_if(open.begin(), open.end(), [&](const Open& o) { return o.run == r; });
      if (it != open.end()) {
        next.push_back(*it);
        // The entry copied to next keeps its original y0; marking the old one stops the loop below
        // from closing the rectangle here.
        it->run.kind = Kind::Clear;  // taken
      } else {
        next.push_back({r, ty});
      }
    }
    for (const Open& o : open)
      if (o.run.kind != Kind::Clear) close(o, ty);
    open.swap(next);
  }
  for (const Open& o : open) close(o, h);
  return plan;
}

}  // namespace orv::sdl
