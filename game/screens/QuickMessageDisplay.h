#pragma once
#include <functional>

#include "game/screens/UIManager.h"
#include "game/social/QuickMessages.h"

namespace orv {

// Shows quick message index of the shipped table in a bubble: on the match display while it is
// up, else on the results page; this player's own (mine) in their panel, the opponent's in theirs.
// An index outside the table shows nothing.
void ShowQuickMessage(UIManager& ui, int index, bool emoji, bool mine);

// The emoji panel's hooks for these screens: the choice goes out through send (none against the
// computer), shows in this player's bubble, and the panel closes.
EmojiPanelHooks QuickMessageHooks(UIManager& ui, std::function<void(int)> sendEmoji, std::function<void(int)> sendText);

}  // namespace orv
