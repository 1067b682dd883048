#pragma once
// The device facilities the platform client uses: the web view backend and device
// notifications. The program sets them before the boot scene (a window run gets the real ones
// where the desktop offers them, a headless run the stand-ins); unset, stand-ins are made on
// first use. They outlive every world that uses them.

#include <functional>
#include <memory>
#include <optional>

#include "engine/device/notifications.h"
#include "engine/device/web_view.h"

namespace game {

engine::device::WebViewBackend& PlatformWebViews();
engine::device::Notifications& PlatformNotifications();
void SetPlatformDevices(std::unique_ptr<engine::device::WebViewBackend> webViews,
                        std::unique_ptr<engine::device::Notifications> notifications);
// Where the game's frame lies on the desktop, for the real web view (unset: the view's own).
void SetGameFramePlacement(std::function<engine::device::GameFramePlacement()> placement);
std::optional<engine::device::GameFramePlacement> GameFramePlacement();

}  // namespace game
