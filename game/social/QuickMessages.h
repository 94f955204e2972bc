#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/events/EmojiTable.h"

namespace orv {

// What a quick message shows in a bubble.
struct QuickBubble {
  bool emoji = false;  // the entry's symbol; else its text
  std::string content;
};

// The received index as a bubble; nothing for an index outside the list.
std::optional<QuickBubble> ReceivedBubble(const std::vector<Emoji>& table, int index, bool emoji);

// Where the panel's choices go; every hook is optional. No send hook (the computer's match):
// nothing travels, the own bubble still shows.
struct EmojiPanelHooks {
  std::function<void(int index)> sendEmoji;  // the match event SendEmoji
  std::function<void(int index)> sendText;   // the match event SendText
  std::function<void(int index, const QuickBubble&)> showOwn;
  std::function<void()> close;
};

// The emoji panel opened from the match display's message button or the results page.
class EmojiPanelController {
 public:
  EmojiPanelController(const std::vector<Emoji>& table, EmojiPanelHooks hooks);
  void EmojiClicked(int id);
  void MessageClicked(int id);
  const std::vector<Emoji>& Table() const { return table_; }

 private:
  const std::vector<Emoji>& table_;
  EmojiPanelHooks hooks_;
};

}  // namespace orv
