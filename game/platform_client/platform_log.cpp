#include "game/platform_client/platform_log.h"

#include <regex>

#include "engine/log/log.h"
#include "game/platform_client/vexo_manager.h"

namespace game {

std::string MaskTokens(std::string_view text) {
  static const std::regex kMember(
      R"re(("(?:accessToken|refreshToken|user_access_token|refresh_token|uat|rt)"\s*:\s*")(?:[^"\\]|\\.)*")re");
  static const std::regex kBearer(R"re((Bearer\s+)[^\s"',;]+)re", std::regex::icase);
  std::string masked = std::regex_replace(std::string(text), kMember, "$1***\"");
  return std::regex_replace(masked, kBearer, "$1***");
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
