// Draws the friends list, the world chat, a private chat and the two challenge popups at the
// three screen shapes the game must fit, on SDL's software renderer, over the profile bar, and
// writes them as PNGs:
//   social_screens OUTDIR
// The chat and friends come from the in-process chat service. Fails when a screen does not show
// the texts a player needs on it.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "apps/orvanel/pages/PageKit.h"
#include "apps/orvanel/pages/SocialPanels.h"
#include "game/economy/InventoryManagementSystem.h"
#include "host/headless/LoopbackChat.h"
#include "host/sdl/PngWriter.h"
#include "host/sdl/TextLog.h"

using namespace orv;
using namespace orv::app;

namespace {

// Draws each shot at each size as one still frame: a fresh World supplies chat and friends, the
// widgets draw over a cleared picture, the text log is searched for the expected texts, and the
// pixels are read back into a PNG. Missing texts and failed writes are counted, so the remaining
// pictures still get made before the run ends with 1; a missing renderer or font stops it at once
// with 2. The friends list gets this constant as its clock, so what it derives from the time stays
// the same between runs.
constexpr int64_t NOW = 1767225600;

// Two chat ends on one hub, with the friends list on the side of me. Members are built in the
// order they are declared and later ones take earlier ones, so hub has to stay first and friends
// last.
struct World {
  LoopbackChatHub hub;
  LoopbackChatClient meClient{hub}, annClient{hub};
  ChatComponent me{meClient}, ann{annClient};
  FriendsManager manager;
  FriendsController friends{nullptr, me, manager, [] { return NOW; }};

  explicit World(bool many = false) {
    hub.AddPlayer("ME", "Player1");
    hub.AddPlayer("ANN", "Ann");
    hub.SetEntry("ME", "ANN", "accepted");
    hub.SetEntry("ANN", "ME", "accepted");
    me.Connect({"ws://loopback/chat", "ME"});
    ann.Connect({"ws://loopback/chat", "ANN"});
    me.AddFriends({"ANN"});
    Pump();
    ann.SendToWorldChat("Anyone up for a game in London?");
    me.SendToWorldChat("hello");
    ann.SendToWorldChat(
        "A much longer line about the last match, which has to wrap onto more than one line on a narrow phone screen.");
    ann.SendMessage("ME", "Good game yesterday!");
    ann.SendMessage("ME", "Rematch tonight?");
    me.SendMessage("ANN", "Sure, invite me when you are on.");
    Pump();
    // Covers accepted, requested and sent entries, a missing level and a long name. Read as Unix
    // seconds, NOW is 40 minutes after the first time and three hours after the last.
    friends.Apply({{"ANN", "Ann", "", "", 12, {"accepted"}, "2025-12-31T23:20:00Z"},
                   {"BO", "Bo", "", "", std::nullopt, {"requested"}, ""},
                   {"CY", "Cyd", "", "", 4, {"sent"}, ""},
                   {"DEE", "Deirdre the Magnificent Potter", "", "", 30, {"accepted"}, "2025-12-31T21:00:00Z"}});
    if (many) {
      std::vector<BackendFriend> more;
      // Makes F0 to F13 at levels 1 to 14. The friends_pages shot looks for "of 14", so the list
      // must hold these alone, without the four above, and a new count has to change in both
      // places.
      for (int i = 0; i < 14; ++i) more.push_back({"F" + std::to_string(i), "Friend " + std::to_string(i), "", "", i + 1, {"accepted"}, ""});
      friends.Apply(more);
    }
    Pump();
  }
  // me is serviced before ann, so what ann's Service sends in one round can be picked up by me in
  // the next at the earliest; the repeats give answers a way back.
  void Pump() {
    for (int i = 0; i < 3; ++i) {
      me.Service();
      ann.Service();
    }
  }
};

struct Shot {
  // Starts the PNG's file name, as in friends_1280x720.png, so two shots with one name would write
  // to the same file.
  std::string name;
  SocialMenuState::Panel panel;
  int challenge;  // 0 none, 1 a friend request, 2 an invitation
  std::vector<std::string> expect;
  bool manyFriends;  // a list longer than a page
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: social_screens OUTDIR\n");
    return 2;
  }
  const std::string out = argv[1];
  const std::vector<Shot> shots = {
      {"friends", SocialMenuState::Panel::Friends, 0,
       {"Friends", "Ann", "Online", "Invite", "Accept", "Decline", "Wants to be your friend", "Requested", "LV 12"}, false},
      {"friends_pages", SocialMenuState::Panel::Friends, 0, {"Friend 0", "Next", "Previous", "of 14"}, true},
      {"world_chat", SocialMenuState::Panel::WorldChat, 0, {"World Chat", "Anyone up for a game in London?", "Send"}, false},
      {"private_chat", SocialMenuState::Panel::Private, 0, {"Chat with Ann", "Rematch tonight?", "You"}, false},
      {"challenge_request", SocialMenuState::Panel::None, 1, {"Friend Request", "Bo has sent you a friend request", "Deny"}, false},
      {"challenge_invite", SocialMenuState::Panel::None, 2, {"Let's Play", "Ann would like to play with you", "Play"}, false},
  };
  const int sizes[][2] = {{1280, 720}, {2560, 1080}, {720, 1280}};
  int failures = 0;
  for (const auto& size : sizes) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size[0], size[1], 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
      std::fprintf(stderr, "social_screens: no software renderer: %s\n", SDL_GetError());
      return 2;
    }
    {
      // The inner block ends the canvas before the renderer it was built on is destroyed.
      sdl::Canvas canvas(renderer, sdl::Canvas::AtlasUse::Off);
      if (!canvas.FontsLoaded()) {
        std::fprintf(stderr, "social_screens: the fonts cannot be loaded\n");
        return 2;
      }
      const ui::Style style(static_cast<float>(size[0]), static_cast<float>(size[1]));
      for (const Shot& shot : shots) {
        World world(shot.manyFriends);
        SocialMenuState s;
        s.chat = &world.me;
        s.friends = &world.friends;
        s.panel = shot.panel;
        s.with = "ANN";
        s.withName = "Ann";
        s.openedAt = s.popupOpenedAt = 0.0f;  // fully open at the frame's time
        // Challenges are pushed straight into the chat's list, without passing through the hub.
        // World is new for each shot, so they do not show up in the next one.
        if (shot.challenge == 1) world.me.Challenges().push_back({true, "Bo has sent you a friend request", 0, "BO", "Bo"});
        if (shot.challenge == 2)
          world.me.Challenges().push_back({false, "Ann would like to play with you", 2, "ANN", "Ann"});
        ui::WidgetMemory memory;
        // Turned over before drawing, so a text left from the previous shot cannot satisfy this
        // one.
        sdl::VisibleTexts().BeginFrame();
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        ui::Widgets w(canvas, style, {}, memory, 10.0f);
        w.Backdrop();
        const float top = style.TopBarHeight(), tabs = style.TabBarHeight();
        const ui::Rect body{0, top, style.Width(), style.Height() - top - tabs};
        PagerView pv;
        DrawProfileBar(w, pv, MenuActions{});
        DrawSocialButtons(w, s, SocialButtonsArea(w, InventoryManagementSystem::Instance().Chips()));
        SocialActions actions{[](const std::string&) {}, [](int32_t, const std::string&) {}};
        DrawSocialPanel(w, s, actions, body);
        DrawChallengePopup(w, s, actions);
        canvas.EndFrame();
        SDL_RenderPresent(renderer);
        // The log answers for the last finished frame, so it is turned over again before it is
        // searched.
        sdl::VisibleTexts().BeginFrame();
        for (const auto& text : shot.expect)
          if (!sdl::VisibleTexts().Contains(text)) {
            std::fprintf(stderr, "%s at %dx%d: \"%s\" is not shown\n", shot.name.c_str(), size[0], size[1], text.c_str());
            ++failures;
          }
        std::vector<uint8_t> rgb(static_cast<size_t>(size[0]) * static_cast<size_t>(size[1]) * 3u);
        // Rows are packed without padding, so the pitch is width times 3: 3840 bytes at 1280 wide.
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), size[0] * 3);
        const std::string path = out + "/" + shot.name + "_" + std::to_string(size[0]) + "x" + std::to_string(size[1]) + ".png";
        if (!sdl::WritePng(path, rgb, size[0], size[1])) {
          std::fprintf(stderr, "social_screens: cannot write %s\n", path.c_str());
          ++failures;
        }
      }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  return failures == 0 ? 0 : 1;
}
