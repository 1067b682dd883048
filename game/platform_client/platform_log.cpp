#include "game/platform_client/platform_log.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/log/log.h"
#include "game/platform_client/vexo_manager.h"

namespace game {
namespace {

// One pass over the text, so an answer of any length costs its length (a pattern matcher
// recursing per character overflows the stack on a long token).
constexpr std::array<std::string_view, 6> kTokenMembers = {
    "accessToken", "refreshToken", "user_access_token", "refresh_token", "uat", "rt"};
constexpr std::string_view kHidden = "***";
constexpr std::string_view kBearer = "bearer";  // any case

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::size_t SkipSpaces(std::string_view text, std::size_t at) {
  while (at < text.size() && IsSpace(text[at])) ++at;
  return at;
}

// Where the value of a token member starting at the quote `at` begins (after its opening
// quote), or npos when no token member starts there.
std::size_t TokenValueAt(std::string_view text, std::size_t at) {
  for (const std::string_view name : kTokenMembers) {
    std::size_t next = at + 1 + name.size();
    if (text.substr(at + 1, name.size()) != name || next >= text.size() || text[next] != '"') {
      continue;
    }
    next = SkipSpaces(text, next + 1);
    if (next >= text.size() || text[next] != ':') return std::string_view::npos;
    next = SkipSpaces(text, next + 1);
    return next < text.size() && text[next] == '"' ? next + 1 : std::string_view::npos;
  }
  return std::string_view::npos;
}

// The end of a JSON string's body starting at `at`: its closing quote, or the end of the text.
std::size_t StringEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
  return std::min(at, text.size());
}

bool StartsBearer(std::string_view text, std::size_t at) {
  if (text.size() - at <= kBearer.size()) return false;
  for (std::size_t i = 0; i < kBearer.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != kBearer[i]) return false;
  }
  return IsSpace(text[at + kBearer.size()]);
}

bool EndsBearerToken(char c) {
  return IsSpace(c) || c == '"' || c == '\'' || c == ',' || c == ';';
}

}  // namespace

std::string MaskTokens(std::string_view text) {
  std::string masked;
  masked.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '"') {
      if (const std::size_t value = TokenValueAt(text, at); value != std::string_view::npos) {
        const std::size_t end = StringEnd(text, value);
        masked.append(text.substr(at, value - at)).append(kHidden);
        at = end;
        continue;
      }
    } else if (StartsBearer(text, at)) {
      const std::size_t spaces = SkipSpaces(text, at + kBearer.size());
      std::size_t end = spaces;
      while (end < text.size() && !EndsBearerToken(text[end])) ++end;
      masked.append(text.substr(at, spaces - at));
      if (end > spaces) masked.append(kHidden);
      at = end;
      continue;
    }
    masked += text[at++];
  }
  return masked;
}

namespace Logger {
void Log(std::string_view text) {
  const VexoManager* manager = VexoManager::Instance;
  if (manager && manager->showTestLog) {
    engine::log::Info("{}", MaskTokens(text));
  } else {
    engine::log::Diagnostic("{}", MaskTokens(text));
  }
}
}  // namespace Logger

void DeviceLog(std::string_view text) {
  engine::log::Info("{}", MaskTokens(text));
}

}  // namespace game
