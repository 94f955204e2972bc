/*
 * Checks how the cue catalogue is kept as an encrypted file and how reading it recovers. Most
 * tests work on in-memory files: they save through GameConfig, replace the stored text directly,
 * read again, then compare the answer, the file and the logged errors. A file that is missing,
 * does not decrypt or fails the caller's check is written again from the shipped catalogue, which
 * is also the answer. The last test takes the same path through DiskFiles in temporary folders.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "game/account/EncryptionHelper.h"
#include "game/account/GameConfig.h"
#include "game/account/LocalConfig.h"
#include "game/economy/CueStatsManager.h"
#include "host/crypto/OpenSslCrypto.h"
#include "host/headless/MemoryFiles.h"
#include "host/headless/MemorySettingsStore.h"
#include "host/store/DataFolder.h"
#include "host/store/DiskFiles.h"
#include "tests/store/TestSupport.h"

namespace orv {
namespace {
using test::CapturedLog;
using test::TempDir;

// The two texts differ, so an answer tells which source it came from. Their lower-case "cues" key
// would fail CheckCueCatalogue, so the tests using them read without that check.
constexpr const char* SHIPPED = R"({"version":1.0,"cues":[{"id":1,"name":"Starter"}]})";
constexpr const char* DOWNLOADED = R"({"version":2.0,"cues":[{"id":1},{"id":2}]})";

// Replaces the character at index 40 by another Base64 letter, so the text still decodes at the
// same length and the tag has to catch the change. Index 40 starts the eleventh group of four,
// which is byte 30 of the message, inside the IV.
std::string ChangeOneCharacter(std::string f) {
  if (f.size() > 40) f.replace(40, 1, f.compare(40, 1, "A") == 0 ? "B" : "A");
  return f;
}

// The members are built before SetUp runs, so the in-memory storage is in place when the singleton
// is reset. Resetting again afterwards keeps one test's GameConfig from reaching the next.
class CueFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallOpenSslCrypto();
    GameConfig::ResetInstance();
    mem.files.shipped[GameConfig::SHIPPED_CUE_CATALOGUE] = SHIPPED;
  }
  void TearDown() override { GameConfig::ResetInstance(); }
  std::string& File() { return mem.files.files[GameConfig::CUE_DATA_FILE]; }
  GameConfig& cfg() { return GameConfig::Instance(); }

  ScopedMemorySettingsStore settings;
  ScopedMemoryFiles mem;
  CapturedLog log;
};

TEST_F(CueFileTest, SavedCatalogueReadsBack) {
  EXPECT_EQ(cfg().CueStickDataPath(), "/memory/CueSticksDatav0.2.json");
  EXPECT_FALSE(cfg().CueDataFileExists());
  ASSERT_TRUE(cfg().SaveCueStickDataFile(DOWNLOADED));
  EXPECT_TRUE(cfg().CueDataFileExists());
  EXPECT_EQ(File().find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos)
      << "exactly one Base64 text, no line break";
  // Decrypting here without GameConfig shows that the default password was used, as no
  // configuration file exists.
  EXPECT_EQ(EncryptionHelper::SimpleDecryptWithPassword(File(), LocalConfig::DEFAULT_CUE_FILE_PASSWORD), DOWNLOADED);
  EXPECT_EQ(cfg().GetCueDataFile(), DOWNLOADED);
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(CueFileTest, FailedWriteLeavesTheOldFile) {
  ASSERT_TRUE(cfg().SaveCueStickDataFile(DOWNLOADED));
  // Salts and IV are new for each encryption, so finding this exact text later shows that nothing
  // was written, not merely that the same catalogue was.
  const std::string before = File();

  EXPECT_FALSE(cfg().SaveCueStickDataFile(""));
  EXPECT_TRUE(log.HasError("Exception IO"));
  EXPECT_EQ(File(), before);

  mem.files.failWrites = true;
  log.errors.clear();
  EXPECT_FALSE(cfg().SaveCueStickDataFile(SHIPPED));
  EXPECT_TRUE(log.HasError("Exception IO"));
  EXPECT_EQ(File(), before);
}

TEST_F(CueFileTest, MissingFileIsWrittenFromTheShippedCatalogue) {
  EXPECT_EQ(cfg().GetCueDataFile(), SHIPPED);
  EXPECT_TRUE(log.errors.empty()) << "a first run is not an error";
  EXPECT_EQ(EncryptionHelper::SimpleDecryptWithPassword(File(), LocalConfig::DEFAULT_CUE_FILE_PASSWORD), SHIPPED);

  // With neither a saved nor a shipped catalogue there is nothing to recover from: the answer is
  // an empty text and an error, not an exception.
  mem.files.files.clear();
  mem.files.shipped.clear();
  EXPECT_EQ(cfg().GetCueDataFile(), "");
  EXPECT_TRUE(log.HasError("No cue catalogue"));
}

TEST_F(CueFileTest, DamagedFileIsRecreatedFromTheShippedCatalogue) {
  struct Case {
    const char* what;
    std::function<std::string(std::string)> damage;
  };
  // Cutting four characters removes one whole Base64 group, so the truncated text still decodes
  // and fails later, at the tag. The message under another password is intact in itself and fails
  // for its key alone.
  const Case cases[] = {
      {"one character changed", [](std::string f) { return ChangeOneCharacter(std::move(f)); }},
      {"truncated", [](std::string f) { return f.substr(0, f.size() - 4); }},
      {"cut to a few bytes", [](std::string f) { return f.substr(0, 8); }},
      {"another password",
       [](std::string) { return EncryptionHelper::SimpleEncryptWithPassword(DOWNLOADED, "someotherpassword"); }},
      {"not Base64", [](std::string f) { return "#" + f; }},
      {"empty", [](std::string) { return std::string(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case left SHIPPED in the file. Saving DOWNLOADED first means that an answer of
    // SHIPPED can come from the recovery alone.
    ASSERT_TRUE(cfg().SaveCueStickDataFile(DOWNLOADED));
    File() = c.damage(File());
    log.errors.clear();
    EXPECT_EQ(cfg().GetCueDataFile(), SHIPPED);
    EXPECT_TRUE(log.HasError("does not decrypt"));
    EXPECT_EQ(EncryptionHelper::SimpleDecryptWithPassword(File(), LocalConfig::DEFAULT_CUE_FILE_PASSWORD), SHIPPED)
        << "the file is whole again";
  }
}

// A file that decrypts but holds no usable catalogue (an old or foreign format, a write cut
// short before encryption) is made again just like one that does not decrypt, so the next start
// finds the shipped cues instead of none.
TEST_F(CueFileTest, FileThatDecryptsToABadCatalogueIsRecreated) {
  // CheckCueCatalogue wants complete entries, which the short constants lack, so this test
  // recovers from the real shipped file. It is checked first, since a bad one would make the
  // recovery itself fail.
  std::ifstream in(ShippedDataFolder() / GameConfig::SHIPPED_CUE_CATALOGUE, std::ios::binary);
  const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_NO_THROW(CheckCueCatalogue(shipped));
  mem.files.shipped[GameConfig::SHIPPED_CUE_CATALOGUE] = shipped;

  ASSERT_TRUE(cfg().SaveCueStickDataFile(shipped));
  EXPECT_EQ(cfg().GetCueDataFile(CheckCueCatalogue), shipped);
  EXPECT_TRUE(log.errors.empty()) << "a usable catalogue is kept";

  const std::pair<const char*, const char*> cases[] = {
      {"{\"version\": 2, \"Cues\": [", "not JSON"},
      {R"({"version": 2.0, "cues": [{"id": 1}]})", "Cues must be an array"},
      {R"({"version": 2, "Cues": [{"cueID": 1, "cueName": "Half"}]})", "cueCategory"},
      {R"({"version": 2, "Cues": []})", "at least one cue"},
  };
  for (auto [bad, why] : cases) {
    SCOPED_TRACE(bad);
    ASSERT_TRUE(cfg().SaveCueStickDataFile(bad));
    log.errors.clear();
    EXPECT_EQ(cfg().GetCueDataFile(CheckCueCatalogue), shipped);
    EXPECT_TRUE(log.HasError("no usable cue catalogue")) << (log.errors.empty() ? "" : log.errors[0]);
    EXPECT_TRUE(log.HasError(why)) << "the log names the fault";
    EXPECT_EQ(EncryptionHelper::SimpleDecryptWithPassword(File(), LocalConfig::DEFAULT_CUE_FILE_PASSWORD), shipped);
    // The second read starts with an empty log: no error now means the file itself was replaced,
    // not just the answer.
    log.errors.clear();
    EXPECT_EQ(cfg().GetCueDataFile(CheckCueCatalogue), shipped);
    EXPECT_TRUE(log.errors.empty()) << "the file is whole again";
  }
}

TEST_F(CueFileTest, PasswordComesFromTheConfigurationFile) {
  // A reference into the store, so each assignment is what the next read of the configuration
  // sees. Nothing is reset in between, so the password must not be cached.
  auto& config = mem.files.files[LocalConfig::FILE_NAME];
  config = R"({"cueFilePassword": "a-longer-local-password"})";
  ASSERT_TRUE(cfg().SaveCueStickDataFile(DOWNLOADED));
  EXPECT_EQ(EncryptionHelper::SimpleDecryptWithPassword(File(), "a-longer-local-password"), DOWNLOADED);
  EXPECT_EQ(EncryptionHelper::SimpleDecryptWithPassword(File(), LocalConfig::DEFAULT_CUE_FILE_PASSWORD), std::nullopt);
  EXPECT_EQ(cfg().GetCueDataFile(), DOWNLOADED);

  // The number has 14 digits, so it is refused for its type and not for its length.
  const std::pair<const char*, const char*> bad[] = {
      {"{not json", "not a JSON object"},
      {R"({"cueFilePassword": 12345678901234})", "is not a text"},
      {R"({"cueFilePassword": "short"})", "at least 12"},
  };
  for (auto [text, message] : bad) {
    config = text;
    log.errors.clear();
    EXPECT_EQ(LocalConfig::CueFilePassword(), LocalConfig::DEFAULT_CUE_FILE_PASSWORD) << text;
    EXPECT_TRUE(log.HasError(message)) << text;
  }
  config = R"({"other": 1})";
  EXPECT_EQ(LocalConfig::CueFilePassword(), LocalConfig::DEFAULT_CUE_FILE_PASSWORD);
}

// The same recovery on the real file system, where the write goes through a rename.
TEST(CueFileOnDisk, DamagedFileRecovered) {
  InstallOpenSslCrypto();
  TempDir data, shipped;
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // anything reads it.
  std::ofstream(shipped.path / GameConfig::SHIPPED_CUE_CATALOGUE) << SHIPPED;
  DiskFiles disk(data.path, shipped.path);
  // The storage set below is local to this test, so the earlier one has to be put back before the
  // test ends.
  IFileStorage& previous = Files();
  SetFiles(&disk);
  CapturedLog log;
  GameConfig::ResetInstance();
  GameConfig& cfg = GameConfig::Instance();

  ASSERT_TRUE(cfg.SaveCueStickDataFile(DOWNLOADED));
  EXPECT_EQ(cfg.GetCueDataFile(), DOWNLOADED);
  // The 42-byte catalogue makes a 112-byte message, 152 characters in Base64. The first 100 still
  // decode, to 75 bytes, less than the 80 of the smallest message with a password.
  std::filesystem::resize_file(cfg.CueStickDataPath(), 100);
  EXPECT_EQ(cfg.GetCueDataFile(), SHIPPED);
  EXPECT_TRUE(log.HasError("does not decrypt"));
  EXPECT_EQ(cfg.GetCueDataFile(), SHIPPED);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(data.path)) ++entries;
  EXPECT_EQ(entries, 1u) << "no temporary file is left behind";

  EXPECT_THROW(disk.ReadText("../escape"), FileError);
  EXPECT_THROW(disk.WriteTextAtomic("/etc/passwd", "x"), FileError);
  SetFiles(&previous);
  GameConfig::ResetInstance();
}

}  // namespace
}  // namespace orv
