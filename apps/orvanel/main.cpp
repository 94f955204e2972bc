// orvanel: the game on an SDL2 window.
#include <SDL.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "apps/orvanel/GameApp.h"
#include "apps/orvanel/Options.h"
#include "game/platform/Audio.h"
#include "game/platform/Device.h"
#include "game/platform/Music.h"
#include "host/crypto/OpenSslCrypto.h"
#include "host/sdl/GameLoop.h"
#include "host/sdl/Script.h"
#include "host/sdl/SdlAudio.h"
#include "host/sdl/SdlDevice.h"
#include "host/sdl/SdlWindow.h"
#include "host/store/HostStorage.h"

// Exit codes: 0 after printing help, 2 for bad options or an unreadable script, 1 when the data
// folder, the window, Attach or an exception stops the program, otherwise whatever the loop's Run
// returns.
int main(int argc, char** argv) {
  using namespace orv;
  // Taken before anything else, so a time measured from it includes option parsing, storage and
  // opening the window. Counter ticks divided by ticks per second give seconds.
  const double launchedAt = static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
  app::Options options;
  sdl::GameLoop::Options loopOptions;
  try {
    options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::fputs(app::UsageText().c_str(), stdout);
      return 0;
    }
    if (!options.scriptPath.empty()) {
      loopOptions.script = sdl::LoadScript(options.scriptPath);
      loopOptions.hasScript = true;
    }
  } catch (const app::UsageError& e) {
    std::fprintf(stderr, "orvanel: %s\n%s", e.what(), app::UsageText().c_str());
    return 2;
  } catch (const sdl::ScriptError& e) {
    std::fprintf(stderr, "orvanel: %s\n", e.what());
    return 2;
  }
  loopOptions.speed = options.speed;
  loopOptions.benchFrames = options.benchFrames;
  loopOptions.benchSync = options.benchSync;
  loopOptions.launchedAt = launchedAt;

  // The data folder first: a folder that cannot be made is reported before any window opens.
  std::unique_ptr<HostStorage> storage;
  try {
    storage = std::make_unique<HostStorage>(options.dataDir, options.shippedDir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvanel: cannot use the data folder: %s\n", e.what());
    return 1;
  }

  // The cue file is encrypted: the cipher must be there before the offline start reads it.
  InstallOpenSslCrypto();

  sdl::SdlWindow window;
  sdl::SdlWindow::Options wo;
  wo.width = options.width;
  wo.height = options.height;
  // Vsync would tie the frame rate to the display, so a benchmark or a scripted run goes without
  // it.
  wo.vsync = options.benchFrames == 0 && !loopOptions.hasScript;
  std::string error;
  if (!window.Open(wo, error)) {
    std::fprintf(stderr, "orvanel: %s\n", error.c_str());
    return 1;
  }
  sdl::SdlAudio audio;
  sdl::SdlDevice device;
  // The lambda keeps a reference to audio, which is declared before the loop and so outlives it.
  loopOptions.hostCompletions = [&audio] { audio.Pump(); };
  SetAudio(&audio);
  SetMusicChannel(&audio);
  SetDevice(&device);
  int code = 1;
  try {
    // The game and the loop live only inside this block: both are destroyed before the flush below
    // and before the audio and device pointers are cleared.
    app::GameApp game(options);
    sdl::GameLoop loop(window, game, loopOptions);
    code = game.Attach(loop) ? loop.Run() : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orvanel: %s\n", e.what());
    code = 1;
  }
  storage->Flush();
  // These pointers refer to locals of main, so they are cleared before those locals go out of
  // scope.
  SetAudio(nullptr);
  SetMusicChannel(nullptr);
  SetDevice(nullptr);
  SDL_Quit();
  return code;
}
