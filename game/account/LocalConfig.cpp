#include "game/account/LocalConfig.h"

#include <nlohmann/json.hpp>

#include "game/account/EncryptionHelper.h"
#include "game/platform/Files.h"
#include "game/platform/Log.h"

namespace orv {

std::string LocalConfig::CueFilePassword() {
  const std::string where = std::string(FILE_NAME) + ": ";
  std::optional<std::string> text;
  try {
    text = Files().ReadText(FILE_NAME);
  } catch (const FileError& e) {
    Log().Error(where + e.what() + "; using the default cue file password");
    return DEFAULT_CUE_FILE_PASSWORD;
  }
  if (!text) return DEFAULT_CUE_FILE_PASSWORD;

  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log().Error(where + "not a JSON object; using the default cue file password");
    return DEFAULT_CUE_FILE_PASSWORD;
  }
  auto it = doc.find(CUE_FILE_PASSWORD_FIELD);
  if (it == doc.end()) return DEFAULT_CUE_FILE_PASSWORD;
  if (!it->is_string()) {
    Log().Error(where + CUE_FILE_PASSWORD_FIELD + " is not a text; using the default cue file password");
    return DEFAULT_CUE_FILE_PASSWORD;
  }
  const std::string password = it->get<std::string>();
  // The same check encryption makes, so a bad value is named here rather than at every write.
  if (!EncryptionHelper::IsValidPassword(password)) {
    Log().Error(where + CUE_FILE_PASSWORD_FIELD + " must have at least " +
                std::to_string(EncryptionHelper::MinPasswordLength) +
                " characters; using the default cue file password");
    return DEFAULT_CUE_FILE_PASSWORD;
  }
  return password;
}

}  // namespace orv
