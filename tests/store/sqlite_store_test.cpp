/*
 * Exercises SqliteSettingsStore on real files in a temporary folder, directly and through
 * PersistentManager and HostStorage. The usual path is to write, let the store close or its
 * process end, then open the same file again and look at what is there. When opening goes wrong, a
 * damaged file is set aside for a new one, an unwritable one is read but left unchanged, and an
 * unusable place leaves the store in memory. Tests that need a separate process fork children,
 * which report by exit status or pipe because failures recorded in a child do not reach the
 * parent's test framework.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <fstream>
#include <limits>

#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "host/store/HostStorage.h"
#include "host/store/SqliteSettingsStore.h"
#include "tests/store/TestSupport.h"

namespace orv {
namespace {
using test::CapturedLog;
using test::TempDir;

// Stores are locals of the test bodies, so they close before dir and log are destroyed. After a
// fork the child has its own copy of log, and what it captures there is not seen by the parent.
class SqliteStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir.path / "settings.db"; }
  TempDir dir;
  CapturedLog log;
};

TEST_F(SqliteStoreTest, SavedValuesSurviveReopenWithTheirTypes) {
  // The length is given because the text holds a zero byte: without it the string would end after
  // the 5 bytes of "café" instead of running to 8.
  const std::string text("caf\xC3\xA9\0,x", 8);
  {
    SqliteSettingsStore s(File());
    ASSERT_TRUE(s.IsPersistent());
    s.SetInt("i", std::numeric_limits<int32_t>::min());
    s.SetFloat("f", 0.1f);
    s.SetString("t", text);
    s.SetString("gone", "x");
    s.Save();
    // The key is already in the file from the first Save, so the second one has to carry the
    // deletion too.
    s.DeleteKey("gone");
    s.SetInt("f2", 1);
    s.SetFloat("f2", 2.5f);  // a key may change type
    s.Save();
  }
  SqliteSettingsStore s(File());
  EXPECT_EQ(s.GetInt("i"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(s.GetFloat("f"), 0.1f);
  EXPECT_EQ(s.GetString("t"), text);
  EXPECT_FALSE(s.HasKey("gone"));
  EXPECT_EQ(s.GetFloat("f2"), 2.5f);
  EXPECT_EQ(s.GetInt("f2"), std::nullopt);
  EXPECT_EQ(s.GetString("i"), std::nullopt);

  s.DeleteAll();
  s.SetInt("after", 1);
  s.Save();
  // Opened while s is still open, so what s saved must be visible to a second connection without
  // closing the first.
  SqliteSettingsStore again(File());
  EXPECT_FALSE(again.HasKey("i"));
  EXPECT_EQ(again.GetInt("after"), 1);
  EXPECT_TRUE(log.errors.empty());
}

// The child writes, saves and reports through a pipe; the parent kills it with SIGKILL while it
// sits on further unsaved writes.
TEST_F(SqliteStoreTest, KilledProcessLosesNothingSaved) {
  int pipeFd[2];
  ASSERT_EQ(pipe(pipeFd), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipeFd[0]);
    {
      SqliteSettingsStore s(File());
      SetSettingsStore(&s);
      PersistentManager::SetInt(PersistentConstants::CurrentLevel, 7);
      PersistentManager::SaveString(PersistentConstants::Username, "Saved");
      PersistentManager::Save();
      // Comes after the explicit Save, so the 3 can survive the kill only through the increment's
      // own flush. The write below it has no flush after it and must be lost.
      PersistentManager::IncrementByCount(PersistentConstants::TotalGames, 3);
      PersistentManager::SetInt("unsaved", 1);
      const char ready = 'r';
      if (write(pipeFd[1], &ready, 1) != 1) _exit(3);
      // Keeps the child inside the block, so the store's destructor never gets to write the
      // pending value.
      for (;;) pause();
    }
  }
  // With the parent's write end closed, a child that dies early makes the read below return 0 at
  // end of file instead of blocking forever.
  close(pipeFd[1]);
  char got = 0;
  ASSERT_EQ(read(pipeFd[0], &got, 1), 1);
  close(pipeFd[0]);
  kill(pid, SIGKILL);
  int status = 0;
  // Waits until the child is really gone, so its hold on the file has ended before the store is
  // opened again.
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  SqliteSettingsStore s(File());
  EXPECT_EQ(s.GetInt(PersistentConstants::CurrentLevel), 7);
  EXPECT_EQ(s.GetString(PersistentConstants::Username), "Saved");
  EXPECT_EQ(s.GetInt(PersistentConstants::TotalGames), 3);
  EXPECT_FALSE(s.HasKey("unsaved"));
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(SqliteStoreTest, SeveralProcessesShareOneStore) {
  constexpr int PROCESSES = 4, ROUNDS = 40;
  std::vector<pid_t> children;
  for (int p = 0; p < PROCESSES; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int rc = 0;
      {
        SqliteSettingsStore s(File());
        for (int r = 0; r < ROUNDS; ++r) {
          // Four processes add 40 each, so 160 is reached only if reading and adding is one step
          // across processes; two that both read 10 and wrote 11 would lose one.
          s.IncrementInt("shared", 1);
          s.SetInt("own" + std::to_string(p), r);
          s.SetString("text" + std::to_string(p), std::string(static_cast<size_t>(r), 'x'));
          // Saves at rounds 0, 5 and so on up to 35. The values of round 39 are set after the last
          // increment and the last Save, so closing the store must write them.
          if (r % 5 == 0) s.Save();
        }
        if (!s.IsPersistent()) rc = 4;
        // Printed because these messages sit in the child's copy of the log, which the parent's
        // check at the end cannot see.
        for (const auto& e : log.errors) fprintf(stderr, "child %d: %s\n", p, e.c_str());
      }
      // The block above has closed the store by now. _exit runs no destructors, so the child does
      // not tear down the fixture's folder while its siblings still use it.
      _exit(rc);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  SqliteSettingsStore s(File());
  EXPECT_EQ(s.GetInt("shared"), PROCESSES * ROUNDS) << "no increment may be lost";
  for (int p = 0; p < PROCESSES; ++p) {
    EXPECT_EQ(s.GetInt("own" + std::to_string(p)), ROUNDS - 1);
    EXPECT_EQ(s.GetString("text" + std::to_string(p)), std::string(ROUNDS - 1, 'x'));
  }
  EXPECT_TRUE(s.SetAsidePath().empty());
  EXPECT_TRUE(log.errors.empty());
}

void Overwrite(const std::filesystem::path& file, std::streamoff at, const std::string& junk) {
  // Opening for both reading and writing keeps the existing content; opening for output alone
  // would truncate the file.
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(at);
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

TEST_F(SqliteStoreTest, DamagedFileIsSetAsideAndAFreshStoreStarts) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> damage;
  };
  const Case cases[] = {
      {"not a database", [](const auto& f) { std::ofstream(f) << "this is not a database, just some text........."; }},
      {"damaged pages",
       [](const auto& f) {
         {
           SqliteSettingsStore s(f);
           // 400 values of 200 bytes make 80,000 bytes, so the file is far longer than the stretch
           // overwritten below.
           for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(200, 'v'));
           s.Save();
         }
         // Hits bytes 4106 to 7105. With SQLite's default page size of 4096 that is inside the
         // second page, so the header stays valid and the damage shows only when the page is read.
         Overwrite(f, 4096 + 10, std::string(3000, '\x5a'));
       }},
      {"another program's database",
       [](const auto& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         // A sound database whose settings table has other columns: the store must judge the
         // table's shape, not just whether SQLite can open the file.
         sqlite3_exec(db, "CREATE TABLE settings (name TEXT); INSERT INTO settings VALUES ('x')", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
      {"damaged header", [](const auto& f) {
         {
           SqliteSettingsStore s(f);
           s.SetInt("a", 1);
           s.Save();
         }
         // Replaces 15 of the 16 signature bytes, of which only the final digit differs, and
         // leaves the rest of the file intact.
         Overwrite(f, 0, "SQLite format 2");
       }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Also clears away the file set aside by the previous case.
    std::filesystem::remove_all(dir.path);
    std::filesystem::create_directories(dir.path);
    c.damage(File());
    // Some cases open a store to prepare the file, so messages from that step are dropped before
    // the opening under test.
    log.errors.clear();
    const auto damagedSize = std::filesystem::file_size(File());
    {
      SqliteSettingsStore s(File());
      EXPECT_TRUE(s.IsPersistent());
      ASSERT_FALSE(s.SetAsidePath().empty());
      EXPECT_EQ(std::filesystem::file_size(s.SetAsidePath()), damagedSize) << "the damaged file is kept as it was";
      EXPECT_TRUE(log.HasError("damaged"));
      EXPECT_FALSE(s.HasKey("a"));
      s.SetInt("fresh", 1);
      s.Save();
    }
    SqliteSettingsStore reopened(File());
    EXPECT_EQ(reopened.GetInt("fresh"), 1);
    EXPECT_TRUE(reopened.SetAsidePath().empty());
  }
}

TEST_F(SqliteStoreTest, UnusableFolderRunsInMemory) {
  SqliteSettingsStore s(dir.path / "no" / "such" / "folder" / "settings.db");
  EXPECT_FALSE(s.IsPersistent());
  EXPECT_TRUE(log.HasError("memory only"));
  s.SetInt("k", 2);
  s.Save();
  // 2 + 3 = 5 shows that the value lives on in memory after a Save that had no file to write to.
  EXPECT_EQ(s.IncrementInt("k", 3), 5);

  // A folder in the store's place is not a damaged file: it is left where it is.
  std::filesystem::create_directory(File());
  log.errors.clear();
  SqliteSettingsStore folder(File());
  EXPECT_FALSE(folder.IsPersistent());
  EXPECT_TRUE(folder.SetAsidePath().empty());
  EXPECT_TRUE(std::filesystem::is_directory(File()));
  EXPECT_FALSE(log.HasError("damaged"));
}

// A player's store as a finished tutorial and some play leave it.
void WriteProgress(const std::filesystem::path& file) {
  // CheckReadOnlyStore expects these same values, so change them together. The store closes on
  // return, leaving the file at rest for the caller.
  SqliteSettingsStore s(file);
  s.SetInt(PersistentConstants::Chips, 1234);
  s.SetInt(PersistentConstants::CurrentLevel, 7);
  s.SetInt(PersistentConstants::TutorialComplete, 1);
  s.Save();
}

size_t EntriesIn(const std::filesystem::path& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// What a store that cannot be written must do: read the progress, set nothing aside, keep the
// run's changes in memory and say once that saving fails. Returns what went wrong, empty if nothing.
std::string CheckReadOnlyStore(const std::filesystem::path& file, const CapturedLog& log) {
  // Failures are collected as text instead of being raised here, because one caller runs this in a
  // forked child and sends the text through a pipe.
  std::string wrong;
  auto expect = [&wrong](bool ok, const char* what) {
    if (!ok) wrong += std::string(what) + "; ";
  };
  const size_t before = log.errors.size();
  {
    SqliteSettingsStore s(file);
    expect(s.IsReadOnly(), "not read-only");
    expect(!s.IsPersistent(), "claims to be persistent");
    expect(s.SetAsidePath().empty(), "was set aside");
    expect(s.GetInt(PersistentConstants::Chips) == 1234, "coins lost");
    expect(s.GetInt(PersistentConstants::CurrentLevel) == 7, "level lost");
    expect(s.HasKey(PersistentConstants::TutorialComplete), "tutorial mark lost");
    expect(log.errors.size() == before + 1 && log.HasError("cannot be opened for writing"), "opening not logged once");
    // Saves come often (every coin change); the failure is told once.
    s.SetInt(PersistentConstants::Chips, 1000);
    for (int i = 0; i < 5; ++i) s.Save();
    expect(s.IncrementInt(PersistentConstants::TotalGames, 2) == 2, "increment lost");
    expect(s.GetInt(PersistentConstants::Chips) == 1000, "change not kept in memory");
    // Opening logged one message; the five saves and the increment may add only one more between
    // them, hence before + 2.
    expect(log.errors.size() == before + 2 && log.HasError("saving failed"), "saving failure not logged exactly once");
  }
  expect(log.errors.size() == before + 2, "closing logged again");
  // Two entries are allowed because one caller has put a folder beside the store file.
  expect(EntriesIn(file.parent_path()) <= 2, "files left beside the store");
  return wrong;
}

// A folder at the journal's place ("settings.db-wal") makes every write fail with "cannot open",
// for root too.
TEST_F(SqliteStoreTest, FolderAtTheJournalOpensReadOnlyAndSetsNothingAside) {
  WriteProgress(File());
  std::filesystem::path wal = File();
  // For a path, += extends the file name itself, whereas /= would name something inside it.
  wal += "-wal";
  // create_directory returns true only if it made the folder, so this also proves that closing
  // left no journal of that name.
  ASSERT_TRUE(std::filesystem::create_directory(wal)) << "the journal is folded in at closing";
  const auto size = std::filesystem::file_size(File());
  EXPECT_EQ(CheckReadOnlyStore(File(), log), "");
  EXPECT_EQ(std::filesystem::file_size(File()), size);

  // Once the folder is gone the store is writable again, with the progress it always had.
  std::filesystem::remove(wal);
  log.errors.clear();
  SqliteSettingsStore s(File());
  EXPECT_TRUE(s.IsPersistent());
  EXPECT_FALSE(s.IsReadOnly());
  EXPECT_EQ(s.GetInt(PersistentConstants::Chips), 1234) << "the read-only run's changes were not written";
  EXPECT_TRUE(log.errors.empty());
}

// A read-only file in a read-only folder. Root writes through file modes, so when the suite runs
// as root a child process drops to the unprivileged user "nobody" (65534) before opening; the
// test is skipped where that is not allowed.
TEST_F(SqliteStoreTest, ReadOnlyFileAndFolderOpenReadOnly) {
  WriteProgress(File());
  std::filesystem::permissions(File(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  // Without write permission on the folder, neither a journal nor a set-aside copy can be created
  // in it. The execute bits stay because reaching the file needs them.
  std::filesystem::permissions(dir.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                             std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                             std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  int pipeFd[2];
  ASSERT_EQ(pipe(pipeFd), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipeFd[0]);
    // The group goes first: once the user is no longer root, the process may not change its group.
    // Status 77 tells the parent to skip.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    const std::string wrong = CheckReadOnlyStore(File(), log);
    if (write(pipeFd[1], wrong.data(), wrong.size()) != static_cast<ssize_t>(wrong.size())) _exit(3);
    _exit(0);
  }
  close(pipeFd[1]);
  std::string wrong;
  char buf[256];
  // Reads until the child exits and the pipe closes, and does so before waitpid, so a long report
  // cannot block the child on a full pipe.
  for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) wrong.append(buf, static_cast<size_t>(n));
  close(pipeFd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Restored before the skip and the assertion below, since both leave the test at once and the
  // folder could then not be emptied.
  std::filesystem::permissions(dir.path, std::filesystem::perms::owner_all);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot drop to an unprivileged user";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(wrong, "");
  EXPECT_EQ(EntriesIn(dir.path), 1u) << "nothing set aside, no journal left";
}

TEST_F(SqliteStoreTest, HostStorageInstallsAndFlushesOnDestruction) {
  {
    HostStorage storage(dir.path.string());
    PersistentManager::SetFloat(PersistentConstants::SFXVolume, 0.5f);  // not saved explicitly
    EXPECT_EQ(Files().DataFolder(), dir.path.string());
  }
  // Destroying HostStorage must also uninstall the store, or later calls would use a dead object.
  EXPECT_EQ(SettingsStore(), nullptr);
  SqliteSettingsStore s(dir.path / HostStorage::SETTINGS_FILE);
  EXPECT_EQ(s.GetFloat(PersistentConstants::SFXVolume), 0.5f);
}

TEST_F(SqliteStoreTest, PendingSettingsAreWrittenWhenTheProgramCallsExit) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    (void)new HostStorage(dir.path.string());  // never destroyed
    PersistentManager::SetInt(PersistentConstants::GraphicsSettings, 0);
    // std::exit runs exit handlers and static destructors but does not destroy the heap object
    // above, so the pending value has to be written by something that runs at exit. _exit, used by
    // the other children, would skip that.
    std::exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  SqliteSettingsStore s(dir.path / HostStorage::SETTINGS_FILE);
  EXPECT_EQ(s.GetInt(PersistentConstants::GraphicsSettings), 0);
}

}  // namespace
}  // namespace orv
