#pragma once
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv::sim {

// One subcommand of orvanel-sim. args excludes the program and command names. Returns the exit
// code: 0 success, 1 a failed operation (a message that does not decrypt, say), 2 bad input.
using CommandFn = std::function<int(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                                    std::ostream& err)>;

struct CommandInfo {
  std::string name;
  std::string summary;
  CommandFn run;
};

// Registers a command at static-initialisation time; each command lives in its own file.
struct RegisterCommand {
  RegisterCommand(std::string name, std::string summary, CommandFn run);
};

const std::vector<CommandInfo>& Commands();

// The folder of the shipped data tables: --data DIR, else the one found next to the program or
// in the source tree. main installs it as the process-wide file storage's shipped side.
const std::string& ShippedFolder();

// Thrown by command code for bad input; main prints the message and exits 2.
struct BadInput : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace orv::sim
