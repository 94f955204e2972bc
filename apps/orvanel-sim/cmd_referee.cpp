// orvanel-sim referee: replays a match from the table's reports through the real match controller.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "apps/orvanel-sim/Command.h"
#include "apps/orvanel-sim/TableJson.h"
#include "game/core/DataError.h"
#include "game/match/RefereeScript.h"
#include "game/platform/SettingsStore.h"
#include "host/headless/MemorySettingsStore.h"

namespace orv::sim {
namespace {

// The script reader ignores fields it does not know; here a misspelt one is an error instead.
void RejectUnknownScriptFields(const nlohmann::json& input) {
  if (!input.is_object()) return;
  RejectUnknownFields(input, {"mode", "names", "shots"}, "the input");
  const auto shots = input.find("shots");
  if (shots == input.end() || !shots->is_array()) return;
  for (size_t i = 0; i < shots->size(); ++i)
    if ((*shots)[i].is_object()) RejectUnknownFields((*shots)[i], {"events", "timeout"}, "shots[" + std::to_string(i) + "]");
}

int Referee(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream&) {
  if (args.size() > 1) throw BadInput("usage: orvanel-sim referee [FILE]  (JSON on standard input without FILE)");
  std::string text;
  if (args.empty() || args[0] == "-") {
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else {
    std::ifstream file(args[0], std::ios::binary);
    if (!file) throw BadInput("cannot read " + args[0]);
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  const nlohmann::json input = nlohmann::json::parse(text, nullptr, false);
  if (input.is_discarded()) throw BadInput("referee input is not valid JSON");
  RejectUnknownScriptFields(input);
  // Settings the match reads (vibration, names) live in memory for the run.
  MemorySettingsStore settings;
  SetSettingsStore(&settings);
  struct Uninstall {
    ~Uninstall() { SetSettingsStore(nullptr); }
  } uninstall;
  try {
    out << RunReferee(RefereeScript::Parse(input)).dump(2) << "\n";
  } catch (const DataError& e) {
    throw BadInput(e.what());
  }
  return 0;
}

RegisterCommand reg("referee",
                    "judge a match from the table's reports: {mode, names, shots:[{events, timeout}]} -> {shots}",
                    Referee);

}  // namespace
}  // namespace orv::sim
