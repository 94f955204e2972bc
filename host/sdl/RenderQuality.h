#pragma once

namespace orv::sdl {

// What the table renderer and the canvas draw at a graphics setting (0 low, 1 medium, 2 high).
// High draws everything; medium leaves out the extras that cost the most for what they add (the
// cue's shadow, the cloth's lighter centre); low also drops the balls' shadows and highlights and
// anti-aliasing, so shapes have hard edges.
struct DrawFeatures {
  bool antiAliasing = true;    // feathered rims on shapes, smooth outlines on baked pictures
  bool ballShadows = true;
  bool ballHighlights = true;  // the light spot on every ball
  bool cueShadow = true;
  bool clothGlow = true;       // the lighter centre of the cloth

  bool operator==(const DrawFeatures&) const = default;
};

// The features of a graphics setting; a value outside 0..2 counts as the nearest of them.
DrawFeatures FeaturesForGraphics(int setting);

}  // namespace orv::sdl
