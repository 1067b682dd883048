#include "engine/store/key_value_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <set>
#include <thread>
#include <vector>

#include "engine/log/log.h"
#include "engine/store/secret_cipher.h"

namespace engine::store {
namespace {

// "INKF": marks the file as ours so a stray database is refused instead of written into.
constexpr int kApplicationId = 0x494E4B46;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

enum class Kind : int { kInt = 1, kFloat = 2, kText = 3 };

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Resets a cached statement when a call is done with it, however the call ends.
class Use {
 public:
  explicit Use(const Statement& statement) : statement_(statement.get()) {}
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  ~Use() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  sqlite3_stmt* operator*() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
};

// An empty view may have no data pointer, which SQLite would bind as NULL instead of "".
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  return sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(),
                           static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string Quote(const std::filesystem::path& file) {
  return "\"" + file.string() + "\"";
}

std::string SystemError(const std::filesystem::path& file, const std::string& what) {
  return "store " + Quote(file) + ": " + what + ": " + std::strerror(errno);
}

// Creates each missing folder on the way to the store owner-only; existing ones are left alone.
void CreateFolders(const std::filesystem::path& folder) {
  std::filesystem::path current;
  for (const auto& part : folder) {
    current /= part;
    if (::mkdir(current.c_str(), 0700) == 0 || errno == EEXIST) continue;
    struct stat info {};
    if (::stat(current.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    throw StoreError(SystemError(current, "cannot create folder"));
  }
}

// Creates the file ourselves, before SQLite does, so it is never readable by others even for a
// moment; SQLite gives its -wal and -shm files the same permissions as the database. An existing
// path must be a regular file itself, not a link to one: the store changes nothing it did not
// create, so a file someone else made keeps its permissions.
void PrepareFile(const std::filesystem::path& file) {
  if (file.has_parent_path()) CreateFolders(file.parent_path());
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  if (errno != EEXIST) throw StoreError(SystemError(file, "cannot create"));
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) throw StoreError(SystemError(file, "cannot inspect"));
  if (S_ISLNK(info.st_mode)) {
    throw StoreError("store " + Quote(file) +
                     ": is a symbolic link; give the path of the store file itself");
  }
  if (!S_ISREG(info.st_mode)) throw StoreError("store " + Quote(file) + ": is not a regular file");
}

// A damaged file is kept for inspection under a name of its own, with its journal beside it.
std::filesystem::path SetAside(const std::filesystem::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::filesystem::path aside = file.string() + ".damaged-" + stamp;
  for (int n = 2; ::access(aside.c_str(), F_OK) == 0; ++n) {
    aside = file.string() + ".damaged-" + stamp + "-" + std::to_string(n);
  }
  if (::rename(file.c_str(), aside.c_str()) != 0) {
    throw StoreError(SystemError(file, "is damaged and cannot be moved aside"));
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string companion = file.string() + suffix;
    ::rename(companion.c_str(), (aside.string() + suffix).c_str());
  }
  return aside;
}

// SQLite found the file damaged; the store sets it aside instead of writing into it.
class Damaged : public StoreError {
 public:
  using StoreError::StoreError;
};

}  // namespace

struct KeyValueStore::Impl {
  std::filesystem::path file;
  std::filesystem::path keyFile;
  sqlite3* db = nullptr;
  int batchDepth = 0;
  std::optional<SecretCipher> cipher;
  std::set<std::string, std::less<>> warnedKeys;
  std::atomic<std::uint64_t> revision{0};

  Statement getEntry, hasEntry, setEntry, deleteEntry, deleteEntries;
  Statement getSecret, setSecret, deleteSecret;
  Statement begin, commit, rollback, savepoint, release, rollbackTo;

  ~Impl() {
    // Statements go before the connection, or sqlite3_close refuses to close it.
    for (Statement* statement :
         {&getEntry, &hasEntry, &setEntry, &deleteEntry, &deleteEntries, &getSecret, &setSecret,
          &deleteSecret, &begin, &commit, &rollback, &savepoint, &release, &rollbackTo}) {
      statement->reset();
    }
    sqlite3_close(db);
  }

  // Damage and a busy store get errors of their own: the first makes the store set the file
  // aside, the second must say who holds it.
  [[noreturn]] void Fail(const std::string& what) const {
    const std::string message = "store " + Quote(file) + ": " + what + ": " + sqlite3_errmsg(db);
    switch (sqlite3_extended_errcode(db) & 0xff) {
      case SQLITE_CORRUPT:
        throw Damaged(message);
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        throw StoreError(message + " (another game is using the store; gave up after " +
                         std::to_string(busyTimeoutMs) + " ms)");
      default:
        throw StoreError(message);
    }
  }

  void Execute(const char* sql, const char* what) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(what);
  }

  Statement Prepare(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
      Fail(std::string("cannot prepare \"") + sql + "\"");
    }
    return Statement(raw);
  }

  // Steps a statement that returns at most one row; true when it did.
  bool Step(const Use& use, const char* what) {
    const int rc = sqlite3_step(*use);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(what);
  }

  std::string QueryText(const char* sql, const char* what) {
    const Statement statement = Prepare(sql);
    const Use use(statement);
    if (!Step(use, what)) return "";
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(*use, 0));
    return text != nullptr ? text : "";
  }

  int QueryInt(const char* sql, const char* what) {
    const Statement statement = Prepare(sql);
    const Use use(statement);
    return Step(use, what) ? sqlite3_column_int(*use, 0) : 0;
  }

  void BindKey(const Use& use, std::string_view key) {
    if (BindText(*use, 1, key) != SQLITE_OK) Fail("cannot bind a key");
  }

  // Checks the file is a database and ours (or empty) before anything is written to it, and
  // that none of its pages is damaged; true when it is empty and needs setting up.
  bool CheckIdentity() {
    const int applicationId = QueryInt("PRAGMA application_id", "not a readable database");
    const int objects = QueryInt("SELECT count(*) FROM sqlite_schema", "not a readable database");
    const int version = QueryInt("PRAGMA user_version", "not a readable database");
    if (applicationId == 0 && objects == 0) return true;
    if (applicationId != kApplicationId) {
      throw StoreError("store " + Quote(file) + ": is a database of something else, not a store");
    }
    if (version != kSchemaVersion) {
      throw StoreError("store " + Quote(file) + ": has layout version " + std::to_string(version) +
                       ", this build reads version " + std::to_string(kSchemaVersion));
    }
    std::string check = QueryText("PRAGMA quick_check", "cannot check the file");
    if (check != "ok") {
      std::replace(check.begin(), check.end(), '\n', ' ');
      throw Damaged("store " + Quote(file) + ": is damaged: " + check);
    }
    return false;
  }

  // Identity, damage check and set-up in one write transaction: a second game opening the same
  // new file waits for the first to finish setting it up instead of seeing it half made.
  void CheckAndSetUp() {
    Execute("BEGIN IMMEDIATE", "not a readable database");
    try {
      if (CheckIdentity()) {
        Execute(
            "CREATE TABLE entries ("
            " key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
            "CREATE TABLE secrets ("
            " key TEXT PRIMARY KEY NOT NULL, sealed BLOB NOT NULL) WITHOUT ROWID;",
            "cannot create tables");
        Execute(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str(),
                "cannot mark the file");
        Execute(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str(),
                "cannot mark the file");
      }
      Execute("COMMIT", "cannot finish setting up");
    } catch (...) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

  // Switching a new file to WAL upgrades the read lock the pragma already holds, and SQLite
  // does not wait on its busy handler for that (waiting there could deadlock), so a second game
  // setting up the same new store would be told "locked" at once. Waiting here as long as a busy
  // write would wait lets both start.
  std::string ChooseJournalMode(const char* sql) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs);
    const Statement journal = Prepare(sql);
    for (;;) {
      const Use use(journal);
      const int rc = sqlite3_step(*use);
      if (rc == SQLITE_ROW) {
        const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(*use, 0));
        return mode != nullptr ? mode : "";
      }
      if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) {
        Fail("cannot choose the journal mode");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  void Configure() {
    // WAL with synchronous=NORMAL: a commit is in the log before it returns, so killing the
    // process loses nothing; only a power cut can drop the newest commits, never corrupt the
    // file. FULL would add an fsync to every write for that rarer case.
    const std::string mode = ChooseJournalMode("PRAGMA journal_mode=WAL");
    if (mode == "wal") {
      Execute("PRAGMA synchronous=NORMAL", "cannot set synchronous mode");
    } else {
      // Without WAL, only FULL keeps the same promise for commits that returned.
      log::Warn("store {}: WAL journal unavailable (got {}); using synchronous=FULL", Quote(file),
                mode.empty() ? "nothing" : mode);
      Execute("PRAGMA synchronous=FULL", "cannot set synchronous mode");
    }
  }

  void PrepareStatements() {
    getEntry = Prepare("SELECT kind, value FROM entries WHERE key = ?1");
    hasEntry = Prepare("SELECT 1 FROM entries WHERE key = ?1");
    setEntry = Prepare(
        "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT (key) DO UPDATE "
        "SET kind = excluded.kind, value = excluded.value");
    deleteEntry = Prepare("DELETE FROM entries WHERE key = ?1");
    deleteEntries = Prepare("DELETE FROM entries");
    getSecret = Prepare("SELECT sealed FROM secrets WHERE key = ?1");
    setSecret = Prepare(
        "INSERT INTO secrets (key, sealed) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE "
        "SET sealed = excluded.sealed");
    deleteSecret = Prepare("DELETE FROM secrets WHERE key = ?1");
    begin = Prepare("BEGIN IMMEDIATE");
    commit = Prepare("COMMIT");
    rollback = Prepare("ROLLBACK");
    savepoint = Prepare("SAVEPOINT batch");
    release = Prepare("RELEASE batch");
    rollbackTo = Prepare("ROLLBACK TO batch");
  }

  void Run(const Statement& statement, const char* what) {
    const Use use(statement);
    Step(use, what);
  }

  // Best effort: the original failure is what the caller hears about. SQLite may already have
  // rolled the whole transaction back itself (disk full, I/O error).
  void Undo(bool outermost) noexcept {
    if (sqlite3_get_autocommit(db) != 0) return;
    if (outermost) {
      sqlite3_reset(rollback.get());
      sqlite3_step(rollback.get());
      sqlite3_reset(rollback.get());
    } else {
      for (sqlite3_stmt* statement : {rollbackTo.get(), release.get()}) {
        sqlite3_reset(statement);
        sqlite3_step(statement);
        sqlite3_reset(statement);
      }
    }
  }

  // Binds ?1 = key and steps getEntry; true when the key holds a value of the wanted kind, the
  // value then being column 1 of the current row. A value of another kind (or, with `fits`
  // false, out of range) reads as missing, with one warning per key; the value itself stays.
  bool Find(const Use& use, std::string_view key, Kind kind, const char* kindName) {
    BindKey(use, key);
    if (!Step(use, "cannot read a value")) return false;
    if (sqlite3_column_int(*use, 0) == static_cast<int>(kind)) return true;
    Unreadable(use, key, std::string("not ") + kindName);
    return false;
  }

  void Unreadable(const Use& use, std::string_view key, const std::string& why) {
    if (!warnedKeys.emplace(key).second) return;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(*use, 1));
    std::string value = text != nullptr ? text : "NULL";
    if (value.size() > 40) value = value.substr(0, 40) + "...";
    log::Warn("store {}: key \"{}\" holds {} (kind {}), {}; reading its default", Quote(file), key,
              value, sqlite3_column_int(*use, 0), why);
  }

  template <class Bind>
  void Write(std::string_view key, Kind kind, Bind bindValue) {
    const Use use(setEntry);
    BindKey(use, key);
    if (sqlite3_bind_int(*use, 2, static_cast<int>(kind)) != SQLITE_OK ||
        bindValue(*use) != SQLITE_OK) {
      Fail("cannot bind a value");
    }
    Step(use, "cannot write a value");
    ++revision;
  }

  std::optional<std::string> ReadText(std::string_view key) {
    const Use use(getEntry);
    if (!Find(use, key, Kind::kText, "text")) return std::nullopt;
    if (sqlite3_column_type(*use, 1) != SQLITE_TEXT) {
      Unreadable(use, key, "not text");
      return std::nullopt;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(*use, 1));
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(*use, 1)));
  }

  static std::unique_ptr<Impl> Open(const std::filesystem::path& file) {
    PrepareFile(file);
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    impl->keyFile = file.string() + ".key";
    // The file exists by now, so SQLite is not asked to create it with its own permissions.
    const int rc = sqlite3_open_v2(
        file.c_str(), &impl->db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc != SQLITE_OK) {
      if (impl->db == nullptr) throw StoreError("store " + Quote(file) + ": out of memory");
      impl->Fail("cannot open");
    }
    sqlite3_busy_timeout(impl->db, impl->busyTimeoutMs);
    impl->CheckAndSetUp();
    impl->Configure();
    impl->PrepareStatements();
    return impl;
  }

  int busyTimeoutMs = kBusyTimeoutMs;
};

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl)
    : file_(impl->file), impl_(std::move(impl)) {}
KeyValueStore::~KeyValueStore() = default;

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& file) {
  std::string notice;
  std::unique_ptr<Impl> impl;
  try {
    impl = Impl::Open(file);
  } catch (const Damaged& damage) {
    notice = SetAsideNotice(file, damage);
    impl = Impl::Open(file);
  }
  log::Diagnostic("store {} opened", Quote(file));
  std::unique_ptr<KeyValueStore> store(new KeyValueStore(std::move(impl)));
  store->damageNotice_ = std::move(notice);
  return store;
}

std::string KeyValueStore::SetAsideNotice(const std::filesystem::path& file,
                                          const StoreError& damage) {
  const auto aside = SetAside(file);
  std::string notice = "the save file " + Quote(file) + " was damaged (" + damage.what() +
                       "); it was kept as " + Quote(aside) +
                       " and progress starts again from a new file";
  log::Error("{}", notice);
  return notice;
}

template <class Work>
auto KeyValueStore::Guarded(Work&& work) {
  std::lock_guard lock(mutex_);
  // Left closed when a damaged file could not be replaced: every call says why.
  if (!impl_) throw StoreError(damageNotice_);
  ++calls_;
  struct Leave {
    int& calls;
    ~Leave() { --calls; }
  } leave{calls_};
  try {
    return work(*impl_);
  } catch (const Damaged& damage) {
    // Only the outermost call may replace the connection: an inner one runs inside a batch that
    // still uses it, and hands the damage on to be dealt with there.
    if (calls_ > 1) throw;
    impl_.reset();
    damageNotice_ = SetAsideNotice(file_, damage);
    impl_ = Impl::Open(file_);
    throw StoreError(damageNotice_);
  }
}

void KeyValueStore::BeforeWrite(std::string_view key) {
  if (writeObserver_) writeObserver_(key);
}

std::filesystem::path KeyValueStore::DefaultPath() {
  const auto set = [](const char* name) -> const char* {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
  };
  if (const char* save = set("INKFALL_SAVE")) return save;
  const std::filesystem::path relative = std::filesystem::path("inkfall") / "progress.db";
  // Relative XDG paths are invalid and must be ignored, or saves would follow the working folder.
  if (const char* data = set("XDG_DATA_HOME"); data && std::filesystem::path(data).is_absolute()) {
    return data / relative;
  }
  std::filesystem::path home;
  if (const char* value = set("HOME")) {
    home = value;
  } else {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir != nullptr) {
      home = found->pw_dir;
    }
  }
  if (home.empty()) throw StoreError("no save path: neither INKFALL_SAVE nor a home folder is set");
  return home / ".local" / "share" / relative;
}

const std::filesystem::path& KeyValueStore::File() const {
  return file_;
}

const std::string& KeyValueStore::DamageNotice() const {
  return damageNotice_;
}

void KeyValueStore::SetBusyTimeout(std::chrono::milliseconds wait) {
  std::lock_guard lock(mutex_);
  if (!impl_) return;
  impl_->busyTimeoutMs = static_cast<int>(wait.count());
  sqlite3_busy_timeout(impl_->db, impl_->busyTimeoutMs);
}

void KeyValueStore::SetWriteObserver(std::function<void(std::string_view key)> observer) {
  std::lock_guard lock(mutex_);
  writeObserver_ = std::move(observer);
}

int KeyValueStore::GetInt(std::string_view key, int fallback) {
  return GetIntWithin(key, INT_MIN, INT_MAX, fallback);
}

int KeyValueStore::GetIntWithin(std::string_view key, int lo, int hi, int fallback) {
  return Guarded([&](Impl& impl) {
    const Use use(impl.getEntry);
    if (!impl.Find(use, key, Kind::kInt, "an int")) return fallback;
    if (sqlite3_column_type(*use, 1) != SQLITE_INTEGER) {
      impl.Unreadable(use, key, "not an int");
      return fallback;
    }
    const sqlite3_int64 value = sqlite3_column_int64(*use, 1);
    if (value < lo || value > hi) {
      impl.Unreadable(use, key, "out of range");
      return fallback;
    }
    return static_cast<int>(value);
  });
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) {
  return Guarded([&](Impl& impl) {
    const Use use(impl.getEntry);
    if (!impl.Find(use, key, Kind::kFloat, "a float")) return fallback;
    switch (sqlite3_column_type(*use, 1)) {
      case SQLITE_FLOAT: {
        // SetFloat only writes floats; a larger finite number means the file was edited, and
        // narrowing it would be undefined.
        const double value = sqlite3_column_double(*use, 1);
        if (std::isfinite(value) && std::abs(value) > std::numeric_limits<float>::max()) {
          impl.Unreadable(use, key, "out of range");
          return fallback;
        }
        return static_cast<float>(value);
      }
      case SQLITE_NULL:  // SQLite stores NaN as NULL
        return std::numeric_limits<float>::quiet_NaN();
      default:
        impl.Unreadable(use, key, "not a float");
        return fallback;
    }
  });
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) {
  auto text = Guarded([&](Impl& impl) { return impl.ReadText(key); });
  return text ? std::move(*text) : std::string(fallback);
}

std::optional<std::chrono::system_clock::time_point> KeyValueStore::GetDateTime(
    std::string_view key) {
  const auto text = Guarded([&](Impl& impl) { return impl.ReadText(key); });
  return text ? ParseDateTime(*text) : std::nullopt;
}

void KeyValueStore::SetInt(std::string_view key, int value) {
  Guarded([&](Impl& impl) {
    BeforeWrite(key);
    impl.Write(key, Kind::kInt, [value](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, value); });
  });
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
  Guarded([&](Impl& impl) {
    BeforeWrite(key);
    impl.Write(key, Kind::kFloat, [value](sqlite3_stmt* s) {
      return sqlite3_bind_double(s, 3, static_cast<double>(value));
    });
  });
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  Guarded([&](Impl& impl) {
    BeforeWrite(key);
    impl.Write(key, Kind::kText, [value](sqlite3_stmt* s) { return BindText(s, 3, value); });
  });
}

void KeyValueStore::SetDateTime(std::string_view key, std::chrono::system_clock::time_point time) {
  SetString(key, FormatDateTime(time));
}

bool KeyValueStore::HasKey(std::string_view key) {
  return Guarded([&](Impl& impl) {
    const Use use(impl.hasEntry);
    impl.BindKey(use, key);
    return impl.Step(use, "cannot look up a key");
  });
}

void KeyValueStore::DeleteKey(std::string_view key) {
  Guarded([&](Impl& impl) {
    BeforeWrite(key);
    const Use use(impl.deleteEntry);
    impl.BindKey(use, key);
    impl.Step(use, "cannot delete a key");
    ++impl.revision;
  });
}

void KeyValueStore::DeleteAll() {
  Guarded([&](Impl& impl) {
    BeforeWrite("");
    impl.Run(impl.deleteEntries, "cannot delete all keys");
    ++impl.revision;
  });
}

std::uint64_t KeyValueStore::revision() const {
  return impl_->revision.load();
}

void KeyValueStore::Batch(const std::function<void()>& writes) {
  Guarded([&](Impl& impl) {
    const bool outermost = impl.batchDepth == 0;
    impl.Run(outermost ? impl.begin : impl.savepoint, "cannot start a batch");
    ++impl.batchDepth;
    try {
      writes();
      if (outermost) BeforeWrite("");
      impl.Run(outermost ? impl.commit : impl.release, "cannot commit a batch");
    } catch (...) {
      impl.Undo(outermost);
      ++impl.revision;
      --impl.batchDepth;
      throw;
    }
    --impl.batchDepth;
  });
}

void KeyValueStore::SetSecret(std::string_view key, std::string_view value) {
  // Registered first, so nothing below can log it in a failure message.
  log::RegisterSecret(value);
  Guarded([&](Impl& impl) {
    if (!impl.cipher) impl.cipher = SecretCipher::LoadOrCreate(impl.keyFile);
    const std::string sealed = impl.cipher->Seal(value, key);
    BeforeWrite(key);
    const Use use(impl.setSecret);
    impl.BindKey(use, key);
    if (sqlite3_bind_blob(*use, 2, sealed.data(), static_cast<int>(sealed.size()), SQLITE_STATIC) !=
        SQLITE_OK) {
      impl.Fail("cannot bind a secret");
    }
    impl.Step(use, "cannot write a secret");
  });
}

std::optional<std::string> KeyValueStore::GetSecret(std::string_view key) {
  return Guarded([&](Impl& impl) -> std::optional<std::string> {
    std::string sealed;
    {
      const Use use(impl.getSecret);
      impl.BindKey(use, key);
      if (!impl.Step(use, "cannot read a secret")) return std::nullopt;
      const auto* blob = static_cast<const char*>(sqlite3_column_blob(*use, 0));
      sealed.assign(blob != nullptr ? blob : "",
                    static_cast<std::size_t>(sqlite3_column_bytes(*use, 0)));
    }
    if (!impl.cipher) impl.cipher = SecretCipher::Load(impl.keyFile);
    if (!impl.cipher) {
      log::Warn("store {}: secret \"{}\" is unreadable: key file {} is missing or not a key",
                Quote(impl.file), key, Quote(impl.keyFile));
      return std::nullopt;
    }
    auto value = impl.cipher->Open(sealed, key);
    if (!value) {
      log::Warn("store {}: secret \"{}\" does not decrypt (key file replaced or value corrupted)",
                Quote(impl.file), key);
      return std::nullopt;
    }
    log::RegisterSecret(*value);
    return value;
  });
}

void KeyValueStore::DeleteSecret(std::string_view key) {
  Guarded([&](Impl& impl) {
    BeforeWrite(key);
    const Use use(impl.deleteSecret);
    impl.BindKey(use, key);
    impl.Step(use, "cannot delete a secret");
  });
}

}  // namespace engine::store
