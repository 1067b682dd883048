// The store target: the first byte chooses the stored kind (any number, as an edited or damaged
// file may hold) and how the value is typed in SQLite; the rest is the value. Every getter must
// give the value or its fallback.

#include <sqlite3.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/log/log.h"
#include "engine/store/date_time.h"
#include "engine/store/key_value_store.h"
#include "fuzz/fuzz_targets.h"

namespace fuzz {
namespace {

// Two connections share one database file: `raw` writes the row directly, so a kind or type can be
// stored without passing through the store's own code, and `store` reads it back.
struct Fixture {
  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "inkfall-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    engine::log::Init({.filePath = "", .diagnostics = false, .toStderr = false});
    // The store opens first because nothing here creates the `entries` table that the INSERT below
    // is prepared against.
    store = engine::store::KeyValueStore::Open(folder / "progress.db");
    if (sqlite3_open((folder / "progress.db").c_str(), &raw) != SQLITE_OK) std::abort();
    sqlite3_prepare_v2(raw,
                       "INSERT OR REPLACE INTO entries (key, kind, value) VALUES ('k', ?1, ?2)", -1,
                       &insert, nullptr);
  }
  ~Fixture() {
    // SQLite refuses to close a connection that still has an unfinalized statement, so the
    // statement goes first; both connections are released before the folder is deleted.
    sqlite3_finalize(insert);
    sqlite3_close(raw);
    store.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
  std::unique_ptr<engine::store::KeyValueStore> store;
  sqlite3* raw = nullptr;
  sqlite3_stmt* insert = nullptr;
};

}  // namespace

int StoreValues(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;
  // The low four bits give kinds -4 to 11, and bits 4 and 5 pick the SQLite type. For example,
  // 0x25 stores kind 1 (5 - 4) as text (case 2); the top two bits have no effect.
  sqlite3_bind_int(fixture.insert, 1, static_cast<int>(control & 0x0f) - 4);
  switch (control >> 4 & 3) {
    case 0: {
      sqlite3_int64 number = 0;
      // An input shorter than eight bytes leaves the remaining bytes of `number` zero, and a
      // longer one is cut to eight.
      std::memcpy(&number, bytes, std::min(length, sizeof number));
      sqlite3_bind_int64(fixture.insert, 2, number);
      break;
    }
    case 1: {
      double number = 0;
      std::memcpy(&number, bytes, std::min(length, sizeof number));
      sqlite3_bind_double(fixture.insert, 2, number);
      break;
    }
    case 2:
      sqlite3_bind_text(fixture.insert, 2, bytes, static_cast<int>(length), SQLITE_TRANSIENT);
      break;
    default:
      sqlite3_bind_blob(fixture.insert, 2, bytes, static_cast<int>(length), SQLITE_TRANSIENT);
  }
  sqlite3_step(fixture.insert);
  // Without the reset, the binds for the next input would fail with SQLITE_MISUSE, as the
  // statement is reused for the whole process.
  sqlite3_reset(fixture.insert);
  auto& store = *fixture.store;
  (void)store.GetInt("k", 7);
  (void)store.GetFloat("k", 7);
  (void)store.GetString("k", "seven");
  (void)store.GetDateTime("k");
  (void)store.HasKey("k");
  (void)engine::store::ParseDateTime(std::string(bytes, length));
  return 0;
}

}  // namespace fuzz
