/*
 * Runs the store's secrets against a real database in a temporary folder, checking that they
 * survive a reopen, stay apart from plain entries, appear in neither the files nor the log as
 * clear text, and read as absent once they no longer match their key file. The fixture opens one
 * store per test and points the log at a file beside it. Tests write through the store, close it
 * where they change files underneath it, reopen, and then judge the returned values, the raw bytes
 * and the log text.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/log/log.h"
#include "engine/store/key_value_store.h"
#include "tests/engine/store/store_test_support.h"

namespace engine::store {
namespace {

using testing::RawSql;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

class StoreSecrets : public ::testing::Test {
 protected:
  // Runs after the members are initialised, so the first Open has already happened when the log is
  // pointed at this file.
  void SetUp() override { engine::log::Init({.filePath = logFile.string(), .toStderr = false}); }
  void TearDown() override { engine::log::Init({}); }

  void Reopen() {
    // The old store must close first. Assigning directly would run Open while the previous store
    // still held the file.
    store.reset();
    store = KeyValueStore::Open(file);
  }
  std::string LogText() {
    // Lines still buffered in the logger would be missing from the file read next.
    engine::log::Logger().flush();
    return ReadBytes(logFile);
  }

  TempFolder folder;
  // Members are built in this order and destroyed in reverse: the paths need the folder, and the
  // store closes before the folder is removed.
  std::filesystem::path file = folder.path() / "progress.db";
  std::filesystem::path keyFile = file.string() + ".key";
  std::filesystem::path logFile = folder.path() / "engine.log";
  std::unique_ptr<KeyValueStore> store = KeyValueStore::Open(file);
};

TEST_F(StoreSecrets, RoundTripApartFromPlainValues) {
  EXPECT_EQ(store->GetSecret("access"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(keyFile));  // made on the first write, not on a read

  store->SetSecret("access", "tok-access-1");
  store->SetSecret("access", "tok-access-2");
  // A stored empty secret must come back as "", distinct from the nullopt of a name that was never
  // set.
  store->SetSecret("empty", "");
  store->SetString("access", "plain");
  Reopen();
  EXPECT_EQ(store->GetSecret("access"), "tok-access-2");
  EXPECT_EQ(store->GetSecret("empty"), "");
  EXPECT_EQ(store->GetString("access"), "plain");
  EXPECT_FALSE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("empty", "fallback"), "fallback");

  store->DeleteSecret("access");
  EXPECT_EQ(store->GetSecret("access"), std::nullopt);
  EXPECT_EQ(store->GetString("access"), "plain");
}

TEST_F(StoreSecrets, NeverInTheClearOnDisk) {
  const std::string token = "tok-cleartext-probe-7f3a9c";
  store->SetSecret("refresh", token);
  const std::string key = ReadBytes(keyFile);
  ASSERT_EQ(key.size(), 32u);
  // Read while the store is open, since a recent write may still sit in the journal and not in the
  // main file.
  const std::string withWal = ReadBytes(file) + ReadBytes(file.string() + "-wal");
  store.reset();  // folds the journal into the file
  for (const std::string& bytes : {withWal, ReadBytes(file)}) {
    EXPECT_EQ(bytes.find(token), std::string::npos);
    EXPECT_EQ(bytes.find(key), std::string::npos);
  }
  // One row shows that a secret really was stored, so the searches above did not pass on an empty
  // table.
  EXPECT_EQ(RawSql(file, "SELECT count(*) FROM secrets"), "1");
}

TEST_F(StoreSecrets, RegisteredForRedactionOnWriteAndRead) {
  const std::string written = "tok-redact-write-51c2";
  store->SetSecret("access", written);
  EXPECT_EQ(engine::log::Redact("bearer " + written), "bearer [redacted]");

  // A fresh run only learns the value when reading it back.
  engine::log::ForgetSecret(written);
  Reopen();
  // This read has to come before the log line, because it is what registers the value for
  // redaction again.
  ASSERT_EQ(store->GetSecret("access"), written);
  engine::log::Info("request with {}", written);
  const std::string log = LogText();
  EXPECT_EQ(log.find(written), std::string::npos) << log;
  EXPECT_NE(log.find("request with [redacted]"), std::string::npos) << log;
}

// Ways the sealed value stops matching its key; each must read as absent with a warning.
struct TamperCase {
  const char* name;
  std::function<void(const std::filesystem::path& file, const std::filesystem::path& keyFile)>
      tamper;
};

const TamperCase kTamperings[] = {
    {"key file replaced",
     [](const auto&, const auto& key) { WriteBytes(key, std::string(32, 'k')); }},
    {"key file removed (store copied alone)",
     [](const auto&, const auto& key) { std::filesystem::remove(key); }},
    {"key file truncated", [](const auto&, const auto& key) { WriteBytes(key, "short"); }},
    {"key file a symbolic link to the key",
     [](const auto&, const auto& key) {
       // The key's bytes stay the same and reachable through the link, so only the link itself can
       // cause the refusal.
       std::filesystem::rename(key, key.string() + ".real");
       std::filesystem::create_symlink(key.string() + ".real", key);
     }},
    {"key file a folder",
     [](const auto&, const auto& key) {
       std::filesystem::remove(key);
       std::filesystem::create_directory(key);
     }},
    {"sealed value altered",
     [](const auto& file, const auto&) {
       // Changes the last byte, part of the authentication tag.
       RawSql(file,
              "UPDATE secrets SET sealed = CAST(substr(sealed, 1, length(sealed) - 1) || "
              "CASE WHEN substr(sealed, -1) = X'00' THEN X'01' ELSE X'00' END AS BLOB) "
              "WHERE key = 'access'");
     }},
    {"sealed value moved to another key",
     [](const auto& file, const auto&) {
       // The moved value is intact and sealed under the current key file, so this case passes only
       // if a sealed value is tied to the name it was stored under.
       RawSql(file,
              "UPDATE secrets SET sealed = (SELECT sealed FROM secrets WHERE key = 'refresh') "
              "WHERE key = 'access'");
     }},
};

TEST_F(StoreSecrets, UnreadableValuesAreAbsentAndWarnedAboutByKey) {
  for (const auto& c : kTamperings) {
    SCOPED_TRACE(c.name);
    // A token of its own for each case, so a match in the log can only come from this round.
    const std::string token = std::string("tok-tamper-") + c.name;
    Reopen();
    store->SetSecret("access", token);
    store->SetSecret("refresh", "tok-refresh-other");
    store.reset();
    c.tamper(file, keyFile);
    Reopen();
    EXPECT_EQ(store->GetSecret("access"), std::nullopt);
    const std::string log = LogText();
    EXPECT_NE(log.find("\"access\""), std::string::npos) << log;
    EXPECT_EQ(log.find(token), std::string::npos) << log;
    // Without emptying the log, the next case could pass on the warning left by this one.
    WriteBytes(logFile, "");
    store.reset();
    std::filesystem::remove(keyFile);  // a fresh key for the next case
    // Left behind by the symbolic link case alone; remove does nothing when the file does not
    // exist.
    std::filesystem::remove(keyFile.string() + ".real");
  }
}

TEST_F(StoreSecrets, WritingAfterTheKeyFileIsLostStartsANewKey) {
  store->SetSecret("access", "tok-before-loss");
  store.reset();
  std::filesystem::remove(keyFile);
  Reopen();
  store->SetSecret("refresh", "tok-after-loss");
  EXPECT_EQ(store->GetSecret("refresh"), "tok-after-loss");
  EXPECT_EQ(store->GetSecret("access"), std::nullopt);
}

// A key file that is present but wrong differs from a missing one: the write throws and the nine
// bytes stay, where a missing file would lead to a new key.
TEST_F(StoreSecrets, DamagedKeyFileIsNotOverwritten) {
  WriteBytes(keyFile, "not a key");
  EXPECT_THROW(store->SetSecret("access", "tok-never-written"), StoreError);
  EXPECT_EQ(ReadBytes(keyFile), "not a key");
}

}  // namespace
}  // namespace engine::store
