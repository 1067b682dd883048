/*
 * Gathers what the platform is told about this device: a hashed identifier, the host name, the
 * system and the time zone. DeviceIdentifierFrom tries its sources in order and passes the value
 * it ends with to DatabaseController::getMd5Hash. The other functions ask the system directly and
 * use a fixed text when it gives no answer.
 */
#include "game/platform_client/device_identity.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/platform_client/database_controller.h"

namespace game {
namespace {

std::string FirstLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return "";
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace

std::string DeviceIdentifierFrom(const DeviceIdentitySources& sources, bool oldBehavior) {
  const bool failed = !sources.telephonyId.has_value();
  std::string value = sources.telephonyId.value_or("");
  // With oldBehavior an empty identifier also falls through to this file; without it only a failed
  // call does, and an empty one goes on to the card's address.
  if ((failed && !oldBehavior) || (value.empty() && oldBehavior)) {
    value = FirstLine(sources.androidIdFile);
  }
  if (value.empty()) {
    std::ifstream in(sources.macAddressFile);
    if (in) {
      value = FirstLine(sources.macAddressFile);
    } else {
      value = "00000000000000000000000000000000";
    }
    std::erase(value, ':');
  }
  return DatabaseController::getMd5Hash(value);
}

std::string DeviceName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "desktop";
  return name;
}

std::string OperatingSystem() {
  utsname info{};
  if (uname(&info) != 0) return "Linux";
  return std::string(info.sysname) + " " + info.release;
}

std::string TimeZoneName() {
  if (const char* tz = std::getenv("TZ"); tz && *tz) return *tz == ':' ? tz + 1 : tz;
  std::error_code error;
  const auto target = std::filesystem::read_symlink("/etc/localtime", error).string();
  const auto at = target.find("zoneinfo/");
  // 9 is the length of "zoneinfo/", so "/usr/share/zoneinfo/Europe/Berlin" gives "Europe/Berlin".
  if (!error && at != std::string::npos) return target.substr(at + 9);
  const std::string named = FirstLine("/etc/timezone");
  return named.empty() ? "UTC" : named;
}

}  // namespace game
