#include "game/events/TipsAndQuotes.h"

#include "game/core/JsonFields.h"

namespace orv {
namespace {
std::vector<std::string> ReadTexts(std::string_view json, const std::string& source, const char* field) {
  const nlohmann::json doc = JsonFields::ParseObject(json, source);
  const JsonFields root(doc, source);
  const auto& arr = root.Array(field);
  // The screens draw one at random; an empty list would leave them nothing to draw.
  if (arr.empty()) root.Fail(field, "must hold at least one text");
  std::vector<std::string> out;
  for (size_t i = 0; i < arr.size(); ++i)
    out.push_back(JsonFields::StringValue(arr[i], source, std::string(field) + "[" + std::to_string(i) + "]"));
  return out;
}
}  // namespace

TipsRoot ParseTips(std::string_view json, const std::string& source) { return {ReadTexts(json, source, "Tips")}; }
QuotesRoot ParseQuotes(std::string_view json, const std::string& source) {
  return {ReadTexts(json, source, "Quotes")};
}

}  // namespace orv
