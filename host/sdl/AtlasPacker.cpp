#include "host/sdl/AtlasPacker.h"

namespace orv::sdl {

AtlasPacker::AtlasPacker(int x, int y, int width, int height, int gap)
    : x_(x), y_(y), width_(width), height_(height), gap_(gap < 0 ? 0 : gap) {}

int AtlasPacker::RowsUsed() const { return shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height; }

std::optional<AtlasPacker::Rect> AtlasPacker::Place(int w, int h) {
  if (w < 1 || h < 1) return std::nullopt;
  const int cw = w + gap_, ch = h + gap_;  // the cell: the rectangle and the gap after it
  if (cw + gap_ > width_) return std::nullopt;
  // A shelf taller than the rectangle by more than a third (and a few texels) would waste rows.
  for (Shelf& s : shelves_) {
    if (ch > s.height || ch * 4 + 16 < s.height * 3 || s.used + cw > width_) continue;
    const Rect r{x_ + s.used, y_ + s.y, w, h};
    s.used += cw;
    return r;
  }
  // A new shelf: the first starts one gap in from the area's edge, each later one just below
  // the last (whose cells end in a gap).
  const int top = shelves_.empty() ? gap_ : RowsUsed();
  if (top + ch > height_) return std::nullopt;
  shelves_.push_back({top, ch, gap_ + cw});
  return Rect{x_ + gap_, y_ + top, w, h};
}

}  // namespace orv::sdl
