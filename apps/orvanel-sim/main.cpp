// orvanel-sim: the headless tool over the game library. JSON in, JSON out.
#include <exception>
#include <iostream>

#include "apps/orvanel-sim/Command.h"
#include "host/headless/MemoryFiles.h"
#include "host/store/DataFolder.h"

namespace orv::sim {
namespace {
// The list is built on first use, so RegisterCommand objects in other source files can add to it
// during static initialisation, whichever file is initialised first.
std::vector<CommandInfo>& Registry() {
  static std::vector<CommandInfo> commands;
  return commands;
}
}  // namespace

RegisterCommand::RegisterCommand(std::string name, std::string summary, CommandFn run) {
  Registry().push_back({std::move(name), std::move(summary), std::move(run)});
}
const std::vector<CommandInfo>& Commands() { return Registry(); }

namespace {
std::string g_shippedFolder;
}
const std::string& ShippedFolder() { return g_shippedFolder; }

}  // namespace orv::sim

// Returns 2 for a usage error, an unknown command or an exception derived from std::exception, 0
// for help that was asked for, and otherwise whatever the command returns.
int main(int argc, char** argv) {
  using namespace orv::sim;
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string dataOverride;
  // The option is recognised only as the first argument. It is erased together with its folder, so
  // "--data d shot" leaves "shot" as args[0].
  if (!args.empty() && args[0] == "--data") {
    if (args.size() < 2 || args[1].empty()) {
      std::cerr << "orvanel-sim: --data needs a folder\n";
      return 2;
    }
    dataOverride = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  // Shipped tables come from the data folder through the file storage; nothing the tool does
  // is kept, so the data-folder side lives in memory.
  orv::MemoryFiles files;
  files.shippedFolder = orv::ShippedDataFolder(dataOverride);
  g_shippedFolder = files.shippedFolder.string();
  // The storage is a local of main, so the pointer stays valid for as long as a command runs.
  orv::SetFiles(&files);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::cout << "usage: orvanel-sim [--data DIR] COMMAND [ARGS]\n"
              << "  --data DIR  read the shipped data tables from DIR\n";
    for (const auto& c : Commands()) std::cout << "  " << c.name << "  " << c.summary << "\n";
    // A call without a command prints the same help but counts as an error.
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
