#include "game/account/LocalConfig.h"

#include <nlohmann/json.hpp>
#include <algorithm>
#include <charconv>
#include <optional>

#include "game/account/EncryptionHelper.h"
#include "game/platform/Files.h"
#include "game/platform/Log.h"

namespace orv {
namespace {

const std::string WHERE = std::string(LocalConfig::FILE_NAME) + ": ";

// The field's value from the configuration file; nothing when the file or the field is absent,
// or when the file cannot be read or is not a JSON object (then logged with fallback, which names
// the default used).
std::optional<nlohmann::json> ReadField(const char* field, const std::string& fallback) {
  std::optional<std::string> text;
  try {
    text = Files().ReadText(LocalConfig::FILE_NAME);
  } catch (const FileError& e) {
    Log().Error(WHERE + e.what() + "; " + fallback);
    return std::nullopt;
  }
  if (!text) return std::nullopt;
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log().Error(WHERE + "not a JSON object; " + fallback);
    return std::nullopt;
  }
  auto it = doc.find(field);
  if (it == doc.end()) return std::nullopt;
  return std::move(*it);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string LocalConfig::CueFilePassword() {
  const std::string fallback = "using the default cue file password";
  const auto value = ReadField(CUE_FILE_PASSWORD_FIELD, fallback);
  if (!value) return DEFAULT_CUE_FILE_PASSWORD;
  if (!value->is_string()) {
    Log().Error(WHERE + CUE_FILE_PASSWORD_FIELD + " is not a text; " + fallback);
    return DEFAULT_CUE_FILE_PASSWORD;
  }
  const std::string password = value->get<std::string>();
  // The same check encryption makes, so a bad value is named here rather than at every write.
  if (!EncryptionHelper::IsValidPassword(password)) {
    Log().Error(WHERE + CUE_FILE_PASSWORD_FIELD + " must have at least " +
                std::to_string(EncryptionHelper::MinPasswordLength) + " characters; " + fallback);
    return DEFAULT_CUE_FILE_PASSWORD;
  }
  return password;
}

bool LocalConfig::IsValidPingUrl(std::string_view url) {
  size_t schemeEnd = 0;
  if (StartsWithNoCase(url, "http://")) {
    schemeEnd = 7;
  } else if (StartsWithNoCase(url, "https://")) {
    schemeEnd = 8;
  } else {
    return false;
  }
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  }
  // A host must follow the scheme: "http://" or "http:///path" names none.
  return schemeEnd < url.size() && url[schemeEnd] != '/' && url[schemeEnd] != '?' && url[schemeEnd] != '#';
}

namespace {
// An address field of the configuration: the value when it is a usable address, else fallback
// (with the reason in the log).
std::string AddressField(const char* field, const std::string& fallback, const char* what) {
  const std::string note = std::string("using the default ") + what + " " + fallback;
  const auto value = ReadField(field, note);
  if (!value) return fallback;
  if (!value->is_string()) {
    Log().Error(WHERE + field + " is not a text; " + note);
    return fallback;
  }
  std::string url = value->get<std::string>();
  if (!LocalConfig::IsValidPingUrl(url)) {
    // Quoted as JSON, so a control character in the value cannot garble the log line.
    const std::string quoted = value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Log().Error(WHERE + field + " " + quoted + " is not an http:// or https:// address with a host; " + note);
    return fallback;
  }
  return url;
}
}  // namespace

std::string LocalConfig::PingUrl() { return AddressField(PING_URL_FIELD, DEFAULT_PING_URL, "connectivity check address"); }
std::string LocalConfig::ServerUrl() { return AddressField(SERVER_URL_FIELD, DEFAULT_SERVER_URL, "server address"); }
std::string LocalConfig::SocialUrl() { return AddressField(SOCIAL_URL_FIELD, ServerUrl(), "social-login address"); }

std::string LocalConfig::RealtimeUrlNextTo(std::string_view serverUrl) {
  if (!StartsWithNoCase(serverUrl, "http://")) return {};
  std::string_view rest = serverUrl.substr(7);
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  const size_t colon = rest.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || rest.find('/') != std::string_view::npos) return {};
  const std::string_view port = rest.substr(colon + 1);
  int p = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
  if (ec != std::errc() || end != port.data() + port.size() || p < 1 || p >= 65535) return {};
  return "ws://" + std::string(rest.substr(0, colon)) + ":" + std::to_string(p + 1);
}

std::string LocalConfig::RealtimeUrl() {
  const std::string fallback = RealtimeUrlNextTo(ServerUrl());
  const std::string note = "using the realtime address next to the server, " + fallback;
  const auto value = ReadField(REALTIME_URL_FIELD, note);
  if (!value) return fallback;
  const std::string url = value->is_string() ? value->get<std::string>() : std::string();
  if (!StartsWithNoCase(url, "ws://") || url.size() <= 5 ||
      std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; })) {
    Log().Error(WHERE + REALTIME_URL_FIELD + " is not a ws:// address with a host; " + note);
    return fallback;
  }
  return url;
}

}  // namespace orv
