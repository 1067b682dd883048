/*
 * Tests the key-value store on real database files in temporary folders: typed reads, batches,
 * threads, file modes, refused files and the default path. The main fixture gives each test a
 * fresh store, and its Reopen closes and reopens the same file, so reads after it come from disk
 * and not from the live object. Two tables drive the broader tests: one pairs a write with what
 * each getter must then return, the other builds an unusable file and gives words its error must
 * contain. The default-path tests work on process-wide environment variables, which their fixture
 * puts back.
 */
#include "engine/store/key_value_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/engine/store/store_test_support.h"

namespace engine::store {
namespace {

using testing::Mode;
using testing::RawSql;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

class KeyValueStoreTest : public ::testing::Test {
 protected:
  // The reset comes first because a plain assignment would open the new store while the old one
  // was still alive.
  void Reopen() {
    store.reset();
    store = KeyValueStore::Open(file);
  }

  // Declaration order matters: the path needs the folder and the store needs the path. Destruction
  // runs in reverse, so the store closes before its folder object goes.
  TempFolder folder;
  std::filesystem::path file = folder.path() / "progress.db";
  std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file);
};

// What each getter gives for key "k" after a write; -1, -1.5 and "fallback" are the fallbacks.
struct KindCase {
  const char* name;
  std::function<void(KeyValueStore&)> write;
  // Presence is separate from the value: a stored 0 or empty text still counts as present.
  bool has;
  int asInt;
  float asFloat;
  // A std::string, so the row with a nul byte compares all three bytes instead of stopping at the
  // first.
  std::string asString;
};

// Kinds never convert into each other: the text "42" gives -1 from GetInt. No row stores a value
// equal to one of the fallbacks, so a fallback can't pass for a stored value.
const KindCase kKindCases[] = {
    {"missing", [](KeyValueStore&) {}, false, -1, -1.5f, "fallback"},
    {"int", [](KeyValueStore& s) { s.SetInt("k", 42); }, true, 42, -1.5f, "fallback"},
    {"int zero", [](KeyValueStore& s) { s.SetInt("k", 0); }, true, 0, -1.5f, "fallback"},
    {"int min", [](KeyValueStore& s) { s.SetInt("k", INT_MIN); }, true, INT_MIN, -1.5f, "fallback"},
    {"int max", [](KeyValueStore& s) { s.SetInt("k", INT_MAX); }, true, INT_MAX, -1.5f, "fallback"},
    {"float", [](KeyValueStore& s) { s.SetFloat("k", 0.1f); }, true, -1, 0.1f, "fallback"},
    {"float integral", [](KeyValueStore& s) { s.SetFloat("k", 3.0f); }, true, -1, 3.0f, "fallback"},
    {"float infinity",
     [](KeyValueStore& s) { s.SetFloat("k", -std::numeric_limits<float>::infinity()); }, true, -1,
     -std::numeric_limits<float>::infinity(), "fallback"},
    {"text", [](KeyValueStore& s) { s.SetString("k", "hello"); }, true, -1, -1.5f, "hello"},
    {"text of digits", [](KeyValueStore& s) { s.SetString("k", "42"); }, true, -1, -1.5f, "42"},
    {"empty text is a value", [](KeyValueStore& s) { s.SetString("k", ""); }, true, -1, -1.5f, ""},
    {"text with a nul byte", [](KeyValueStore& s) { s.SetString("k", std::string("a\0b", 3)); },
     true, -1, -1.5f, std::string("a\0b", 3)},
    {"later kind replaces earlier",
     [](KeyValueStore& s) {
       // The second write must replace the first outright; were the 7 still kept beside the text,
       // GetInt would return it instead of -1.
       s.SetInt("k", 7);
       s.SetString("k", "seven");
     },
     true, -1, -1.5f, "seven"},
    {"deleted",
     [](KeyValueStore& s) {
       s.SetInt("k", 7);
       s.DeleteKey("k");
     },
     false, -1, -1.5f, "fallback"},
};

TEST_F(KeyValueStoreTest, ReadsOnlyTheKindWrittenBothLiveAndAfterReopen) {
  for (const auto& c : kKindCases) {
    for (const bool reopen : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reopen ? " after reopen" : ""));
      // One store serves every row and both passes, so each pass first clears what the previous
      // one left under "k".
      store->DeleteAll();
      c.write(*store);
      if (reopen) Reopen();
      EXPECT_EQ(store->HasKey("k"), c.has);
      EXPECT_EQ(store->GetInt("k", -1), c.asInt);
      // Compared exactly, with no tolerance: 0.1f must come back from the file as the very same
      // float.
      EXPECT_EQ(store->GetFloat("k", -1.5f), c.asFloat);
      EXPECT_EQ(store->GetString("k", "fallback"), c.asString);
    }
  }
}

TEST_F(KeyValueStoreTest, NanSurvivesAsNan) {
  // SQLite turns NaN into NULL; the float kind must still read back as NaN, not as 0.
  store->SetFloat("k", std::numeric_limits<float>::quiet_NaN());
  Reopen();
  // The fallback is 1.0, so a store that treated the value as absent would fail here. isnan is
  // needed because NaN never equals itself.
  EXPECT_TRUE(std::isnan(store->GetFloat("k", 1.0f)));
  EXPECT_EQ(store->GetInt("k", -1), -1);
}

TEST_F(KeyValueStoreTest, KeysAreDataNotSql) {
  // Each key stores its own index ("k%" holds 4, "k_" holds 5), so keys that got mixed up would
  // show as a wrong number.
  const std::string keys[] = {"", "'; DROP TABLE entries; --", "k\"ey", "ключ", "k%", "k_"};
  for (std::size_t i = 0; i < std::size(keys); ++i) store->SetInt(keys[i], static_cast<int>(i));
  Reopen();
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(store->GetInt(keys[i], -1), static_cast<int>(i)) << keys[i];
  }
  EXPECT_FALSE(store->HasKey("k"));  // no pattern matching on % or _
}

TEST_F(KeyValueStoreTest, DeleteKeyAndDeleteAllTouchOnlyPlainValues) {
  store->SetInt("a", 1);
  store->SetString("b", "two");
  store->SetSecret("token", "secret-value-1");
  store->DeleteKey("a");
  // Deleting a key that was never set must pass quietly; an exception would fail the test.
  store->DeleteKey("never-set");
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_TRUE(store->HasKey("b"));

  store->DeleteAll();
  EXPECT_FALSE(store->HasKey("b"));
  EXPECT_EQ(store->GetSecret("token"), "secret-value-1");
}

TEST_F(KeyValueStoreTest, BatchCommitsAllWritesTogether) {
  store->Batch([&] {
    store->SetInt("a", 1);
    store->SetString("b", "two");
    store->DeleteKey("a");
    store->SetInt("c", 3);
    EXPECT_EQ(store->GetString("b"), "two");  // reads inside see the batch so far
  });
  Reopen();
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetString("b"), "two");
  EXPECT_EQ(store->GetInt("c"), 3);
}

TEST_F(KeyValueStoreTest, BatchThatThrowsLeavesNothingBehind) {
  store->SetInt("a", 1);
  // The throw comes after an overwrite, a new key and a DeleteAll, so the rollback has to undo all
  // three: "a" must read 1, neither 2 nor missing. The exception must also reach Batch's caller.
  EXPECT_THROW(store->Batch([&] {
    store->SetInt("a", 2);
    store->SetInt("b", 3);
    store->DeleteAll();
    throw std::runtime_error("level failed");
  }),
               std::runtime_error);
  EXPECT_EQ(store->GetInt("a"), 1);
  EXPECT_FALSE(store->HasKey("b"));

  store->SetInt("after", 4);  // back in autocommit: written at once
  Reopen();
  EXPECT_EQ(store->GetInt("a"), 1);
  EXPECT_EQ(store->GetInt("after"), 4);
}

TEST_F(KeyValueStoreTest, NestedBatchThatThrowsUndoesOnlyItsOwnWrites) {
  store->Batch([&] {
    store->SetInt("outer-before", 1);
    // The inner failure is caught inside the outer callback, so the outer batch carries on and
    // still commits.
    try {
      store->Batch([&] {
        store->SetInt("inner", 2);
        throw std::runtime_error("inner failed");
      });
    } catch (const std::runtime_error&) {
    }
    store->Batch([&] { store->SetInt("inner-ok", 3); });
    store->SetInt("outer-after", 4);
  });
  Reopen();
  EXPECT_EQ(store->GetInt("outer-before"), 1);
  EXPECT_FALSE(store->HasKey("inner"));
  EXPECT_EQ(store->GetInt("inner-ok"), 3);
  EXPECT_EQ(store->GetInt("outer-after"), 4);
}

TEST_F(KeyValueStoreTest, WritesFromSeveralThreadsAllLand) {
  constexpr int kThreads = 4;
  constexpr int kEach = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Keys are unique per thread and step, 400 in all, so one thread's write can't hide the
        // loss of another's.
        const std::string key = std::to_string(t) + "/" + std::to_string(i);
        if (t % 2 == 0) {
          store->SetInt(key, i);
        } else {
          // Another thread's writes must not join or break this batch.
          store->Batch([&] { store->SetInt(key, i); });
        }
      }
    });
  }
  // All threads must finish first, since Reopen destroys the store they write to.
  for (auto& thread : threads) thread.join();
  Reopen();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kEach; ++i) {
      ASSERT_EQ(store->GetInt(std::to_string(t) + "/" + std::to_string(i), -1), i);
    }
  }
}

TEST(KeyValueStoreFiles, CreatesOwnerOnlyFoldersAndFiles) {
  TempFolder folder;
  const auto file = folder.path() / "profiles" / "one" / "progress.db";
  auto store = KeyValueStore::Open(file);
  store->SetInt("k", 1);
  store->SetSecret("token", "secret-value-2");
  EXPECT_EQ(Mode(folder.path() / "profiles"), 0700u);
  EXPECT_EQ(Mode(file.parent_path()), 0700u);
  EXPECT_EQ(Mode(file), 0600u);
  EXPECT_EQ(Mode(file.string() + ".key"), 0600u);
  // Checked while the store is still open, as SQLite normally removes the -wal file when the last
  // connection closes.
  EXPECT_EQ(Mode(file.string() + "-wal"), 0600u);
}

struct BadFileCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
  const char* reason;  // part of the message
};

const BadFileCase kBadFiles[] = {
    {"text", [](const auto& f) { WriteBytes(f, std::string(8192, 'x')); }, "not a database"},
    {"damaged header",
     [](const auto& f) {
       // The temporary store is destroyed at the end of this statement, so the file is closed
       // before its bytes are read.
       KeyValueStore::Open(f)->SetInt("k", 1);
       std::string bytes = ReadBytes(f);
       // Overwrites SQLite's 16-byte signature with text of the same length, leaving the rest of
       // the file in place.
       bytes.replace(0, 16, "garbage-garbage!");
       WriteBytes(f, bytes);
     },
     "not a database"},
    {"another program's database",
     [](const auto& f) { RawSql(f, "CREATE TABLE scores (name TEXT)"); }, "something else"},
    {"newer layout",
     [](const auto& f) {
       KeyValueStore::Open(f)->SetInt("k", 1);
       RawSql(f, "PRAGMA user_version = 99");
     },
     "version 99"},
};

TEST(KeyValueStoreFiles, RefusesFilesThatAreNotAStoreAndLeavesThemAlone) {
  for (const auto& c : kBadFiles) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto file = folder.path() / "progress.db";
    c.make(file);
    // Taken after the file is made and compared after the refusal, so even a one-byte change by
    // Open would show.
    const std::string before = ReadBytes(file);
    try {
      KeyValueStore::Open(file);
      ADD_FAILURE() << "opened";
    } catch (const StoreError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(file.string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    EXPECT_EQ(ReadBytes(file), before);
  }
}

TEST(KeyValueStoreFiles, UnopenablePathNamesTheFile) {
  TempFolder folder;
  // A regular file stands where a folder is needed, so the path below it can neither be created
  // nor opened.
  const auto blocker = folder.path() / "not-a-folder";
  WriteBytes(blocker, "x");
  const auto file = blocker / "progress.db";
  try {
    KeyValueStore::Open(file);
    ADD_FAILURE() << "opened";
  } catch (const StoreError& error) {
    EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
  }
}

class KeyValueStoreDefaultPath : public ::testing::Test {
 protected:
  static constexpr const char* kNames[] = {"INKFALL_SAVE", "XDG_DATA_HOME", "HOME"};
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // Keeps unset apart from set but empty, so TearDown restores either state exactly.
      saved_.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kNames); ++i) Set(kNames[i], saved_[i]);
  }
  static void Set(const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

 private:
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(KeyValueStoreDefaultPath, FollowsTheEnvironment) {
  struct Case {
    std::optional<std::string> save, data, home;
    std::string expected;
  };
  // INKFALL_SAVE is taken as the whole file path, while the other two only supply a base folder.
  // An empty value counts as unset, and a relative XDG_DATA_HOME is passed over: "relative/data"
  // falls through to HOME.
  const Case cases[] = {
      {"/saves/test.db", "/data", "/home/p", "/saves/test.db"},
      {std::nullopt, "/data", "/home/p", "/data/inkfall/progress.db"},
      {"", "/data", "/home/p", "/data/inkfall/progress.db"},
      {std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/inkfall/progress.db"},
      {std::nullopt, "", "/home/p", "/home/p/.local/share/inkfall/progress.db"},
      {std::nullopt, "relative/data", "/home/p", "/home/p/.local/share/inkfall/progress.db"},
  };
  for (const auto& c : cases) {
    // Every case sets or unsets all three variables, so nothing carries over from the previous
    // case.
    Set("INKFALL_SAVE", c.save);
    Set("XDG_DATA_HOME", c.data);
    Set("HOME", c.home);
    EXPECT_EQ(KeyValueStore::DefaultPath(), c.expected);
  }
}

}  // namespace
}  // namespace engine::store
