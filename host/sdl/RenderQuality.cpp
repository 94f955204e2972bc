/*
 * Starts with all features on and switches them off in steps, so low also takes medium's cuts.
 */
#include "host/sdl/RenderQuality.h"

namespace orv::sdl {

DrawFeatures FeaturesForGraphics(int setting) {
  DrawFeatures f;
  if (setting >= 2) return f;
  f.cueShadow = false;
  f.clothGlow = false;
  if (setting >= 1) return f;
  f.antiAliasing = false;
  f.ballShadows = false;
  f.ballHighlights = false;
  return f;
}

}  // namespace orv::sdl
