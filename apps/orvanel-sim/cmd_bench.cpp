// orvanel-sim bench shots: simulation speed over a fixed varied set of shots.
#include <algorithm>
#include <chrono>
#include <ostream>

#include "apps/orvanel-sim/Command.h"
#include "apps/orvanel-sim/TableJson.h"
#include "host/headless/ShotSet.h"

namespace orv::sim {
namespace {
using Clock = std::chrono::steady_clock;

// A double-based duration counts in seconds and keeps the fraction, where an integer one would cut
// it off.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A shot of the set takes about half a millisecond: the bound keeps one run within ten minutes or so.
constexpr long long MAX_COUNT = 1000000;

// Measures two things separately: the throughput of count shots taken in turn from the fixed set,
// and the typical time of one full-power break. Arguments are all checked before any shot runs.
int RunBench(const std::vector<std::string>& args, std::istream&, std::ostream& out, std::ostream&) {
  if (args.empty() || args[0] != "shots") throw BadInput("usage: bench shots [--count N] [--json]");
  long long count = 0;
  bool asJson = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--json") {
      asJson = true;
    } else if (args[i] == "--count" && i + 1 < args.size()) {
      const std::string& v = args[++i];
      // The order matters: only a string of one to nine digits reaches stoll, so it can neither
      // throw nor overflow. Signs and spaces are refused by the digit test.
      if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos || std::stoll(v) < 1 ||
          std::stoll(v) > MAX_COUNT)
        throw BadInput("--count takes a whole number from 1 to " + std::to_string(MAX_COUNT) + ", not '" + v + "'");
      count = std::stoll(v);
    } else {
      // A --count with nothing after it also ends up here.
      throw BadInput("unknown argument '" + args[i] + "'; usage: bench shots [--count N] [--json]");
    }
  }
  // Done before the clocks start, so that log output does not count towards the timings.
  QuietLog();
  const std::vector<NamedShot> set = FixedShotSet();
  // Zero can only mean that --count was not given, since the parser refuses 0; the default is ten
  // passes over the set.
  if (count == 0) count = static_cast<long long>(set.size()) * 10;

  long long steps = 0, ballSteps = 0;
  const Clock::time_point start = Clock::now();
  for (long long i = 0; i < count; ++i) {
    // The index wraps round the set, so a count that is not a multiple of its size runs the
    // earlier shots once more than the later ones.
    const ShotResult r = RunShot(set[static_cast<size_t>(i) % set.size()].request);
    steps += r.steps;
    ballSteps += r.ballSteps;
  }
  // Taken before the breaks run, so they do not weigh on the throughput figures.
  const double total = Seconds(Clock::now() - start);

  std::vector<double> breaks;
  const ShotRequest brk = FullPowerBreak();
  for (int i = 0; i < 31; ++i) {
    const Clock::time_point t0 = Clock::now();
    const ShotResult r = RunShot(brk);
    breaks.push_back(Seconds(Clock::now() - t0));
    steps += 0 * r.steps;
  }
  // Puts the 16th smallest of the 31 times at index 15, with 15 on either side: the median, which
  // a few slow runs hardly move.
  std::nth_element(breaks.begin(), breaks.begin() + 15, breaks.end());
  const double breakMicros = breaks[15] * 1e6;

  const double shotsPerSecond = static_cast<double>(count) / total;
  const double stepsPerSecond = static_cast<double>(steps) / total;
  // For example, 0.5 s over 1000000 ball-steps gives 500 ns. The lower bound of 1 avoids dividing
  // by zero.
  const double nsPerBallStep = total * 1e9 / static_cast<double>(std::max<long long>(ballSteps, 1));
  if (asJson) {
    JsonWriter w(out);
    w.BeginObject()
        .Key("shotsPerSecond").Value(shotsPerSecond)
        .Key("stepsPerSecond").Value(stepsPerSecond)
        .Key("nsPerBallStep").Value(nsPerBallStep)
        .Key("breakMicros").Value(breakMicros)
        .EndObject();
    out << "\n";
  } else {
    out << "shots: " << count << " in " << total << " s\n"
        << "shots per second: " << shotsPerSecond << "\n"
        << "fixed steps per second: " << stepsPerSecond << "\n"
        << "nanoseconds per ball-step: " << nsPerBallStep << "\n"
        << "full-power break to rest (median of 31): " << breakMicros << " us\n";
  }
  return 0;
}

const RegisterCommand reg("bench", "bench shots [--count N] [--json]: simulation speed over a fixed set of shots", RunBench);

}  // namespace
}  // namespace orv::sim
