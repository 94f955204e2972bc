/*
 * Draws the shared placeholder for the events page, passing on the offline flag.
 */
#include "apps/orvanel/pages/PageKit.h"


namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

void DrawEventsPage(PageContext& c) { DrawPlaceholderPage(c, MenuPages::EVENTS, c.pv.offline); }

}  // namespace orv::app
