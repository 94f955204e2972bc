#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace orv::app {

// The command line of the game.
struct Options {
  std::string dataDir;          // --data-dir: settings, the cue file and logs; empty: the default folder
  std::string shippedDir;       // --data: the shipped data tables; empty: next to the program or the source tree
  bool vsComputer = false;      // --vs-computer: straight into a match against the computer
  bool passAndPlay = false;     // --pass-and-play NAME1 NAME2: straight into a pass-and-play match
  std::string name1, name2;
  double speed = 1.0;           // --speed K: the loop's clock runs K times faster
  bool autoplay = false;        // --autoplay: the person's turns are played by the computer
  std::string scriptPath;       // --script FILE
  int benchFrames = 0;          // --bench-frames N
  bool benchSync = false;       // --bench-sync: the benchmark times each drawing phase's rendering
  int onlineRoom = 0;           // --online-room ID: search for an opponent in room ID from the menus
  double onlineRoomAfter = 0.0; // --online-after S: ... once the menus have shown for S seconds
  int width = 1280, height = 720;  // --size WxH
  bool help = false;
};

// A command line that cannot be used; the message says why.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the arguments (without the program name).
Options ParseOptions(const std::vector<std::string>& args);
// The text printed for --help.
std::string UsageText();

}  // namespace orv::app
