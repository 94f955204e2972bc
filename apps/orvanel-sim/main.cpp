// orvanel-sim: the headless tool over the game library. JSON in, JSON out.
#include <exception>
#include <iostream>

#include "apps/orvanel-sim/Command.h"

namespace orv::sim {
namespace {
std::vector<CommandInfo>& Registry() {
  static std::vector<CommandInfo> commands;
  return commands;
}
}  // namespace

RegisterCommand::RegisterCommand(std::string name, std::string summary, CommandFn run) {
  Registry().push_back({std::move(name), std::move(summary), std::move(run)});
}
const std::vector<CommandInfo>& Commands() { return Registry(); }

}  // namespace orv::sim

int main(int argc, char** argv) {
  using namespace orv::sim;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::cout << "usage: orvanel-sim COMMAND [ARGS]\n";
    for (const auto& c : Commands()) std::cout << "  " << c.name << "  " << c.summary << "\n";
    return args.empty() ? 2 : 0;
  }
  for (const auto& c : Commands()) {
    if (c.name == args[0]) {
      try {
        return c.run(std::vector<std::string>(args.begin() + 1, args.end()), std::cin, std::cout, std::cerr);
      } catch (const BadInput& e) {
        std::cerr << "orvanel-sim " << c.name << ": " << e.what() << "\n";
        return 2;
      } catch (const std::exception& e) {
        std::cerr << "orvanel-sim " << c.name << ": " << e.what() << "\n";
        return 2;
      }
    }
  }
  std::cerr << "orvanel-sim: unknown command '" << args[0] << "'\n";
  return 2;
}
