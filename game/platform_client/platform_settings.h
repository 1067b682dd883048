#pragma once
// Where the platform client speaks to, and with which game token. The values come from the
// settings file (assets/platform/settings.json); `--platform URL` or $INKFALL_PLATFORM points
// the game at another endpoint: an https address is production, plain http is accepted only on
// a loopback address and is development.

#include <optional>
#include <string>
#include <string_view>

#include "game/shared/game_types.h"

namespace game {

struct PlatformSettings {
  std::string developerBaseUrl;
  std::string productionBaseUrl;
  std::string gameToken;
  // Path of the profile web page, appended to the base URL until an identify answer names one.
  std::string profilePagePath = "/webview";
  // Unset means production; development only when set explicitly.
  BuildEnvironment environment = BuildEnvironment::Production;
  // False: the client does not speak to any platform and starts offline at once (headless runs
  // that were not pointed at one).
  bool enabled = false;

  const std::string& baseUrl() const {
    return environment == BuildEnvironment::Development ? developerBaseUrl : productionBaseUrl;
  }
};

// Reads the settings file; an error (what and where) when it is missing or broken.
std::optional<PlatformSettings> LoadPlatformSettings(const std::string& file, std::string* error);
// Points the settings at `url`: https is production, http only on loopback (development).
// False with the reason when the address is refused.
bool PointPlatformAt(PlatformSettings& settings, std::string_view url, std::string* error);

// The settings the manager reads when it is created (the game session sets them).
const PlatformSettings& CurrentPlatformSettings();
void SetPlatformSettings(PlatformSettings settings);

}  // namespace game
