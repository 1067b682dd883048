#include "engine/device/web_origin.h"

#include <algorithm>
#include <cctype>

namespace engine::device {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool ValidHostName(std::string_view host) {
  if (host.empty()) return false;
  // A bracketed IPv6 address, or a name / IPv4 address.
  if (host.front() == '[') {
    return host.size() > 2 && host.back() == ']' &&
           std::all_of(host.begin() + 1, host.end() - 1,
                       [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; });
  }
  return std::all_of(host.begin(), host.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_';
  });
}

}  // namespace

std::string WebOrigin(std::string_view address) {
  const std::size_t colon = address.find("://");
  if (colon == std::string_view::npos) return "";
  const std::string scheme = Lower(address.substr(0, colon));
  if (scheme != "http" && scheme != "https") return "";
  std::string_view authority = address.substr(colon + 3);
  // Browsers end the authority at a backslash too: "https://a.example\\@b.example" is a.example.
  authority = authority.substr(0, authority.find_first_of("/?#\\"));
  // User information ("user:password@host") is never part of an origin.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority = authority.substr(at + 1);
  }
  std::string_view host = authority;
  std::string_view port;
  const std::size_t bracket = authority.rfind(']');
  const std::size_t portColon = authority.rfind(':');
  if (portColon != std::string_view::npos &&
      (bracket == std::string_view::npos || portColon > bracket)) {
    host = authority.substr(0, portColon);
    port = authority.substr(portColon + 1);
  }
  if (!ValidHostName(host)) return "";
  if (!std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return "";
  }
  while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);
  if (port.size() > 5 || (port.size() == 5 && port > "65535")) return "";
  const bool defaultPort =
      port.empty() || (scheme == "http" && port == "80") || (scheme == "https" && port == "443");
  std::string origin = scheme + "://" + Lower(host);
  if (!defaultPort) origin += ":" + std::string(port);
  return origin;
}

bool IsLoadableWebPage(std::string_view address) {
  return address == "about:blank" || !WebOrigin(address).empty();
}

}  // namespace engine::device
