#include "game/social/QuickMessages.h"

#include "game/core/JsonFields.h"
#include "game/platform/Analytics.h"

namespace orv {

std::vector<Emoji> ParseEmojiTable(const std::string& text, const std::string& file) {
  const nlohmann::json doc = JsonFields::ParseObject(text, file);
  const JsonFields root(doc, file);
  const auto& list = root.Array("Emoji");
  if (list.size() != QUICK_MESSAGE_COUNT)
    root.Fail("Emoji", "must hold " + std::to_string(QUICK_MESSAGE_COUNT) + " entries, not " + std::to_string(list.size()));
  std::vector<Emoji> out;
  for (size_t i = 0; i < list.size(); ++i) {
    const JsonFields e = root.Element("Emoji", i);
    out.push_back({e.String("emoji"), e.String("symbol"), e.String("Message")});
  }
  return out;
}

std::optional<QuickBubble> ReceivedBubble(const std::vector<Emoji>& table, int index, bool emoji) {
  if (index < 0 || static_cast<size_t>(index) >= table.size()) return std::nullopt;
  const Emoji& e = table[static_cast<size_t>(index)];
  return QuickBubble{emoji, emoji ? e.symbol : e.Message};
}

EmojiPanelController::EmojiPanelController(const std::vector<Emoji>& table, EmojiPanelHooks hooks)
    : table_(table), hooks_(std::move(hooks)) {}

void EmojiPanelController::EmojiClicked(int id) {
  const auto bubble = ReceivedBubble(table_, id, true);
  if (!bubble) return;
  if (hooks_.sendEmoji) hooks_.sendEmoji(id);
  if (hooks_.showOwn) hooks_.showOwn(*bubble);
  LogAnalyticsEvent("EmojiUsed", {{"emojiID", std::to_string(id)}});
  if (hooks_.close) hooks_.close();
}

void EmojiPanelController::MessageClicked(int id) {
  const auto bubble = ReceivedBubble(table_, id, false);
  if (!bubble) return;
  if (hooks_.sendText) hooks_.sendText(id);
  if (hooks_.showOwn) hooks_.showOwn(*bubble);
  LogAnalyticsEvent("TextUsed", {{"textID", std::to_string(id)}});
  if (hooks_.close) hooks_.close();
}

}  // namespace orv
