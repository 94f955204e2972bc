/*
 * Turns an emoji table index into a bubble and passes the panel's clicks to its hooks. A click
 * sends, shows the own bubble, logs and then closes.
 */
#include "game/social/QuickMessages.h"

#include "game/platform/Analytics.h"

namespace orv {

std::optional<QuickBubble> ReceivedBubble(const std::vector<Emoji>& table, int index, bool emoji) {
  // With three entries, 0 to 2 pass; -1 and 3 give nothing.
  if (index < 0 || static_cast<size_t>(index) >= table.size()) return std::nullopt;
  const Emoji& e = table[static_cast<size_t>(index)];
  return QuickBubble{emoji, emoji ? e.symbol : e.Message};
}

// The table is kept by reference and must outlive the panel.
EmojiPanelController::EmojiPanelController(const std::vector<Emoji>& table, EmojiPanelHooks hooks)
    : table_(table), hooks_(std::move(hooks)) {}

void EmojiPanelController::EmojiClicked(int id) {
  const auto bubble = ReceivedBubble(table_, id, true);
  // An id outside the table stops here: nothing is sent or logged, and the panel stays open.
  if (!bubble) return;
  if (hooks_.sendEmoji) hooks_.sendEmoji(id);
  if (hooks_.showOwn) hooks_.showOwn(id, *bubble);
  LogAnalyticsEvent("EmojiUsed", {{"emojiID", std::to_string(id)}});
  if (hooks_.close) hooks_.close();
}

void EmojiPanelController::MessageClicked(int id) {
  const auto bubble = ReceivedBubble(table_, id, false);
  if (!bubble) return;
  if (hooks_.sendText) hooks_.sendText(id);
  if (hooks_.showOwn) hooks_.showOwn(id, *bubble);
  LogAnalyticsEvent("TextUsed", {{"textID", std::to_string(id)}});
  if (hooks_.close) hooks_.close();
}

}  // namespace orv
