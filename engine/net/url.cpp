/*
 * Splits an absolute http or https address into its parts and tells whether a host name means this
 * machine. ParseHttpUrl leaves the parsing to curl and reads the pieces through Part. The host
 * comes out in the lower-case, bracket-free form that IsLoopbackHost compares with.
 */
#include "engine/net/url.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace engine::net {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Copies the string curl allocated and frees it; nullopt also covers a part the address lacks.
std::optional<std::string> Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, flags) != CURLUE_OK || !value) return std::nullopt;
  std::string text(value);
  curl_free(value);
  return text;
}

}  // namespace

std::optional<Url> ParseHttpUrl(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Refuses spaces and control characters before curl sees them. A zero byte would otherwise cut
  // the text short at c_str().
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7F) return std::nullopt;
  }
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
  if (!handle) return std::nullopt;
  // No guessed or default scheme: "example.com/x" is not an absolute address.
  if (curl_url_set(handle.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  Url url;
  url.scheme = Lower(Part(handle.get(), CURLUPART_SCHEME).value_or(""));
  if (url.scheme != "http" && url.scheme != "https") return std::nullopt;
  url.host = Lower(Part(handle.get(), CURLUPART_HOST).value_or(""));
  // "[::1]" becomes "::1".
  if (url.host.size() > 2 && url.host.front() == '[' && url.host.back() == ']') {
    url.host = url.host.substr(1, url.host.size() - 2);
  }
  if (url.host.empty()) return std::nullopt;
  // The flag makes curl fill in the scheme's port: https without a port gives 443.
  url.port = std::stoi(Part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("0"));
  url.path = Part(handle.get(), CURLUPART_PATH).value_or("/");
  return url;
}

bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "::1") return true;
  if (!host.starts_with("127.")) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') {
      ++dots;
    } else if (!std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return dots == 3;
}

}  // namespace engine::net
