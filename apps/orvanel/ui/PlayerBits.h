#pragma once
#include <string_view>

#include "apps/orvanel/ui/Widgets.h"

namespace orv::app::ui {

// A player's round picture: the downloaded one once it is there, else the initials avatar.
void PlayerAvatar(Widgets& w, Vector2 centre, float radius, std::string_view name, const std::string& pictureUrl);
// A country as a chip in colours made from its code, with the code on it; "UNKNOWN" as "?".
void CountryChip(Widgets& w, Rect r, std::string_view code);

}  // namespace orv::app::ui
