/*
 * Turns the argument list into an Options value in one left-to-right pass, then checks the
 * combinations. Each option that takes a value pulls the following word through a local helper,
 * and numeric words go through one strict number reader before their range is tested. Every
 * refusal is a UsageError thrown at once, so a caller gets either a complete Options or none. When
 * an option is repeated, the last value wins.
 */
#include "apps/orvanel/Options.h"

#include <charconv>
#include <cmath>

namespace orv::app {
namespace {

// from_chars stops at the first character it cannot use, so the end test is what refuses "12px".
// It also accepts "inf" and "nan"; isfinite must drop these, because comparisons with NaN are
// false and it would slip through the callers' range checks.
double Number(const std::string& option, const std::string& text) {
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    throw UsageError(option + " needs a number, not '" + text + "'");
  return v;
}

}  // namespace

std::string UsageText() {
  return "usage: orvanel [options]\n"
         "  --data-dir DIR            keep settings and files in DIR\n"
         "  --data DIR                read the shipped data tables from DIR\n"
         "  --vs-computer             start a match against the computer\n"
         "  --pass-and-play N1 N2     start a pass-and-play match between N1 and N2\n"
         "  --speed K                 run the game's clock K times faster (0.1 to 100)\n"
         "  --autoplay                the computer plays the person's turns too\n"
         "  --script FILE             run the automation script FILE\n"
         "  --bench-frames N          time N frames of a match and print the figures\n"
         "  --bench-sync              with --bench-frames: finish each drawing phase before timing\n"
         "                            the next, so the phases' figures include the rendering\n"
         "  --online-room ID          online: search for an opponent in room ID as its card's Play does\n"
         "  --online-after S          with --online-room: once the menus have shown for S seconds\n"
         "  --size WxH                window size in pixels (default 1280x720)\n";
}

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's own increment then lands on the next option. The word
    // is taken as it stands, even if it begins with dashes.
    auto value = [&](const char* what) -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " needs " + what);
      return args[++i];
    };
    // Parsing goes on after the help flag, so a bad option later in the list still throws.
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--data-dir") {
      o.dataDir = value("a folder");
      if (o.dataDir.empty()) throw UsageError("--data-dir needs a folder");
    } else if (a == "--data") {
      o.shippedDir = value("a folder");
      if (o.shippedDir.empty()) throw UsageError("--data needs a folder");
    } else if (a == "--vs-computer") {
      o.vsComputer = true;
    } else if (a == "--pass-and-play") {
      o.name1 = value("two names");
      o.name2 = value("two names");
      if (o.name1.empty() || o.name2.empty()) throw UsageError("--pass-and-play names cannot be empty");
      if (o.name1.size() > 24 || o.name2.size() > 24) throw UsageError("--pass-and-play names are at most 24 characters");
      o.passAndPlay = true;
    } else if (a == "--speed") {
      o.speed = Number(a, value("a factor"));
      if (o.speed < 0.1 || o.speed > 100.0) throw UsageError("--speed must lie between 0.1 and 100");
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--script") {
      o.scriptPath = value("a file");
    } else if (a == "--bench-frames") {
      const double n = Number(a, value("a frame count"));
      // Range and wholeness are tested on the double, before the cast to int: "1e3" passes as
      // 1000, "2.5" is refused.
      if (n < 1 || n > 1e6 || n != std::floor(n)) throw UsageError("--bench-frames must be a whole number from 1 to 1000000");
      o.benchFrames = static_cast<int>(n);
    } else if (a == "--bench-sync") {
      o.benchSync = true;
    } else if (a == "--online-room") {
      const double n = Number(a, value("a room id"));
      if (n < 1 || n > 1e6 || n != std::floor(n)) throw UsageError("--online-room needs a room id, a whole number from 1");
      o.onlineRoom = static_cast<int>(n);
    } else if (a == "--online-after") {
      o.onlineRoomAfter = Number(a, value("seconds"));
      if (o.onlineRoomAfter < 0 || o.onlineRoomAfter > 3600) throw UsageError("--online-after must lie between 0 and 3600");
    } else if (a == "--size") {
      const std::string& s = value("WIDTHxHEIGHT");
      // Splits at the first x: "1280x720" gives x = 4, then "1280" and "720". A second x stays in
      // the height text, where Number refuses it.
      const size_t x = s.find('x');
      if (x == std::string::npos) throw UsageError("--size needs WIDTHxHEIGHT, like 1280x720");
      const double w = Number(a, s.substr(0, x)), h = Number(a, s.substr(x + 1));
      if (w < 640 || h < 360 || w > 7680 || h > 4320 || w != std::floor(w) || h != std::floor(h))
        throw UsageError("--size must lie between 640x360 and 7680x4320");
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else {
      throw UsageError("unknown option '" + a + "'");
    }
  }
  // These checks wait until the whole list is read, so the order of the options does not matter. A
  // room or frame count of 0 means not given, since the parser accepts neither below 1.
  if (o.vsComputer && o.passAndPlay) throw UsageError("--vs-computer and --pass-and-play cannot be combined");
  if (o.onlineRoom > 0 && (o.vsComputer || o.passAndPlay))
    throw UsageError("--online-room cannot be combined with --vs-computer or --pass-and-play");
  if (o.onlineRoomAfter > 0 && o.onlineRoom == 0) throw UsageError("--online-after needs --online-room");
  if (o.benchSync && o.benchFrames == 0) throw UsageError("--bench-sync needs --bench-frames");
  return o;
}

}  // namespace orv::app
