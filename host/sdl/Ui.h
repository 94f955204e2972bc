#pragma once
#include <string>
#include <string_view>

// Menu widgets that record their texts as visible, so automation can find what the player reads.
// Use these instead of the toolkit's own calls for anything with a label.
namespace orv::sdl::ui {

// A line of text.
void Text(std::string_view text);
// A line of text in a colour (0..1 components).
void TextColoured(std::string_view text, float r, float g, float b);
// A button; true when pressed in this frame. width/height 0 fit the label.
bool Button(std::string_view label, float width = 0.0f, float height = 0.0f);
// A slider for a value 0..1; true when changed.
bool Slider(std::string_view label, float& value);
// A one-line text field; true when the text changed. A secret field shows dots and its text is
// not recorded.
bool InputText(std::string_view label, std::string& text, size_t maxLength, bool secret = false);
// A text centred in the current window.
void CentredText(std::string_view text);
// A text broken into lines at the current window's width.
void WrappedText(std::string_view text);

}  // namespace orv::sdl::ui
