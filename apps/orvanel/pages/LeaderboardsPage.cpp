/*
 * Draws the shared placeholder for the leaderboards page, passing on the offline flag as well.
 */
#include "apps/orvanel/pages/PageKit.h"


namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

void DrawLeaderboardsPage(PageContext& c) { DrawPlaceholderPage(c, MenuPages::LEADERBOARDS, c.pv.offline); }

}  // namespace orv::app
