#pragma once
// Whether the network is reachable, as the platform client asks it.

#include <optional>

namespace game::InternetHandler {

// True when the platform's endpoint is on this machine (the emulator) or any network interface
// other than loopback is up with an address.
bool IsInternetAvailable();
// Tests decide reachability themselves; nullopt returns to the real check.
void SetAvailabilityForTests(std::optional<bool> available);

}  // namespace game::InternetHandler
