/*
 * Reads the quick-message table from JSON and caches the shipped copy for the whole process.
 */
#include "game/events/EmojiTable.h"

#include "game/core/JsonFields.h"
#include "game/platform/Files.h"
#include "game/platform/Log.h"

namespace orv {

std::vector<Emoji> ParseEmojiTable(const std::string& text, const std::string& file) {
  const nlohmann::json doc = JsonFields::ParseObject(text, file);
  const JsonFields root(doc, file);
  const auto& list = root.Array("Emoji");
  // The count must match exactly because only an entry's index travels between devices.
  if (list.size() != QUICK_MESSAGE_COUNT)
    root.Fail("Emoji", "must hold " + std::to_string(QUICK_MESSAGE_COUNT) + " entries, not " + std::to_string(list.size()));
  std::vector<Emoji> out;
  for (size_t i = 0; i < list.size(); ++i) {
    const JsonFields e = root.Element("Emoji", i);
    out.push_back({e.String("emoji"), e.String("symbol"), e.String("Message")});
  }
  return out;
}

const std::vector<Emoji>& ShippedEmoji() {
  // The static's initialiser runs once, on the first call. A failed read is cached as well, so
  // later calls return the same empty table without trying or logging again.
  static const std::vector<Emoji> table = [] {
    try {
      return ParseEmojiTable(Files().ReadShipped("Emoji.json").value_or(""));
    } catch (const DataError& e) {
      Log().Error(std::string("Quick messages unavailable: ") + e.what());
      return std::vector<Emoji>{};
    }
  }();
  return table;
}

}  // namespace orv
