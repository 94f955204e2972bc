#pragma once
#include <cstdint>
#include <vector>

namespace orv::sdl {

// How to put a fixed picture on a screen that has just been cleared to one colour, shading as
// few pixels as a software rasteriser can manage: the picture is cut into square tiles; tiles all
// of the clear colour are left out, tiles all of one other colour become plain rectangles of that
// colour (cheaper than copying texels) and the rest are copied from the picture. Neighbouring
// tiles of the same kind merge into larger rectangles along rows, and rows that match the one
// above merge with it, so the plan has few triangles.
struct CoverPlan {
  struct Rect {
    int x0, y0, x1, y1;  // pixels, x1 and y1 exclusive
    uint32_t colour;     // a solid rectangle's pixel value
  };
  std::vector<Rect> solids;
  std::vector<Rect> copies;  // colour unused
};

// pixels: w x h values, rows pitch values apart; tile: the tile's side in pixels (at least 1).
CoverPlan PlanCover(const uint32_t* pixels, int w, int h, int pitch, uint32_t clear, int tile);

}  // namespace orv::sdl
