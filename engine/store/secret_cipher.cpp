/*
 * Seals short strings with AES-256-GCM under a key read from a small file, and opens them again. A
 * caller gets a cipher object from the key file first: the reading path treats an absent or
 * unusable file as no key, while the writing path may create one, then reads it back through the
 * same loader. Sealing packs everything needed for decryption except the key and the context into
 * one string, and opening takes that string apart by the same offsets. The key lives inside the
 * object and is wiped when the object is moved from or destroyed.
 */
#include "engine/store/secret_cipher.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "engine/log/log.h"
#include "engine/store/store_error.h"

namespace engine::store {
namespace {

constexpr unsigned char kFormatVersion = 1;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
// Bytes a sealed value adds to its text: 1 + 12 + 16 = 29, which is also the full length of a
// sealed empty value.
constexpr std::size_t kOverhead = 1 + kNonceSize + kTagSize;

struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// Owns a descriptor for one scope. It accepts the negative result of a failed open, so callers
// test get() before use.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// The message reads errno, so a caller that makes other system calls after the failure must
// restore errno first.
[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what) {
  throw StoreError("secret key file " + file.string() + ": " + what + ": " + std::strerror(errno));
}

// write may accept only part of the buffer, so the loop advances by what was taken until nothing
// is left; false leaves errno for the caller's message.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Writes a new key under a private temporary name and links it into place, so a crash never
// leaves a half-written key file and two processes racing to create it agree on one key.
void CreateKeyFile(const std::filesystem::path& keyFile) {
  unsigned char key[SecretCipher::kKeySize];
  if (RAND_bytes(key, sizeof key) != 1) {
    throw StoreError("secret key file " + keyFile.string() + ": no random bytes available");
  }
  const std::filesystem::path temporary =
      keyFile.string() + ".tmp-" + std::to_string(static_cast<long>(::getpid()));
  {
    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (fd.get() < 0) Fail(temporary, "cannot create");
    // The mode given to open applies only to a newly created file, so fchmod covers a leftover
    // temporary of the same name. The fsync comes before the link, so the final name never points
    // at bytes that have not reached the disk.
    const bool written = ::fchmod(fd.get(), 0600) == 0 && WriteAll(fd.get(), key, sizeof key) &&
                         ::fsync(fd.get()) == 0;
    OPENSSL_cleanse(key, sizeof key);
    if (!written) {
      // unlink may overwrite errno, and Fail must report the write error.
      const int error = errno;
      ::unlink(temporary.c_str());
      errno = error;
      Fail(temporary, "cannot write");
    }
  }
  // link refuses an existing target, where rename would replace it. A process that loses the race
  // gets EEXIST, drops its own key and counts as successful; LoadOrCreate then reads the winner's
  // key.
  const int linked = ::link(temporary.c_str(), keyFile.c_str());
  const int error = errno;
  ::unlink(temporary.c_str());
  if (linked != 0 && error != EEXIST) {
    errno = error;
    Fail(keyFile, "cannot create");
  }
  // The folder entry must reach the disk too, or a crash could drop the key and keep its values.
  FileDescriptor folder(::open(keyFile.parent_path().empty() ? "." : keyFile.parent_path().c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) ::fsync(folder.get());
}

}  // namespace

std::optional<SecretCipher> SecretCipher::Load(const std::filesystem::path& keyFile) {
  // Any fault reading the key is "no key", said once in the log: a secret then reads as absent.
  const auto noKey = [&](const char* what) -> std::optional<SecretCipher> {
    log::Warn("secret key file {}: {}: {}; reading as no key", keyFile.string(), what,
              std::strerror(errno));
    return std::nullopt;
  };
  // O_NOFOLLOW makes a symbolic link fail here, and O_NONBLOCK keeps a named pipe from hanging the
  // open before the file type is checked.
  FileDescriptor fd(::open(keyFile.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    return noKey("cannot open");
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return noKey("cannot inspect");
  // These calls succeeded, so errno describes no fault and nothing is logged.
  if (!S_ISREG(info.st_mode) || info.st_size != static_cast<off_t>(kKeySize)) return std::nullopt;
  // Mode 0644 has group and other bits (0644 & 077 = 044) and is narrowed to 0600; 0400 gives 0
  // and is left alone.
  if ((info.st_mode & 077) != 0 && ::fchmod(fd.get(), 0600) != 0) {
    return noKey("cannot restrict permissions");
  }
  SecretCipher cipher;
  std::size_t have = 0;
  while (have < kKeySize) {
    const ssize_t got = ::read(fd.get(), cipher.key_.data() + have, kKeySize - have);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return noKey("cannot read");
    // End of file before the key is complete: the file shrank after fstat. The destructor wipes
    // the part already read.
    if (got == 0) return std::nullopt;
    have += static_cast<std::size_t>(got);
  }
  return cipher;
}

SecretCipher SecretCipher::LoadOrCreate(const std::filesystem::path& keyFile) {
  if (auto cipher = Load(keyFile)) return std::move(*cipher);
  std::error_code ignored;
  // Load returns nothing both for a missing file and for an unusable one. Only a missing one may
  // be created, since a new key could not open secrets sealed under the old one.
  if (std::filesystem::exists(keyFile, ignored)) {
    throw StoreError("secret key file " + keyFile.string() +
                     " is not a key; move it away to start a new one (stored secrets are lost)");
  }
  CreateKeyFile(keyFile);
  if (auto cipher = Load(keyFile)) return std::move(*cipher);
  throw StoreError("secret key file " + keyFile.string() + " could not be read back");
}

SecretCipher::SecretCipher(SecretCipher&& other) noexcept : key_(other.key_) {
  OPENSSL_cleanse(other.key_.data(), other.key_.size());
}

// Without the self-assignment test, the wipe would erase the key being kept.
SecretCipher& SecretCipher::operator=(SecretCipher&& other) noexcept {
  if (this != &other) {
    key_ = other.key_;
    OPENSSL_cleanse(other.key_.data(), other.key_.size());
  }
  return *this;
}

SecretCipher::~SecretCipher() {
  OPENSSL_cleanse(key_.data(), key_.size());
}

// Layout is version, nonce, body, tag. Five bytes of text give 34 in total: nonce at 1, body at
// 13, tag at 18. The context is authenticated but not stored, so Open needs the identical context.
std::string SecretCipher::Seal(std::string_view plaintext, std::string_view context) const {
  std::string sealed(kOverhead + plaintext.size(), '\0');
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  out[0] = kFormatVersion;
  unsigned char* nonce = out + 1;
  unsigned char* body = nonce + kNonceSize;
  unsigned char* tag = body + plaintext.size();
  // GCM must not repeat a nonce under one key, so each call draws a new one; sealing the same text
  // twice gives different results.
  if (RAND_bytes(nonce, kNonceSize) != 1) throw StoreError("sealing a secret: no random bytes");

  CipherContext cipher(EVP_CIPHER_CTX_new());
  int length = 0;
  const bool ok =
      cipher != nullptr &&
      EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize),
                          nullptr) == 1 &&
      EVP_EncryptInit_ex(cipher.get(), nullptr, nullptr, key_.data(), nonce) == 1 &&
      EVP_EncryptUpdate(cipher.get(), nullptr, &length,
                        reinterpret_cast<const unsigned char*>(context.data()),
                        static_cast<int>(context.size())) == 1 &&
      // A null output buffer means "more associated data", so an empty value skips this step.
      (plaintext.empty() ||
       EVP_EncryptUpdate(cipher.get(), body, &length,
                         reinterpret_cast<const unsigned char*>(plaintext.data()),
                         static_cast<int>(plaintext.size())) == 1) &&
      EVP_EncryptFinal_ex(cipher.get(), body + plaintext.size(), &length) == 1 &&
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag) == 1;
  if (!ok) throw StoreError("sealing a secret: the cipher failed");
  return sealed;
}

std::optional<std::string> SecretCipher::Open(std::string_view sealed,
                                              std::string_view context) const {
  // This check also keeps the subtraction for bodySize from wrapping below zero.
  if (sealed.size() < kOverhead || static_cast<unsigned char>(sealed[0]) != kFormatVersion) {
    return std::nullopt;
  }
  const auto* in = reinterpret_cast<const unsigned char*>(sealed.data());
  const unsigned char* nonce = in + 1;
  const unsigned char* body = nonce + kNonceSize;
  const std::size_t bodySize = sealed.size() - kOverhead;
  // The tag control takes a non-const pointer, so it gets its own copy.
  unsigned char tag[kTagSize];
  std::memcpy(tag, body + bodySize, kTagSize);

  std::string plaintext(bodySize, '\0');
  auto* out = reinterpret_cast<unsigned char*>(plaintext.data());
  CipherContext cipher(EVP_CIPHER_CTX_new());
  int length = 0;
  // Decryption writes its output before the tag is verified. Only the final step compares the tag,
  // so nothing in plaintext may be used until the whole chain succeeds.
  const bool ok =
      cipher != nullptr &&
      EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize),
                          nullptr) == 1 &&
      EVP_DecryptInit_ex(cipher.get(), nullptr, nullptr, key_.data(), nonce) == 1 &&
      EVP_DecryptUpdate(cipher.get(), nullptr, &length,
                        reinterpret_cast<const unsigned char*>(context.data()),
                        static_cast<int>(context.size())) == 1 &&
      (bodySize == 0 ||
       EVP_DecryptUpdate(cipher.get(), out, &length, body, static_cast<int>(bodySize)) == 1) &&
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) ==
          1 &&
      EVP_DecryptFinal_ex(cipher.get(), out + bodySize, &length) == 1;
  // A wrong key, a different context and altered bytes all end here alike, and the unverified
  // output is wiped before it is dropped.
  if (!ok) {
    OPENSSL_cleanse(plaintext.data(), plaintext.size());
    return std::nullopt;
  }
  return plaintext;
}

}  // namespace engine::store
