/*
 * Loads the platform addresses and the game token from JSON, can redirect them to another
 * endpoint, and holds the process-wide copy the client reads. LoadPlatformSettings leaves the
 * environment at production and enabled at false; PointPlatformAt sets both. Neither touches the
 * shared copy: the result has to be handed to SetPlatformSettings.
 */
#include "game/platform_client/platform_settings.h"

#include "engine/core/resources.h"
#include "engine/data/record.h"
#include "engine/net/url.h"

namespace game {
namespace {

// What the file may set. The environment and the enabled flag are absent, so a settings file
// cannot switch the client on.
struct SettingsFile {
  std::string developerBaseUrl;
  std::string productionBaseUrl;
  std::string gameToken;
  std::string profilePagePath = "/webview";
};
INKFALL_RECORD(SettingsFile, developerBaseUrl, productionBaseUrl, gameToken, profilePagePath);

PlatformSettings& Current() {
  static PlatformSettings settings;
  return settings;
}

// Strips all trailing slashes, because paths that begin with one, such as "/webview", are appended
// to the base as they are.
std::string WithoutTrailingSlash(std::string_view url) {
  while (url.ends_with('/')) url.remove_suffix(1);
  return std::string(url);
}

}  // namespace

std::optional<PlatformSettings> LoadPlatformSettings(const std::string& file, std::string* error) {
  std::string text;
  try {
    text = engine::ReadJsonFile(file).dump();
  } catch (const std::exception& failure) {
    if (error) *error = failure.what();
    return std::nullopt;
  }
  const auto read = engine::data::ParseRecord<SettingsFile>(text);
  if (!read) {
    if (error) *error = file + ": " + read.error();
    return std::nullopt;
  }
  PlatformSettings settings;
  settings.developerBaseUrl = WithoutTrailingSlash(read.value().developerBaseUrl);
  settings.productionBaseUrl = WithoutTrailingSlash(read.value().productionBaseUrl);
  settings.gameToken = read.value().gameToken;
  settings.profilePagePath = read.value().profilePagePath;
  return settings;
}

// A refused address leaves the settings untouched. An accepted one replaces the base of its own
// environment and keeps the other.
bool PointPlatformAt(PlatformSettings& settings, std::string_view url, std::string* error) {
  const auto parsed = engine::net::ParseHttpUrl(url);
  if (!parsed) {
    if (error) *error = "the platform address must be an absolute http or https address";
    return false;
  }
  if (parsed->scheme == "https") {
    settings.productionBaseUrl = WithoutTrailingSlash(url);
    settings.environment = BuildEnvironment::Production;
  } else if (engine::net::IsLoopbackHost(parsed->host)) {
    settings.developerBaseUrl = WithoutTrailingSlash(url);
    settings.environment = BuildEnvironment::Development;
  } else {
    if (error) *error = "plain http is accepted only on a loopback address (127.0.0.1, ::1)";
    return false;
  }
  settings.enabled = true;
  return true;
}

const PlatformSettings& CurrentPlatformSettings() {
  return Current();
}
void SetPlatformSettings(PlatformSettings settings) {
  // Assigns in place, so references from CurrentPlatformSettings stay valid and show the new
  // values.
  Current() = std::move(settings);
}

}  // namespace game
