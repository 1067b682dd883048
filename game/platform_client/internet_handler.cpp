/*
 * Decides reachability from three sources in order: a value set by tests, the host in the
 * manager's base URL, then the machine's network interfaces. The first two can return early, so
 * the interfaces are listed only when neither settles it.
 */
#include "game/platform_client/internet_handler.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "engine/net/url.h"
#include "game/platform_client/vexo_manager.h"

namespace game::InternetHandler {
namespace {

std::optional<bool>& Override() {
  static std::optional<bool> value;
  return value;
}

bool AnyInterfaceUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (const ifaddrs* entry = list; entry && !up; entry = entry->ifa_next) {
    // An entry may carry no address, hence the null test; the first match ends the loop.
    up = entry->ifa_addr && (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING) &&
         !(entry->ifa_flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up;
}

}  // namespace

bool IsInternetAvailable() {
  if (Override()) return *Override();
  if (const VexoManager* manager = VexoManager::Instance) {
    const auto url = engine::net::ParseHttpUrl(manager->baseURL());
    if (url && engine::net::IsLoopbackHost(url->host)) return true;
  }
  return AnyInterfaceUp();
}

void SetAvailabilityForTests(std::optional<bool> available) {
  Override() = available;
}

}  // namespace game::InternetHandler
