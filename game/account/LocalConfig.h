#pragma once
#include <string>

namespace orv {

// The game's own configuration file in the data folder ("config.json", a JSON object), for
// values that are not player settings. Missing file or field: the default. A file that does not
// parse, or a value of the wrong form, is reported in the log and the default is used.
//   cueFilePassword  text of at least 12 characters: the password of the encrypted cue file.
class LocalConfig {
 public:
  static constexpr const char* FILE_NAME = "config.json";
  static constexpr const char* CUE_FILE_PASSWORD_FIELD = "cueFilePassword";
  static constexpr const char* DEFAULT_CUE_FILE_PASSWORD = "orvanelcuestick7";

  // The cue file password from the configuration file, or the default.
  static std::string CueFilePassword();
};

}  // namespace orv
