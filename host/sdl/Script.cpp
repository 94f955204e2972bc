/*
 * Turns script text into a checked list of steps. LoadScript reads the whole file and hands it to
 * ParseScript, which cuts it into lines, splits a line into command and arguments, and checks them
 * before storing the step. The first bad line throws a ScriptError, so the caller gets either the
 * full list or nothing.
 */
#include "host/sdl/Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace orv::sdl {
namespace {

// Also strips '\r': the file is read in binary mode, so lines with Windows endings would otherwise
// carry it into the last argument.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

[[noreturn]] void Fail(int line, const std::string& what) {
  throw ScriptError("script line " + std::to_string(line) + ": " + what);
}

double Number(std::string_view word, int line, const char* what) {
  double v = 0.0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  // The whole word must be used up: "1.5s" stops at the 's' and is rejected. from_chars also
  // accepts "inf" and "nan", which the isfinite test turns away.
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v))
    Fail(line, std::string(what) + " is not a number: '" + std::string(word) + "'");
  return v;
}

// The returned views point into the text behind s, so that text must outlive them.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

}  // namespace

std::vector<ScriptStep> ParseScript(std::string_view text) {
  std::vector<ScriptStep> steps;
  int lineNo = 0;
  size_t pos = 0;
  // The "<=" gives text that is empty or ends in a newline one last empty line, which is skipped.
  // For "a\nb" pos goes 0, 2, 4 and the loop ends, as 4 is past the size of 3.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string_view line = Trim(text.substr(pos, nl - pos));
    pos = nl + 1;
    ++lineNo;
    if (line.empty() || line.front() == '#') continue;

    const size_t sp = line.find_first_of(" \t");
    // Without a blank sp is npos, and substr then takes the whole line as the command.
    const std::string_view cmd = line.substr(0, sp);
    const std::string_view rest = sp == std::string_view::npos ? std::string_view{} : Trim(line.substr(sp));
    // The words serve commands with a fixed argument count. Paths and expected texts are taken
    // from rest instead, so the spaces inside them survive.
    const auto args = Words(rest);
    ScriptStep s;
    s.line = lineNo;
    // Must run before args is indexed, as it is what guarantees that the elements exist.
    auto want = [&](size_t n) {
      if (args.size() != n)
        Fail(lineNo, "'" + std::string(cmd) + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
    };
    if (cmd == "wait") {
      want(1);
      s.kind = ScriptStep::Kind::Wait;
      s.seconds = Number(args[0], lineNo, "seconds");
      if (s.seconds < 0.0 || s.seconds > 3600.0) Fail(lineNo, "seconds must lie between 0 and 3600");
    } else if (cmd == "frames") {
      want(1);
      s.kind = ScriptStep::Kind::Frames;
      const double n = Number(args[0], lineNo, "frame count");
      // The range is checked while n is still a double, because converting one that does not fit
      // an int is undefined behaviour.
      if (n < 0.0 || n > 1e6 || n != std::floor(n)) Fail(lineNo, "frame count must be a whole number from 0 to 1000000");
      s.frames = static_cast<int>(n);
    } else if (cmd == "press" || cmd == "move" || cmd == "release") {
      want(2);
      s.kind = cmd == "press" ? ScriptStep::Kind::Press : cmd == "move" ? ScriptStep::Kind::Move : ScriptStep::Kind::Release;
      const double x = Number(args[0], lineNo, "x"), y = Number(args[1], lineNo, "y");
      if (x < 0.0 || x > 1.0 || y < 0.0 || y > 1.0) Fail(lineNo, "viewport coordinates must lie between 0 and 1");
      s.x = static_cast<float>(x);
      s.y = static_cast<float>(y);
    } else if (cmd == "key") {
      want(1);
      s.kind = ScriptStep::Kind::Key;
      s.text = std::string(args[0]);
    } else if (cmd == "screenshot") {
      if (rest.empty()) Fail(lineNo, "'screenshot' needs a file path");
      s.kind = ScriptStep::Kind::Screenshot;
      s.text = std::string(rest);
    } else if (cmd == "expect-text") {
      if (rest.empty()) Fail(lineNo, "'expect-text' needs the text to look for");
      s.kind = ScriptStep::Kind::ExpectText;
      s.text = std::string(rest);
    } else if (cmd == "expect-no-text") {
      if (rest.empty()) Fail(lineNo, "'expect-no-text' needs the text that must not show");
      s.kind = ScriptStep::Kind::ExpectNoText;
      s.text = std::string(rest);
    } else if (cmd == "quit") {
      want(0);
      s.kind = ScriptStep::Kind::Quit;
    } else {
      Fail(lineNo, "unknown command '" + std::string(cmd) + "'");
    }
    steps.push_back(std::move(s));
  }
  return steps;
}

std::vector<ScriptStep> LoadScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError("cannot read script file '" + path + "'");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ParseScript(ss.str());
}

}  // namespace orv::sdl
