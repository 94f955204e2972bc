// orvanel-sim boot --server URL --data-dir DIR [--social NAME:PASSWORD] --json: the game's real
// start-up headless against a backend, as a player who accepts the agreement and logs in as a
// guest (or with the social account); prints who logged in once the menus would open.
#include <iostream>

#include <nlohmann/json.hpp>

#include "apps/orvanel-sim/Command.h"
#include "game/account/LocalConfig.h"
#include "game/account/LoginManager.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/platform/Files.h"
#include "game/platform/Log.h"
#include "game/platform/Picture.h"
#include "host/crypto/OpenSslCrypto.h"
#ifdef ORVANEL_HAVE_PICTURE_DECODER
#include "host/image/SdlImageDecoder.h"
#endif
#include "host/net/HeadlessBoot.h"
#include "host/store/HostStorage.h"

namespace orv::sim {
namespace {
using nlohmann::json;

// Errors go to standard error (the game logs and goes on); the chatter of a start-up does not.
class ErrorsOnly final : public ILog {
 public:
  void Info(std::string_view) override {}
  void Error(std::string_view text) override { std::cerr << "orvanel: " << text << "\n"; }
};

const char* StateName(CurrentState s) {
  switch (s) {
    case CurrentState::VersionCheck: return "VersionCheck";
    case CurrentState::Login: return "Login";
    case CurrentState::Sync: return "Sync";
    default: return "None";
  }
}

int RunBoot(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream&) {
  const char* usage = "usage: orvanel-sim boot --server URL --data-dir DIR [--social NAME:PASSWORD] --json";
  HeadlessBoot::Options options;
  std::string dataDir;
  bool asJson = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size() || args[i + 1].empty()) throw BadInput(a + " needs a value; " + usage);
      return args[++i];
    };
    if (a == "--server") {
      options.serverUrl = value();
      if (!LocalConfig::IsValidPingUrl(options.serverUrl)) throw BadInput("--server must be an http:// or https:// address");
    } else if (a == "--data-dir") {
      dataDir = value();
    } else if (a == "--social") {
      const std::string& v = value();
      const size_t colon = v.find(':');
      if (colon == std::string::npos || colon == 0) throw BadInput("--social must be NAME:PASSWORD");
      options.social = std::make_pair(v.substr(0, colon), v.substr(colon + 1));
    } else if (a == "--json") {
      asJson = true;
    } else {
      throw BadInput("unknown argument '" + a + "'; " + usage);
    }
  }
  if (dataDir.empty()) throw BadInput(std::string("--data-dir is required; ") + usage);

  HostStorage storage(dataDir, ShippedFolder());
  InstallOpenSslCrypto();
  if (options.serverUrl.empty()) options.serverUrl = LocalConfig::ServerUrl();
  options.socialUrl = LocalConfig::SocialUrl();
  if (options.socialUrl == DEFAULT_SERVER_URL) options.socialUrl = options.serverUrl;
  ErrorsOnly log;
  SetLog(&log);
#ifdef ORVANEL_HAVE_PICTURE_DECODER
  // The social picture is downloaded and decoded before the synchronisation starts.
  SdlImageDecoder pictures;
  SetPictureDecoder(&pictures);
#endif
  auto read = [](const char* name) { return Files().ReadShipped(name).value_or(""); };
  const ShippedData data{read("RoomData.json"), read("XPData.json"), read("Inventory.json"),
                         read("AchievementsData.json"), read("Tips.json")};
  json result;
  int code = 0;
  {
    HeadlessBoot boot(options);
    const bool ok = boot.Run(data);
    // What the start-up sent on its way out (the profile, an owed coin deduction) is let finish.
    boot.Settle();
    const auto& lm = LoginManager::Instance();
    result["state"] = StateName(lm.currentState);
    if (ok) {
      result["loginType"] = ToString(SocialParameters::loginType);
      result["backendId"] = SocialParameters::BackendId;
      result["playerName"] = SocialParameters::PlayerName;
      result["coins"] = InventoryManagementSystem::Instance().Chips();
      result["xp"] = PlayerStatsManager::Instance().CurrentXP();
      result["level"] = PlayerStatsManager::Instance().CurrentLevel();
      // The profile picture: decoded pixels as WIDTHxHEIGHT, or the built-in picture's name.
      const Picture& pic = SocialParameters::ProfileImage;
      result["picture"] = pic.rgba.empty() ? pic.resource : std::to_string(pic.width) + "x" + std::to_string(pic.height);
    } else {
      result["step"] = ToString(boot.Boot().View().step);
      result["reason"] = boot.Reason();
      code = 1;
    }
  }
  storage.Flush();
  SetPictureDecoder(nullptr);
  SetLog(nullptr);
  if (asJson) {
    out << result.dump() << "\n";
  } else {
    for (const auto& [k, v] : result.items()) out << k << ": " << (v.is_string() ? v.get<std::string>() : v.dump()) << "\n";
  }
  return code;
}

RegisterCommand reg("boot", "--server URL --data-dir DIR [--social NAME:PASSWORD] --json: the start-up against a backend",
                    RunBoot);

}  // namespace
}  // namespace orv::sim
