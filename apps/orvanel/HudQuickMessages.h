#pragma once
#include <functional>

#include "apps/orvanel/HudLayout.h"
#include "host/sdl/Canvas.h"

namespace orv {
class UIManager;
struct PlayerPanelView;
}  // namespace orv

namespace orv::app {

// The quick-message bubble under a player's panel, while it shows.
void DrawQuickBubble(sdl::Canvas& canvas, const HudLayout& l, const PlayerPanelView& v, bool left);

// The local panel's message button and, while open, the emoji panel. What is picked goes out
// through sendEmoji / sendText (the match's realtime events; empty against the computer and in
// pass and play, where it only shows in this player's bubble).
void DrawQuickMessages(const HudLayout& l, UIManager& ui, bool localIsLeft, const std::function<void(int)>& sendEmoji,
                       const std::function<void(int)>& sendText);

}  // namespace orv::app
