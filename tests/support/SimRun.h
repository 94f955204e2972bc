#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Test binaries define ORVANEL_BINARY_DIR, the build folder that holds apps/orvanel-sim.
namespace orv::test {

// What one run of orvanel-sim gave back.
struct SimRun {
  int code = -1;  // exit status; -1 when the tool did not exit normally
  std::string out, err;
};

// Runs `orvanel-sim args` with input on standard input and captures both output streams. Test
// cases run as parallel processes: each call gets its own files, removed afterwards.
inline SimRun RunSim(const std::string& args, const std::string& input) {
  static int calls = 0;
  const std::string tag = std::to_string(getpid()) + "_" + std::to_string(++calls);
  const std::filesystem::path dir = ::testing::TempDir();
  const auto in = dir / ("sim_in_" + tag), out = dir / ("sim_out_" + tag), err = dir / ("sim_err_" + tag);
  std::ofstream(in, std::ios::binary) << input;
  const std::string cmd = std::string(ORVANEL_BINARY_DIR) + "/apps/orvanel-sim " + args + " < " + in.string() + " > " +
                          out.string() + " 2> " + err.string();
  const int status = std::system(cmd.c_str());
  auto slurp = [](const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  };
  SimRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
  std::error_code ec;
  for (const auto& p : {in, out, err}) std::filesystem::remove(p, ec);
  return r;
}

}  // namespace orv::test
