// Fills a fresh orvanel-server for the window tests of the online pages: players with names (one
// in Arabic script), countries, levels, this week's coins won and event trophies, and news.
//   seed_online PORT SERVER_DATA_DIR
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HttpClient.h"
#include "ServerProcess.h"

using orv::servertest::HttpClient;

namespace {

// Gives each player in the table an account over HTTP: a device login returns a ticket, which then
// goes with the name and statistics requests. News takes another way, through the server's admin
// command run on the data directory, so port and directory have to belong to the same server. The
// first failure ends the run with 1, and nothing already sent is rolled back.
struct Seed {
  const char* name;
  const char* country;
  int level, coins, trophies;
};

// The second and third rows tie on 76250 coins, so the board also has to place equal scores.
constexpr Seed PLAYERS[] = {
    {"Ann Rivers", "GB", 34, 98500, 42}, {"محمد علي", "EG", 27, 76250, 30}, {"Bruno Costa", "BR", 18, 76250, 18},
    {"Chen Wei", "CN", 45, 51000, 12},   {"Daria Nowak", "PL", 9, 32400, 9},  {"Emeka Obi", "NG", 22, 18900, 6},
    {"Freya Lund", "SE", 12, 12000, 3},  {"Gita Rao", "IN", 30, 9800, 0},     {"Hugo Martin", "FR", 6, 4500, 0},
    {"Ines Duarte", "PT", 15, 2100, 0},  {"Jonas Berg", "DE", 3, 900, 0},     {"Kemal Aydin", "TR", 8, 250, 0},
};
// The game's own account (its device id is seeded into the game's settings), near the bottom of
// the board: the page pins its row under the list.
constexpr const char* GAME_DEVICE = "window-player";
constexpr Seed GAME_PLAYER = {"Window Player", "BR", 2, 120, 0};

// Just 200 passes; another 2xx status would count as a failure too.
bool Ok(const orv::servertest::HttpReply& r, const char* what) {
  if (r.status == 200) return true;
  std::fprintf(stderr, "seed_online: %s: %d %s\n", what, r.status, r.body.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: seed_online PORT SERVER_DATA_DIR\n");
    return 2;
  }
  const HttpClient api(std::atoi(argv[1]));
  std::vector<std::pair<std::string, Seed>> players;
  // Gives device ids seed-0 to seed-11 by position, so moving a row in the table moves it to
  // another account.
  for (size_t k = 0; k < sizeof PLAYERS / sizeof PLAYERS[0]; ++k) players.emplace_back("seed-" + std::to_string(k), PLAYERS[k]);
  players.emplace_back(GAME_DEVICE, GAME_PLAYER);
  for (const auto& [device, p] : players) {
    const nlohmann::json login = {{"deviceId", device}, {"create", true}};
    const auto r = api.request("POST", "/v1/auth/device", login.dump(), {}, {{"X-Country", p.country}});
    if (!Ok(r, "login")) return 1;
    const std::string ticket = r.json.value("ticket", "");
    if (!Ok(api.patch("/v1/me/profile", {{"displayName", p.name}}, ticket), "profile")) return 1;
    // The coins are sent twice: a BR row with 76250 sets both CoinsWon and BRCoinsWon. The game's
    // own account is BR as well, so BRCoinsWon holds two players.
    nlohmann::json updates = nlohmann::json::array(
        {{{"name", "CoinsWon"}, {"value", p.coins}}, {{"name", "Level"}, {"value", p.level}},
         {{"name", std::string(p.country) + "CoinsWon"}, {"value", p.coins}}});
    if (p.trophies > 0) updates.push_back({{"name", "WeeklyCupTrophies"}, {"value", p.trophies}});
    // Integer division: 42 trophies give 14 wins and 30 give 10, while 18 is under the limit, so
    // just two players get this statistic.
    if (p.trophies > 20) updates.push_back({{"name", "LaunchWeekGamesWon"}, {"value", p.trophies / 3}});
    if (!Ok(api.post("/v1/me/statistics", {{"updates", updates}}, ticket), "statistics")) return 1;
    if (device == GAME_DEVICE &&
        !Ok(api.post("/v1/me/currency/add", {{"code", "CH"}, {"amount", 2500}, {"reason", "seed"}}, ticket), "coins"))
      return 1;
  }
  const char* news[][3] = {
      {"cues", "New cues in the store", R"({"validDays": 30, "expiryDate": "2099-01-01T00:00:00Z", "body": "Three new cues have arrived in the cue shop. Each one has its own aim, force, spin and time."})"},
      {"cup", "Weekly Cup is on", R"({"validDays": 5, "expiryDate": "2099-01-01T00:00:00Z", "body": "Enter the Weekly Cup on the events page: every win adds trophies."})"},
  };
  for (const auto& n : news) {
    // A new string for each command, so a failure prints what that command alone wrote.
    std::string out;
    if (orv::servertest::runServerCommand({"admin", "--data-dir", argv[2], "news", "add", "--id", n[0], "--title", n[1],
                                           "--body", n[2]},
                                          out) != 0) {
      std::fprintf(stderr, "seed_online: news: %s\n", out.c_str());
      return 1;
    }
  }
  return 0;
}
