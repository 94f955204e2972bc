/*
 * Shows quick messages, sent or received, on whichever page is up, and wires the emoji panel so
 * that the player's own choice takes the same path.
 */
#include "game/screens/QuickMessageDisplay.h"

#include "game/screens/GameOverController.h"
#include "game/screens/HUDScreenController.h"

namespace orv {

void ShowQuickMessage(UIManager& ui, int index, bool emoji, bool mine) {
  const auto bubble = ReceivedBubble(ShippedEmoji(), index, emoji);
  if (!bubble) return;
  const std::string& c = bubble->content;
  // The match display wins if both pages exist; with neither, the message is dropped.
  if (HUDScreenController* hud = ui.Hud()) {
    if (emoji)
      mine ? hud->OnEmojiSent(c) : hud->EnableRecievedEmoji(c);
    else
      mine ? hud->OnMessageSent(c) : hud->EnableRecievedMessage(c);
  } else if (GameOverController* results = ui.Results()) {
    // Here OnMessageSent is the opponent's text, whereas on the match display it is the player's
    // own.
    if (emoji)
      mine ? results->OnEmojiSent(c) : results->EnableRecievedEmoji(c);
    else
      mine ? results->OnMessageSentByUser(c) : results->OnMessageSent(c);
  }
}

EmojiPanelHooks QuickMessageHooks(UIManager& ui, std::function<void(int)> sendEmoji, std::function<void(int)> sendText) {
  EmojiPanelHooks h;
  h.sendEmoji = std::move(sendEmoji);
  h.sendText = std::move(sendText);
  // Holds ui by reference, so it must outlive the hooks.
  h.showOwn = [&ui](int index, const QuickBubble& b) { ShowQuickMessage(ui, index, b.emoji, true); };
  h.close = [&ui] { ui.Popups().OnPopupButtonBack(); };
  return h;
}

}  // namespace orv
