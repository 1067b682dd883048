#pragma once
// AES-256-GCM sealing of secret values with a per-install key kept in its own file, so a copy of
// the store file alone (a shared save, a bug report attachment) holds no usable token.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::store {

class SecretCipher {
 public:
  static constexpr std::size_t kKeySize = 32;

  // Reads the key file; absent when it is missing or not a key (wrong size, a symbolic link,
  // unreadable: the faults are logged). Tightens a key file's permissions to owner-only.
  static std::optional<SecretCipher> Load(const std::filesystem::path& keyFile);
  // Loads the key file, creating it with a fresh random key when it does not exist yet. Throws
  // StoreError when it exists but is not a key: replacing it would lose every sealed value.
  static SecretCipher LoadOrCreate(const std::filesystem::path& keyFile);

  SecretCipher(const SecretCipher&) = delete;
  SecretCipher& operator=(const SecretCipher&) = delete;
  SecretCipher(SecretCipher&& other) noexcept;
  SecretCipher& operator=(SecretCipher&& other) noexcept;
  ~SecretCipher();

  // version byte | 12-byte random nonce | ciphertext | 16-byte tag. The context (the entry's
  // key) is authenticated, so a sealed value moved to another entry fails to open.
  std::string Seal(std::string_view plaintext, std::string_view context) const;
  // Absent when the blob was sealed with another key, for another context, or was altered.
  std::optional<std::string> Open(std::string_view sealed, std::string_view context) const;

 private:
  SecretCipher() = default;
  std::array<unsigned char, kKeySize> key_{};
};

}  // namespace engine::store
