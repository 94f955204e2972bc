/*
 * Runs the cuefile command of orvanel-sim and judges its exit code, output and error text. A
 * catalogue is encrypted and decrypted again, with the default and with a given password, and
 * those outputs then supply the inputs for the refusals.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/SimRun.h"

namespace orv {
namespace {

using test::RunSim;
using test::SimRun;

TEST(CueFileCommand, EncryptsDecryptsAndRefusesAlteredMessages) {
  if (!std::filesystem::exists(std::string(ORVANEL_BINARY_DIR) + "/apps/orvanel-sim")) GTEST_SKIP() << "no orvanel-sim";
  const std::string catalogue = R"({"version":3.0,"cues":[]})";

  const SimRun enc = RunSim("cuefile encrypt", catalogue);
  ASSERT_EQ(enc.code, 0) << enc.err;
  EXPECT_EQ(enc.out.find('\n'), std::string::npos) << "the output is the file's content as is";
  // The added line break stands for the one a shell or editor leaves at the end; decrypting must
  // ignore it.
  const SimRun dec = RunSim("cuefile decrypt", enc.out + "\n");
  EXPECT_EQ(dec.code, 0) << dec.err;
  EXPECT_EQ(dec.out, catalogue);

  const SimRun custom = RunSim("cuefile encrypt --password another-password", catalogue);
  ASSERT_EQ(custom.code, 0);
  EXPECT_EQ(RunSim("cuefile decrypt --password another-password", custom.out).out, catalogue);

  std::string altered = enc.out;
  // Choosing between two letters guarantees a real change that is still Base64. Character 60 is
  // byte 45 of the message, inside the ciphertext that starts at byte 32.
  altered[60] = altered[60] == 'Q' ? 'R' : 'Q';
  struct Case {
    const char* what;
    std::string args, input;
    int rc;
    const char* message;
  };
  // Exit code 1 means a message that cannot be read, 2 a wrong call or missing input.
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
    const SimRun r = RunSim(c.args, c.input);
    EXPECT_EQ(r.code, c.rc) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << c.what;
  }
}

}  // namespace
}  // namespace orv
