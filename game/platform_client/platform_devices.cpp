#include "game/platform_client/platform_devices.h"

#include "engine/device/recording_notifications.h"
#include "engine/device/stand_in_web_view.h"

namespace game {
namespace {

struct Devices {
  std::unique_ptr<engine::device::WebViewBackend> webViews;
  std::unique_ptr<engine::device::Notifications> notifications;
  std::function<engine::device::GameFramePlacement()> placement;
};

Devices& CurrentDevices() {
  static Devices devices;
  return devices;
}

}  // namespace

engine::device::WebViewBackend& PlatformWebViews() {
  auto& devices = CurrentDevices();
  if (!devices.webViews) {
    devices.webViews = std::make_unique<engine::device::StandInWebViewBackend>();
  }
  return *devices.webViews;
}

engine::device::Notifications& PlatformNotifications() {
  auto& devices = CurrentDevices();
  if (!devices.notifications) {
    devices.notifications = std::make_unique<engine::device::RecordingNotifications>();
  }
  return *devices.notifications;
}

void SetPlatformDevices(std::unique_ptr<engine::device::WebViewBackend> webViews,
                        std::unique_ptr<engine::device::Notifications> notifications) {
  CurrentDevices().webViews = std::move(webViews);
  CurrentDevices().notifications = std::move(notifications);
}

void SetGameFramePlacement(std::function<engine::device::GameFramePlacement()> placement) {
  CurrentDevices().placement = std::move(placement);
}

std::optional<engine::device::GameFramePlacement> GameFramePlacement() {
  if (!CurrentDevices().placement) return std::nullopt;
  return CurrentDevices().placement();
}

}  // namespace game
