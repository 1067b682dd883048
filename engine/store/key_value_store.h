#pragma once
// The game's persistent per-app store: string keys holding int, float or text values, plus
// secret values sealed at rest. One SQLite file per profile.
//
// Kind rule: every value is kept with the kind it was written as (SetInt, SetFloat, SetString;
// SetDateTime writes text). Reading a key as another kind returns the fallback, exactly as if
// the key were missing: GetString on a key set with SetInt gives the fallback, never "42".
// Writing a key with another kind replaces the value and its kind.
//
// Durability: each Set commits on its own unless it runs inside Batch. A commit that returned
// survives the process being killed; after a power loss the last commits may be missing, but
// the file is never left corrupt (WAL journal, synchronous=NORMAL).
//
// Secrets (SetSecret/GetSecret) live in the same file in their own table, sealed with
// AES-256-GCM under a random key kept in "<store file>.key". Plain Get*, HasKey, DeleteKey and
// DeleteAll never see them.
//
// Calls from several threads are serialised; a Batch holds the store until it finishes.
// Every call throws StoreError when SQLite fails (disk full, I/O error, file locked too long:
// two games on one store wait up to two seconds for each other, then say so).
//
// Damage: the file is checked when it opens, and SQLite reports damage it meets later. A damaged
// file is never written again: it is renamed aside ("<file>.damaged-<UTC time stamp>", with its
// journal), a new empty store takes its place, the call that met the damage throws, and
// DamageNotice() says what happened so the game can tell the player.
//
// A stored value of another kind, or out of the range of the kind read, reads as the fallback
// with one warning per key naming the key and the value; the value itself is left as it is.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/date_time.h"
#include "engine/store/store_error.h"

namespace engine::store {

class KeyValueStore {
 public:
  // Opens the store, creating it owner-only (0600) and its missing parent folders (0700) when
  // absent. An existing path must be a regular file, not a symbolic link or anything else; its
  // permissions are left as they are. Throws StoreError naming the file when it cannot be
  // opened, is not a database, or is a database of something else; the file is then left as
  // it was. A damaged store is set aside as described above and a new one is opened.
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);

  // $INKFALL_SAVE when set; else $XDG_DATA_HOME/inkfall/progress.db; else
  // ~/.local/share/inkfall/progress.db. Empty or relative XDG_DATA_HOME is ignored.
  static std::filesystem::path DefaultPath();

  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;
  ~KeyValueStore();

  const std::filesystem::path& File() const;
  // Empty unless a damaged file was set aside since this store opened: then what happened.
  const std::string& DamageNotice() const;
  // How long a call waits for another game holding the store (two seconds unless set).
  void SetBusyTimeout(std::chrono::milliseconds wait);
  // For fault tests: runs before every change to the file, with the key written or deleted, or
  // with "" just before a batch commits (and for DeleteAll). It may throw, as a full disk
  // would, or end the process there.
  void SetWriteObserver(std::function<void(std::string_view key)> observer);

  int GetInt(std::string_view key, int fallback = 0);
  // A value outside lo..hi reads as the fallback, warned about once like a value of another kind.
  int GetIntWithin(std::string_view key, int lo, int hi, int fallback = 0);
  float GetFloat(std::string_view key, float fallback = 0);
  std::string GetString(std::string_view key, std::string_view fallback = "");
  // Absent when the key is missing, not text, or its text is not a FormatDateTime date-time.
  std::optional<std::chrono::system_clock::time_point> GetDateTime(std::string_view key);

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);  // NaN and infinities round-trip too
  void SetString(std::string_view key, std::string_view value);
  void SetDateTime(std::string_view key, std::chrono::system_clock::time_point time);

  bool HasKey(std::string_view key);
  void DeleteKey(std::string_view key);
  void DeleteAll();  // every plain value; secrets stay (signing out is DeleteSecret)
  // Grows with every change of a plain value (an undone batch too), so a display can tell
  // cheaply whether it must read its values again.
  std::uint64_t revision() const;

  // Runs writes as one transaction: all of them are committed together, or, when writes throws,
  // none are and the exception goes on. Batches nest; an inner batch that throws undoes only
  // its own writes if the outer one catches the exception.
  void Batch(const std::function<void()>& writes);

  // Sealed before it is written. The value is registered with engine::log::RegisterSecret
  // on every write and read, so it never appears in a log line.
  void SetSecret(std::string_view key, std::string_view value);
  // Absent when missing or when it does not decrypt (key file replaced or lost, value
  // corrupted); the latter logs a warning naming the key.
  std::optional<std::string> GetSecret(std::string_view key);
  void DeleteSecret(std::string_view key);

 private:
  struct Impl;
  explicit KeyValueStore(std::unique_ptr<Impl> impl);
  static std::string SetAsideNotice(const std::filesystem::path& file, const StoreError& damage);
  // Runs one call under the lock; damage met by the outermost call is dealt with there.
  template <class Work>
  auto Guarded(Work&& work);
  void BeforeWrite(std::string_view key);

  std::filesystem::path file_;
  std::recursive_mutex mutex_;
  int calls_ = 0;
  std::string damageNotice_;
  std::function<void(std::string_view)> writeObserver_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::store
