#pragma once
#include <string>
#include <string_view>

namespace orv {

// Address of the page the connectivity check asks for when the configuration names none.
inline constexpr const char* DEFAULT_PING_URL = "http://example.com/";

// Address of the game's backend when the configuration names none: the local orvanel-server.
inline constexpr const char* DEFAULT_SERVER_URL = "http://127.0.0.1:8080";

// The game's own configuration file in the data folder ("config.json", a JSON object), for
// values that are not player settings. Missing file or field: the default. A file that does not
// parse, or a value of the wrong form, is reported in the log and the default is used.
//   cueFilePassword  text of at least 12 characters: the password of the encrypted cue file.
//   pingUrl          http:// or https:// address: the page the computer opponent's
//                    connectivity check asks for (default DEFAULT_PING_URL).
//   serverUrl        http:// or https:// address of the game's backend (default DEFAULT_SERVER_URL).
//   socialUrl        http:// or https:// address of the social-login service (default serverUrl,
//                    whose identity provider stands in for one).
//   realtimeUrl      ws:// address of the realtime service (default: serverUrl's host on the
//                    port after serverUrl's, where orvanel-server runs it unless told otherwise).
class LocalConfig {
 public:
  static constexpr const char* FILE_NAME = "config.json";
  static constexpr const char* CUE_FILE_PASSWORD_FIELD = "cueFilePassword";
  static constexpr const char* DEFAULT_CUE_FILE_PASSWORD = "orvanelcuestick7";
  static constexpr const char* PING_URL_FIELD = "pingUrl";
  static constexpr const char* SERVER_URL_FIELD = "serverUrl";
  static constexpr const char* SOCIAL_URL_FIELD = "socialUrl";
  static constexpr const char* REALTIME_URL_FIELD = "realtimeUrl";

  // The cue file password from the configuration file, or the default.
  static std::string CueFilePassword();
  // The connectivity check's address from the configuration file, or the default.
  static std::string PingUrl();
  // The backend's address from the configuration file, or the default.
  static std::string ServerUrl();
  // The social-login service's address from the configuration file, or the backend's.
  static std::string SocialUrl();
  // The realtime service's address from the configuration file, or the one next to the backend.
  static std::string RealtimeUrl();
  // "ws://HOST:PORT+1" for "http://HOST:PORT[/]"; empty when serverUrl has no such form.
  static std::string RealtimeUrlNextTo(std::string_view serverUrl);

  // Whether url is an address the connectivity check can use: http:// or https:// (any case)
  // followed by a host, with no spaces or control characters.
  static bool IsValidPingUrl(std::string_view url);
};

}  // namespace orv
