#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "tests/store/TestSupport.h"

namespace orv {
namespace {

struct SimRun {
  int rc;
  std::string out, err;
};

// Runs orvanel-sim with input on standard input.
SimRun Sim(const test::TempDir& dir, const std::string& args, const std::string& input) {
  const auto in = dir.path / "in", out = dir.path / "out", err = dir.path / "err";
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
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

TEST(CueFileCommand, EncryptsDecryptsAndRefusesAlteredMessages) {
  if (!std::filesystem::exists(std::string(ORVANEL_BINARY_DIR) + "/apps/orvanel-sim")) GTEST_SKIP() << "no orvanel-sim";
  test::TempDir dir;
  const std::string catalogue = R"({"version":3.0,"cues":[]})";

  const SimRun enc = Sim(dir, "cuefile encrypt", catalogue);
  ASSERT_EQ(enc.rc, 0) << enc.err;
  EXPECT_EQ(enc.out.find('\n'), std::string::npos) << "the output is the file's content as is";
  const SimRun dec = Sim(dir, "cuefile decrypt", enc.out + "\n");
  EXPECT_EQ(dec.rc, 0) << dec.err;
  EXPECT_EQ(dec.out, catalogue);

  const SimRun custom = Sim(dir, "cuefile encrypt --password another-password", catalogue);
  ASSERT_EQ(custom.rc, 0);
  EXPECT_EQ(Sim(dir, "cuefile decrypt --password another-password", custom.out).out, catalogue);

  std::string altered = enc.out;
  altered[60] = altered[60] == 'Q' ? 'R' : 'Q';
  struct Case {
    const char* what;
    std::string args, input;
    int rc;
    const char* message;
  };
  const Case cases[] = {
      {"altered", "cuefile decrypt", altered, 1, "does not decrypt"},
      {"truncated", "cuefile decrypt", enc.out.substr(0, enc.out.size() - 4), 1, "does not decrypt"},
      {"wrong password", "cuefile decrypt", custom.out, 1, "does not decrypt"},
      {"not Base64", "cuefile decrypt", "%%%%", 1, "does not decrypt"},
      {"short password", "cuefile encrypt --password short", catalogue, 2, "at least 12 characters"},
      {"nothing to encrypt", "cuefile encrypt", "", 2, "Secret Message Required!"},
      {"nothing to decrypt", "cuefile decrypt", "", 2, "Encrypted Message Required!"},
      {"no mode", "cuefile", "", 2, "usage"},
      {"stray argument", "cuefile decrypt --pasword x", "", 2, "unexpected argument"},
  };
  for (const auto& c : cases) {
    const SimRun r = Sim(dir, c.args, c.input);
    EXPECT_EQ(r.rc, c.rc) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << c.what;
  }
}

}  // namespace
}  // namespace orv
