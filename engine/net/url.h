#pragma once
// Web addresses taken apart (on libcurl's URL parser): which scheme, host and port an address
// names, and whether that host is this machine.

#include <optional>
#include <string>
#include <string_view>

namespace engine::net {

struct Url {
  std::string scheme;  // lower case
  std::string host;    // lower case, IPv6 without brackets
  int port = 0;        // the scheme's default port when the address names none
  std::string path;    // "/" at least
};

// Absolute http or https addresses only; anything else (relative, file:, javascript:, empty,
// malformed) is nullopt.
std::optional<Url> ParseHttpUrl(std::string_view text);
// 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(std::string_view host);

}  // namespace engine::net
