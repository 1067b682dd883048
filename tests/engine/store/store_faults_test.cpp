// What the store does with paths it must not touch, damaged files, a store another game holds,
// values it cannot read and two games creating one store at the same moment.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "engine/store/key_value_store.h"
#include "tests/engine/store/store_test_support.h"
#include "tests/support/log_capture.h"

namespace engine::store {
namespace {

using testing::Mode;
using testing::RawSql;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Gives the message of the StoreError that Open throws, or "" when it opens. The opened store is
// discarded within the statement, so nothing holds the file afterwards. Other exceptions pass
// through to the test.
std::string OpenError(const std::filesystem::path& file) {
  try {
    KeyValueStore::Open(file);
  } catch (const StoreError& error) {
    return error.what();
  }
  return "";
}

struct PathCase {
  const char* name;
  // Makes the path to hand the store; returns the file whose mode must stay 0644 ("" for none).
  std::function<std::filesystem::path(const std::filesystem::path& folder)> make;
  const char* refusal;  // part of the message, or null when the path opens
};

std::filesystem::path MakeStore(const std::filesystem::path& file) {
  // The temporary store closes at the end of this statement, before the mode is set. A later Open
  // that changed permissions would then show up as something other than 0644.
  KeyValueStore::Open(file)->SetInt("k", 1);
  ::chmod(file.c_str(), 0644);
  return file;
}

const PathCase kPaths[] = {
    {"an existing store keeps its permissions",
     [](const auto& folder) { return MakeStore(folder / "progress.db"); }, nullptr},
    {"a symbolic link to a store",
     [](const auto& folder) {
       MakeStore(folder / "real.db");
       std::filesystem::create_symlink(folder / "real.db", folder / "progress.db");
       return folder / "progress.db";
     },
     "symbolic link"},
    {"a dangling symbolic link",
     [](const auto& folder) {
       // The target is deliberately never created; the test ends by checking that Open did not
       // create it through the link.
       std::filesystem::create_symlink(folder / "nowhere.db", folder / "progress.db");
       return folder / "progress.db";
     },
     "symbolic link"},
    {"a directory",
     [](const auto& folder) {
       std::filesystem::create_directory(folder / "progress.db");
       return folder / "progress.db";
     },
     "not a regular file"},
    {"a device node", [](const auto&) { return std::filesystem::path("/dev/null"); },
     "not a regular file"},
};

TEST(StorePaths, OpensOnlyRegularFilesAndChangesNoPermissionItDidNotSet) {
  for (const auto& c : kPaths) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto path = c.make(folder.path());
    // Taken before Open so that the two modes can be compared. Mode follows links, so for a link
    // this describes the target.
    const unsigned before = Mode(path);
    const auto real = folder.path() / "real.db";
    const std::string error = OpenError(path);
    if (c.refusal) {
      EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
      // The message must name the path as it was handed in, which for a link is the link and not
      // its target.
      EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    } else {
      EXPECT_EQ(error, "");
    }
    // Links are left out here because Mode would report on their target; real.db has its own check
    // below.
    if (!std::filesystem::is_symlink(path)) {
      EXPECT_EQ(Mode(path), before);
    }
    if (std::filesystem::exists(real)) {
      EXPECT_EQ(Mode(real), 0644u);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "nowhere.db"));
  }
}

// A store spread over many pages, closed, then one page in the middle overwritten.
void MakeDamagedStore(const std::filesystem::path& file) {
  {
    // The inner scope closes this store before the file is edited as raw bytes.
    auto store = KeyValueStore::Open(file);
    store->Batch([&] {
      for (int i = 0; i < 400; ++i)
        store->SetString("key" + std::to_string(i), std::string(100, 'v'));
    });
  }
  // Moves what the journal still holds into the main file and empties it, so no good copy of the
  // damaged page remains there to be read instead.
  RawSql(file, "PRAGMA wal_checkpoint(TRUNCATE)");
  std::string bytes = ReadBytes(file);
  // Requires more than 24576 bytes, so the overwritten range lies inside the file. A failed ASSERT
  // leaves only this helper, not the test that called it.
  ASSERT_GT(bytes.size(), 4096u * 6);
  // Overwrites bytes 16384 to 20479, the fifth page when pages are 4096 bytes. The header at the
  // start stays whole, so the file is still recognised as a database.
  bytes.replace(4096 * 4, 4096, std::string(4096, '\x5a'));
  WriteBytes(file, bytes);
}

// Lists the main files that were set aside. Journal and shared memory companions are skipped, so
// one damaged store counts once even if its companions were moved with it.
std::vector<std::filesystem::path> SetAsideFiles(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".damaged-") != std::string::npos && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos) {
      found.push_back(entry.path());
    }
  }
  return found;
}

TEST(StoreDamage, DamagedFileIsKeptAsideUntouchedAndANewStoreStarts) {
  TempFolder folder;
  const auto file = folder.path() / "progress.db";
  MakeDamagedStore(file);
  // Copied before Open so the file set aside can be compared byte for byte.
  const std::string damaged = ReadBytes(file);
  // Has to exist before Open, since the damage is reported during that call.
  test_support::LogCapture log;

  auto store = KeyValueStore::Open(file);
  EXPECT_NE(store->DamageNotice().find("damaged"), std::string::npos) << store->DamageNotice();
  EXPECT_FALSE(store->HasKey("key1"));
  store->SetInt("fresh", 1);
  EXPECT_TRUE(log.Contains("was damaged")) << "the log says so";

  const auto aside = SetAsideFiles(folder.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(aside[0]), damaged) << "the damaged file is never written again";
  EXPECT_NE(store->DamageNotice().find(aside[0].string()), std::string::npos);
  store.reset();
  EXPECT_EQ(RawSql(file, "PRAGMA integrity_check"), "ok");
  // The notice belongs to the opening that met the damage; a later opening of the replacement
  // store has none.
  EXPECT_EQ(KeyValueStore::Open(file)->DamageNotice(), "") << "the new store is sound";
}

TEST(StoreDamage, DamageMetWhilePlayingIsSetAsideAndTheCallFails) {
  TempFolder folder;
  const auto file = folder.path() / "progress.db";
  auto store = KeyValueStore::Open(file);
  store->Batch([&] {
    for (int i = 0; i < 400; ++i)
      store->SetString("key" + std::to_string(i), std::string(100, 'v'));
  });
  // Another writer's commit makes the store read its pages afresh, and one of them is damaged.
  RawSql(file, "INSERT INTO entries VALUES ('other', 1, 1); PRAGMA wal_checkpoint(TRUNCATE)");
  std::string bytes = ReadBytes(file);
  bytes.replace(4096 * 4, 4096, std::string(4096, '\x5a'));
  WriteBytes(file, bytes);

  bool failed = false;
  // Which keys lie on the damaged page depends on the file's layout, so the keys are read in turn
  // until one fails. Stopping there matters: later reads would go to the new store.
  for (int i = 0; i < 400 && !failed; ++i) {
    try {
      store->GetString("key" + std::to_string(i));
    } catch (const StoreError& error) {
      failed = true;
      EXPECT_NE(std::string(error.what()).find("damaged"), std::string::npos) << error.what();
    }
  }
  // Guards the checks below, which mean nothing if no read touched the damaged page.
  ASSERT_TRUE(failed) << "the damage was never met";
  EXPECT_NE(store->DamageNotice(), "");
  ASSERT_EQ(SetAsideFiles(folder.path()).size(), 1u);
  store->SetInt("after", 1);  // play goes on with a new store
  EXPECT_EQ(store->GetInt("after"), 1);
  EXPECT_FALSE(store->HasKey("key1"));
}

TEST(StoreDamage, FilesThatAreNotAStoreAreRefusedNotSetAside) {
  TempFolder folder;
  const auto file = folder.path() / "progress.db";
  // Two pages' worth of 'x' has no database header, so this counts as a foreign file. Setting it
  // aside would move something the store never made.
  WriteBytes(file, std::string(8192, 'x'));
  EXPECT_NE(OpenError(file).find("not a database"), std::string::npos);
  EXPECT_TRUE(SetAsideFiles(folder.path()).empty());
}

// Another program holding the file's write lock, as a second game in the middle of a write.
class HeldStore {
 public:
  explicit HeldStore(const std::filesystem::path& file) {
    sqlite3_open(file.c_str(), &db_);
    // BEGIN EXCLUSIVE takes the write lock at once, while a plain BEGIN would take none until the
    // first statement that needs it.
    sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  ~HeldStore() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }

 private:
  sqlite3* db_ = nullptr;
};

TEST(StoreBusy, AStoreHeldByAnotherGameFailsTheWriteAndSaysWhy) {
  TempFolder folder;
  const auto file = folder.path() / "progress.db";
  auto store = KeyValueStore::Open(file);
  store->SetInt("coins", 10);
  // Limits how long the write waits for the lock, which keeps the test short as the lock is not
  // released meanwhile.
  store->SetBusyTimeout(std::chrono::milliseconds(50));
  {
    // The lock lasts until the end of this scope, so the checks and the write after it run on a
    // released file.
    HeldStore other(file);
    try {
      store->Batch([&] {
        store->SetInt("coins", 20);
        store->SetInt("stars", 3);
      });
      ADD_FAILURE() << "the write went through a held store";
    } catch (const StoreError& error) {
      EXPECT_NE(std::string(error.what()).find("another game"), std::string::npos) << error.what();
    }
  }
  // Neither write of the failed batch may remain: coins is still 10, not 20, and stars was never
  // created.
  EXPECT_EQ(store->GetInt("coins"), 10);
  EXPECT_FALSE(store->HasKey("stars"));
  store->SetInt("coins", 30);  // once released, the store works again
  EXPECT_EQ(store->GetInt("coins"), 30);
}

TEST(StoreBusy, TwoGamesCreatingOneNewStoreBothStart) {
  // One pair may happen not to overlap, so the race is run twelve times, each in a new folder.
  constexpr int kPairs = 12;
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    TempFolder folder;
    const auto file = folder.path() / "progress.db";
    // The pipe is a starting gate. Each child closes its own write end and blocks in read; once
    // the parent closes the last write end, both reads return at end of file and the children go
    // on together.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    pid_t games[2];
    for (int g = 0; g < 2; ++g) {
      games[g] = ::fork();
      ASSERT_GE(games[g], 0);
      if (games[g] == 0) {
        ::close(gate[1]);
        char byte;
        (void)!::read(gate[0], &byte, 1);  // both start when the gate closes
        try {
          KeyValueStore::Open(file)->SetInt("game" + std::to_string(g), 1);
          // _Exit skips destructors and exit handlers. A child that returned normally would delete
          // the folder it shares with the parent and carry on with the remaining tests.
          std::_Exit(0);
        } catch (const std::exception& error) {
          std::fprintf(stderr, "game %d: %s\n", g, error.what());
          std::_Exit(1);
        }
      }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    // Both children must have ended before the store is opened below, or a value could be looked
    // up before it was written.
    for (pid_t game : games) {
      int status = 0;
      ::waitpid(game, &status, 0);
      // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first; a
      // child killed by a signal fails too.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a game refused to start";
    }
    auto store = KeyValueStore::Open(file);
    EXPECT_EQ(store->GetInt("game0"), 1);
    EXPECT_EQ(store->GetInt("game1"), 1);
  }
}

struct UnreadableCase {
  const char* name;
  const char* sql;  // run on the file behind the store's back
  // Text that the log line about the entry must contain, so the warning tells what was found.
  const char* logged;
};

// The out of range number is 4294967296 + 90. Cut down to 32 bits it would pass for an ordinary
// 90, so it has to be refused and not shortened.
const UnreadableCase kUnreadable[] = {
    {"unknown kind", "UPDATE entries SET kind = 7 WHERE key = 'Level'", "kind 7"},
    {"int out of range", "UPDATE entries SET value = 4294967386 WHERE key = 'Level'", "4294967386"},
    {"text in an int entry", "UPDATE entries SET value = 'four' WHERE key = 'Level'", "four"},
};

TEST(StoreValues, UnreadableValuesReadAsTheDefaultWithOneLogLineAndStayStored) {
  for (const auto& c : kUnreadable) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto file = folder.path() / "progress.db";
    KeyValueStore::Open(file)->SetInt("Level", 4);
    RawSql(file, c.sql);
    // Taken after the SQL change and compared again at the end, to show that reading an unreadable
    // value neither repairs nor removes it.
    const std::string stored = RawSql(file, "SELECT kind || ':' || value FROM entries");
    test_support::LogCapture log;
    auto store = KeyValueStore::Open(file);
    EXPECT_EQ(store->GetInt("Level", 1), 1);
    // The same read again: it must give the default once more without adding a second log line.
    EXPECT_EQ(store->GetInt("Level", 1), 1);
    int lines = 0;
    for (const auto& line : log.Lines()) {
      if (line.find("\"Level\"") != std::string::npos) {
        ++lines;
        EXPECT_NE(line.find(c.logged), std::string::npos) << line;
      }
    }
    EXPECT_EQ(lines, 1);
    store.reset();
    EXPECT_EQ(RawSql(file, "SELECT kind || ':' || value FROM entries"), stored);
  }
}

TEST(StoreFaults, AWriteErrorInsideABatchLeavesNothingWritten) {
  TempFolder folder;
  auto store = KeyValueStore::Open(folder.path() / "progress.db");
  store->SetInt("a", 1);
  int writes = 0;
  store->SetWriteObserver([&](std::string_view) {
    // The first write of the batch gets through and the second throws, so there is a finished
    // change to a that has to be undone.
    if (++writes == 2) throw StoreError("injected: database or disk is full");
  });
  EXPECT_THROW(store->Batch([&] {
    store->SetInt("a", 2);
    store->SetInt("b", 2);
  }),
               StoreError);
  // The observer refers to the local counter, so it is taken off before the store is used further.
  store->SetWriteObserver(nullptr);
  EXPECT_EQ(store->GetInt("a"), 1);
  EXPECT_FALSE(store->HasKey("b"));
}

}  // namespace
}  // namespace engine::store
