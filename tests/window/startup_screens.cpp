// Draws every start-up screen and the loading screen at the three screen shapes the game must
// fit, on SDL's software renderer (no display needed), and writes them as PNGs:
//   startup_screens OUTDIR
// Fails when a screen does not show the texts a player needs on it.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "apps/orvanel/ui/BootScreens.h"
#include "host/sdl/PngWriter.h"
#include "host/sdl/TextLog.h"

using namespace orv;
using namespace orv::app;

namespace {

// Builds a list of start-up states, draws each as a single frame at three sizes, and searches the
// text log before saving the pixels. A shot carries the view for DrawBootScreen and whether the
// social popup is open, or a flag that picks the loading screen and leaves the view unused.
// Missing texts and failed writes add to a count that makes the exit code 1 after the last
// picture; no renderer or no fonts ends the run with 2.
struct Shot {
  std::string name;
  BootView view;
  bool social = false;     // the social login's popup open
  bool loading = false;    // the loading screen instead
  std::vector<std::string> expect;
};

// One view is reused for the whole list. push_back stores a copy, so later changes do not reach
// shots already added, and v = {} between steps keeps one step's flags and texts out of the next.
std::vector<Shot> Shots() {
  std::vector<Shot> shots;
  BootView v;
  v.step = BootStep::Splash;
  v.logoOpacity = 1.0f;
  v.logoScale = 1.05f;
  shots.push_back({"splash", v, false, false, {"VANTOREL GAMES"}});
  v = {};
  v.step = BootStep::Agreement;
  v.eulaVisible = true;
  shots.push_back({"agreement", v, false, false, {"Before you play", "Read the agreement", "Accept and continue"}});
  // Added to the agreement view without a reset, so eulaVisible stays true for this shot too.
  v.agreementTextVisible = true;
  shots.push_back({"agreement_text", v, false, false, {"Terms of use", "Accept and continue"}});
  v = {};
  v.step = BootStep::LoginScreen;
  v.loginScreenVisible = true;
  shots.push_back({"login", v, false, false, {"Choose how to play", "Play as Guest", "Sign in with an account"}});
  // Same view as login; just the social flag differs, which main copies into the screen state.
  shots.push_back({"login_social", v, true, false, {"Name", "Password", "Cancel", "Sign in"}});
  v = {};
  v.step = BootStep::Syncing;
  v.statusText = "Syncing data...";
  v.tipText = "Tip: Call your pocket for the 8 ball before you shoot; a long tip that has to wrap onto a second line on a narrow screen.";
  // Expects the opening words of the tip alone, as the rest may wrap onto another line.
  shots.push_back({"sync", v, false, false, {"Syncing data...", "Tip: Call your pocket"}});
  v = {};
  v.step = BootStep::UpdateRequired;
  shots.push_back({"update", v, false, false, {"Update required", "Update", "Quit"}});
  v = {};
  v.step = BootStep::InternetUnavailable;
  v.internetUnavailableVisible = true;
  shots.push_back({"no_connection", v, false, false, {"No connection", "Retry", "Play Offline"}});
  // The quote and tip expected here come from the literals main passes to DrawLoadingScreen, so
  // the two have to change together.
  shots.push_back({"loading", {}, false, true, {"Loading...", "Practice makes", "Tip: Chalk"}});
  return shots;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup_screens OUTDIR\n");
    return 2;
  }
  const std::string out = argv[1];
  const int sizes[][2] = {{1280, 720}, {2560, 1080}, {720, 1280}};
  int failures = 0;
  for (const auto& size : sizes) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size[0], size[1], 32, SDL_PIXELFORMAT_ARGB8888);
    // Stays null when the surface failed, so the one check below covers both.
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
      std::fprintf(stderr, "startup_screens: no software renderer: %s\n", SDL_GetError());
      return 2;
    }
    {
      sdl::Canvas canvas(renderer, sdl::Canvas::AtlasUse::Off);
      if (!canvas.FontsLoaded()) {
        std::fprintf(stderr, "startup_screens: the fonts cannot be loaded\n");
        return 2;
      }
      const ui::Style style(static_cast<float>(size[0]), static_cast<float>(size[1]));
      for (const Shot& shot : Shots()) {
        ui::WidgetMemory memory;
        ui::BootScreenState state;
        state.socialOpen = shot.social;
        state.socialOpenedAt = -1.0f;  // fully open
        ui::BootActions actions;
        // One handler that does nothing is shared by seven actions; social gets its own because it
        // takes two strings.
        actions.agree = actions.readAgreement = actions.guest = actions.update = actions.quit = actions.retry =
            actions.playOffline = [] {};
        actions.social = [](const std::string&, const std::string&) {};
        sdl::VisibleTexts().BeginFrame();  // forgets the last screen's texts
        // The surface is used again for the next shot, so it is cleared to opaque black, or the
        // last picture could show through.
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        ui::Widgets w(canvas, style, {}, memory, 10.0f);
        if (shot.loading)
          ui::DrawLoadingScreen(w, 0.6f, "Practice makes perfect.\n- A pool hall saying", "Tip: Chalk up before a long shot.");
        else
          ui::DrawBootScreen(w, shot.view, 0.4f, state, actions);
        canvas.EndFrame();
        SDL_RenderPresent(renderer);
        sdl::VisibleTexts().BeginFrame();  // what was drawn becomes what is visible
        for (const auto& text : shot.expect)
          if (!sdl::VisibleTexts().Contains(text)) {
            std::fprintf(stderr, "%s at %dx%d: \"%s\" is not shown\n", shot.name.c_str(), size[0], size[1], text.c_str());
            ++failures;
          }
        std::vector<uint8_t> rgb(static_cast<size_t>(size[0]) * static_cast<size_t>(size[1]) * 3u);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), size[0] * 3);
        const std::string path = out + "/" + shot.name + "_" + std::to_string(size[0]) + "x" + std::to_string(size[1]) + ".png";
        if (!sdl::WritePng(path, rgb, size[0], size[1])) {
          std::fprintf(stderr, "startup_screens: cannot write %s\n", path.c_str());
          ++failures;
        }
      }
    }
    // The software renderer draws into the surface, so it goes first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  return failures == 0 ? 0 : 1;
}
