#pragma once

namespace orv::app::ui {

// Gives the toolkit's windows (the pause page, the results page, the tutorial's panels, the
// typed-text fields) the menus' palette and rounding, so they match the pages drawn on the canvas.
void ApplyToolkitTheme();

}  // namespace orv::app::ui
