#pragma once
// The platform client's log lines. Diagnostic lines (`Logger::Log`) are written only while the
// manager's `showTestLog` is set (or the game runs with diagnostics on); device-log lines always.
// Both mask tokens first: JSON token members, bearer headers and every registered secret.

#include <string>
#include <string_view>

namespace game {

// `text` with the values of token members ("accessToken", "refreshToken", "user_access_token",
// "refresh_token", "uat", "rt") and "Bearer ..." replaced by "***"; a value cut short is hidden to
// the end of the text.
std::string MaskTokens(std::string_view text);

namespace Logger {
void Log(std::string_view text);
}  // namespace Logger

// A line of the device log, tokens masked.
void DeviceLog(std::string_view text);

}  // namespace game
