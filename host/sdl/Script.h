#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orv::sdl {

// One line of an automation script.
struct ScriptStep {
  enum class Kind { Wait, Frames, Press, Move, Release, Key, Screenshot, ExpectText, ExpectNoText, Quit };
  Kind kind = Kind::Quit;
  double seconds = 0.0;  // Wait: loop-clock seconds
  int frames = 0;        // Frames
  float x = 0.0f, y = 0.0f;  // Press/Move/Release: viewport 0..1, origin top-left
  std::string text;      // Key name, screenshot path or expected text
  int line = 0;          // line number in the file, for messages
};

// A script that cannot be read: the message names the line and what is wrong with it.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads a script text: one command a line, blank lines and lines starting with # ignored.
std::vector<ScriptStep> ParseScript(std::string_view text);
// Reads the script file at path.
std::vector<ScriptStep> LoadScript(const std::string& path);

}  // namespace orv::sdl
