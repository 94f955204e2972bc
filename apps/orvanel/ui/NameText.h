#pragma once
#include <string>
#include <string_view>

#include "apps/orvanel/ui/Widgets.h"

namespace orv::app::ui {

// Whether a text holds letters of the Arabic blocks (U+0600-06FF, U+0750-077F, U+FB50-FC3F,
// U+FE70-FEFC).
bool HasArabicLetters(std::string_view utf8);
// A name as it is drawn: Arabic-script names joined into their presentation forms and put in
// visual order (right to left), every other name as it is. Invalid UTF-8 comes back unchanged.
std::string ShapeName(std::string_view utf8);
// Draws a player's name (shaped, then cut to width with "..."); returns the drawn width.
float NameLabel(Widgets& w, std::string_view name, float x, float y, float width, Type type,
                sdl::Rgba c = Palette::Text, sdl::Align align = sdl::Align::Left);

}  // namespace orv::app::ui
