/*
 * Keeps two lists of drawn texts and swaps them at each frame start, so Contains searches a
 * finished frame, not a half-drawn one.
 */
#include "host/sdl/TextLog.h"

namespace orv::sdl {

void TextLog::BeginFrame() {
  visible_.swap(drawing_);
  drawing_.clear();
}

void TextLog::Record(std::string_view text) {
  if (!text.empty()) drawing_.emplace_back(text);
}

bool TextLog::Contains(std::string_view needle) const {
  for (const auto& t : visible_)
    if (t.find(needle) != std::string::npos) return true;
  return false;
}

TextLog& VisibleTexts() {
  static TextLog log;
  return log;
}

}  // namespace orv::sdl
