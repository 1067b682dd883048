#include "engine/device/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/log/log.h"

extern char** environ;

namespace engine::device {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The opener is not waited for; openers that have ended are reaped at the next call, so no
// zombie piles up (a process-wide SIGCHLD setting would break other code that waits for its
// own children).
void ReapEndedOpeners(std::vector<pid_t>& running) {
  std::erase_if(running, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

std::string CheckOpenableUrl(std::string_view address) {
  if (address.empty()) return "the address is empty";
  if (address.size() > 2048) return "the address is longer than 2048 characters";
  const std::size_t schemeLength = StartsWithNoCase(address, "https://")  ? 8
                                   : StartsWithNoCase(address, "http://") ? 7
                                                                          : 0;
  if (schemeLength == 0) return "only http and https addresses are opened";
  if (address.size() == schemeLength) return "the address names no host";
  for (unsigned char c : address) {
    if (c <= 0x20 || c == 0x7F) return "the address holds a space or a control character";
  }
  return "";
}

bool OpenUrl(std::string_view address) {
  const std::string refused = CheckOpenableUrl(address);
  if (!refused.empty()) {
    log::Warn("address not opened: {}", refused);
    return false;
  }
  const char* configured = std::getenv("INKFALL_URL_OPENER");
  const std::string opener = configured && *configured ? configured : "xdg-open";
  std::string url(address);
  char* argv[] = {const_cast<char*>(opener.c_str()), url.data(), nullptr};
  static std::vector<pid_t> running;
  ReapEndedOpeners(running);
  pid_t child = 0;
  const int error = posix_spawnp(&child, opener.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    log::Warn("address not opened: cannot start {}: {}", opener, std::strerror(error));
    return false;
  }
  running.push_back(child);
  return true;
}

}  // namespace engine::device
