#pragma once
// What identification tells the platform about this device. On the desktop there is no
// telephony identifier; the machine's own identifier (/etc/machine-id) stands where a phone
// has its Android ID, then the wireless card's address, then 32 zeros; the platform receives
// only the MD5 digest of it.

#include <optional>
#include <string>

namespace game {

struct DeviceIdentitySources {
  // The telephony device identifier; nullopt when the call fails (always, on the desktop).
  std::optional<std::string> telephonyId;
  std::string androidIdFile = "/etc/machine-id";
  std::string macAddressFile = "/sys/class/net/wlan0/address";
};

// The device identifier from these sources (the order of the platform's rule), MD5-hashed.
std::string DeviceIdentifierFrom(const DeviceIdentitySources& sources, bool oldBehavior);

std::string DeviceName();
// Operating system name and version ("Linux 6.1.0-13-amd64").
std::string OperatingSystem();
// The local time zone's name ("Europe/Berlin"), "UTC" when none is set.
std::string TimeZoneName();

}  // namespace game
