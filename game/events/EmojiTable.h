#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace orv {

// One quick-message entry: an animated picture (drawn here as its symbol) and a text. Only the
// entry's index travels between the two devices.
struct Emoji {
  std::string emoji;   // the animation's name
  std::string symbol;  // what the bubble shows of it
  std::string Message;
};

inline constexpr size_t QUICK_MESSAGE_COUNT = 12;

// The shipped table (Emoji.json): {"Emoji": [{"emoji", "symbol", "Message"}, ...]} with exactly
// 12 entries. Throws DataError naming the file and the field at fault.
std::vector<Emoji> ParseEmojiTable(const std::string& text, const std::string& file = "Emoji.json");
// The shipped table, read once; empty (the reason logged) when it cannot be read.
const std::vector<Emoji>& ShippedEmoji();

}  // namespace orv
