// orvanel-sim match: computer against computer on the real table with the real referee.
#include <charconv>
#include <chrono>
#include <map>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/orvanel-sim/Command.h"
#include "game/ai/AIHeadless.h"
#include "game/ai/AIMatchRunner.h"
#include "game/platform/Log.h"
#include "game/platform/SettingsStore.h"
#include "host/headless/MemorySettingsStore.h"

namespace orv::sim {
namespace {
using json = nlohmann::json;

// A match takes about 10 ms: the bound keeps one run within a quarter of an hour or so.
constexpr uint64_t MAX_COUNT = 100000;

// The table's developer log writes information lines during play ("Reflect along cornor 4 2");
// the tool keeps standard error for errors.
class ErrorsOnlyLog : public ILog {
 public:
  // Keeps a reference to the stream, so the stream must outlive the log.
  explicit ErrorsOnlyLog(std::ostream& err) : err_(err) {}
  void Info(std::string_view) override {}
  void Error(std::string_view text) override { err_ << "[error] " << text << "\n"; }

 private:
  std::ostream& err_;
};

// Installs a log for the length of the command; restores the default log and store after.
struct LogScope {
  // The caller keeps ownership of the log. RunMatch declares the log before the scope, so the
  // scope uninstalls it before it is destroyed.
  explicit LogScope(ILog* log) { SetLog(log); }
  ~LogScope() {
    SetLog(nullptr);
    SetSettingsStore(nullptr);
  }
};

// Accepts the text only if from_chars reads it to the last character. "12" passes, while "", "-1",
// "+1", "12x" and a number too large for 64 bits are refused.
uint64_t WholeNumber(const std::string& flag, const std::string& text) {
  uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size())
    throw BadInput(flag + " needs a whole number of 0 or more, not '" + text + "'");
  return v;
}

// Turns one shot of the runner into JSON. A missing ball or pocket becomes null, so a reader can
// tell it from a real id.
json ShotJson(int number, const AIMatchShot& s) {
  json pots = json::array();
  for (BallId id : s.pots) pots.push_back(ToInt(id));
  // cornerNo counts from 0 and PocketId is one higher: corner 0 is converted from value 1 and
  // corner 5 from value 6. A negative corner means no pocket and must not reach the cast.
  return {{"shot", number},
          {"shooter", ToString(s.shooter)},
          {"ball", s.ball == BallId::None ? json(nullptr) : json(ToInt(s.ball))},
          {"pocket", s.cornerNo < 0 ? json(nullptr) : json(ToString(static_cast<PocketId>(s.cornerNo + 1)))},
          {"level", s.level},
          {"power", JsonFloat(s.power)},
          {"verdict", {{"valid", s.valid}, {"foul", ToString(s.foul)}}},
          {"pots", pots},
          {"steps", s.steps}};
}

json WinnerJson(Players winner) { return winner == Players::None ? json(nullptr) : json(ToString(winner)); }

// Plays either one match, printed shot by shot as JSON, or a series, printed as totals. Giving
// --count selects the series even for a count of 1, and --json changes only the form of the series
// output. Breaches and capped matches go to the error stream as well and make the exit code 1.
int RunMatch(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream& err) {
  uint64_t seed = 0, count = 0;
  bool asJson = false, many = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--json") {
      asJson = true;
    } else if (a == "--seed" || a == "--count") {
      if (i + 1 >= args.size()) throw BadInput(a + " needs a value");
      // The increment steps over the value, so the loop does not read it as a flag on its next
      // turn.
      const uint64_t v = WholeNumber(a, args[++i]);
      if (a == "--seed") {
        seed = v;
      } else {
        if (v < 1 || v > MAX_COUNT) throw BadInput("--count must be from 1 to " + std::to_string(MAX_COUNT));
        count = v;
        many = true;
      }
    } else {
      throw BadInput("unknown argument '" + a + "' (usage: match --seed N [--count K] [--json])");
    }
  }

  ErrorsOnlyLog log(err);
  LogScope scope(&log);
  // The referee reads the player's vibration setting at every pot: an in-memory store answers.
  orv::MemorySettingsStore settings;
  orv::SetSettingsStore(&settings);
  // One runner plays the whole series, and each match is given its own seed.
  AIMatchRunner runner;
  if (!many) {
    const AIMatchResult r = runner.Play(seed);
    json shots = json::array();
    // Shots are numbered from 1 in the output.
    for (size_t i = 0; i < r.shots.size(); ++i) shots.push_back(ShotJson(static_cast<int>(i + 1), r.shots[i]));
    for (const auto& b : r.breaches) err << "breach: " << b << "\n";
    if (r.capped) err << "fault: the match reached the cap of " << AIMatchRunner::SHOT_CAP << " shots\n";
    out << json{{"seed", seed}, {"shots", shots}, {"winner", WinnerJson(r.winner)}, {"capped", r.capped},
                {"breaches", r.breaches}}
               .dump(2)
        << "\n";
    // A match without a winner is no failure by itself; only a breach or a reached cap is.
    return r.breaches.empty() && !r.capped ? 0 : 1;
  }

  uint64_t totalShots = 0, maxShots = 0, capped = 0, breaches = 0, breakerWins = 0;
  std::map<std::string, uint64_t> fouls;
  const auto start = std::chrono::steady_clock::now();
  for (uint64_t m = 0; m < count; ++m) {
    // Match m uses seed + m, so a bad match of a series can be played again alone: with --seed
    // 100, the third match is --seed 102. The messages below name that seed.
    const AIMatchResult r = runner.Play(seed + m);
    totalShots += r.shots.size();
    maxShots = std::max<uint64_t>(maxShots, r.shots.size());
    capped += r.capped ? 1 : 0;
    // PlayerOne is counted as the breaker. A match with winner None adds nothing here, so the
    // matches left over are not all wins of the other player.
    breakerWins += r.winner == Players::PlayerOne ? 1 : 0;
    breaches += r.breaches.size();
    for (const auto& b : r.breaches) err << "breach (seed " << seed + m << "): " << b << "\n";
    if (r.capped) err << "fault: seed " << seed + m << " reached the cap of " << AIMatchRunner::SHOT_CAP << " shots\n";
    // Only shots judged invalid are counted, under the name of their foul. The map keeps the names
    // sorted, so the output order is stable.
    for (const auto& s : r.shots)
      if (!s.valid) ++fouls[std::string(ToString(s.foul))];
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Guards the division in case the clock shows no time passed. The mean below needs no guard, as
  // count is at least 1 here.
  const double perSecond = seconds > 0.0 ? static_cast<double>(count) / seconds : 0.0;
  const double meanShots = static_cast<double>(totalShots) / static_cast<double>(count);
  if (asJson) {
    out << json{{"matches", count},     {"matchesPerSecond", perSecond}, {"meanShots", meanShots},
                {"maxShots", maxShots}, {"capped", capped},              {"breaches", breaches},
                {"fouls", fouls},       {"breakerWins", breakerWins}}
               .dump(2)
        << "\n";
  } else {
    out << "matches: " << count << "\n"
        << "matches per second: " << perSecond << "\n"
        << "shots per match: mean " << meanShots << ", max " << maxShots << "\n"
        << "wins of the breaker: " << breakerWins << "\n"
        << "capped matches: " << capped << "\n"
        << "breaches: " << breaches << "\n"
        << "fouls:";
    if (fouls.empty()) out << " none";
    for (const auto& [name, n] : fouls) out << " " << name << " " << n;
    out << "\n";
  }
  return breaches == 0 && capped == 0 ? 0 : 1;
}

RegisterCommand reg("match", "computer against computer: --seed N [--count K] [--json]", RunMatch);

}  // namespace
}  // namespace orv::sim
