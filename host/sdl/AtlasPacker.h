#pragma once
#include <optional>
#include <vector>

namespace orv::sdl {

// Places rectangles in a fixed area of a texture, shelf by shelf: a shelf is a row as tall as
// the rectangle that opened it, and later rectangles go along the first shelf with room that is
// tall enough without wasting much of its height. Nothing is freed one by one: Reset empties the
// whole area, which suits caches that are rebuilt wholesale when they run out of room.
class AtlasPacker {
 public:
  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
  };

  // The area's top-left corner and size in texels; gap texels are kept free around every
  // rectangle, so filtered sampling at a rectangle's edge never reads its neighbour.
  AtlasPacker(int x, int y, int width, int height, int gap);

  // Where a w x h rectangle goes; none when it does not fit in what is left (or w or h < 1).
  std::optional<Rect> Place(int w, int h);
  // Frees the whole area.
  void Reset() { shelves_.clear(); }
  // Rows of the area taken by shelves so far.
  int RowsUsed() const;

 private:
  struct Shelf {
    int y, height, used;
  };
  int x_, y_, width_, height_, gap_;
  std::vector<Shelf> shelves_;
};

}  // namespace orv::sdl
