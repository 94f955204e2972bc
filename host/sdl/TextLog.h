#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace orv::sdl {

// The texts drawn on screen, kept per frame so that automation can ask what the player sees.
// Everything that puts text on screen (the canvas and the menu toolkit) records it here.
class TextLog {
 public:
  // A new frame starts: the texts of the finished frame become the visible ones.
  void BeginFrame();
  void Record(std::string_view text);
  // Whether a text visible in the last finished frame contains needle.
  bool Contains(std::string_view needle) const;
  const std::vector<std::string>& Visible() const { return visible_; }

 private:
  std::vector<std::string> drawing_;
  std::vector<std::string> visible_;
};

// The process's text log.
TextLog& VisibleTexts();

}  // namespace orv::sdl
