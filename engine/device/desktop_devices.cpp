#include "engine/device/desktop_devices.h"

#include <memory>
#include <string>

#include "engine/device/libnotify_notifications.h"
#include "engine/device/recording_notifications.h"
#include "engine/device/stand_in_web_view.h"
#include "engine/device/webkit_web_view.h"
#include "engine/log/log.h"

namespace engine::device {

std::unique_ptr<WebViewBackend> CreateWebViewBackend(DeviceBackend choice) {
  if (choice != DeviceBackend::StandIn) {
    std::string why;
    if (auto real = StartWebKitWebViewBackend(&why)) return real;
    // The choice changes only the log level here: a warning under Real, information under
    // Automatic.
    if (choice == DeviceBackend::Real) {
      log::Warn("web view: WebKitGTK cannot start ({}); pages load in the stand-in", why);
    } else {
      log::Info("web view: stand-in ({})", why);
    }
  }
  return std::make_unique<StandInWebViewBackend>();
}

std::unique_ptr<Notifications> CreateNotifications(const std::string& applicationName,
                                                   DeviceBackend choice) {
  if (choice != DeviceBackend::StandIn) {
    std::string why;
    if (auto real = StartLibnotifyNotifications(applicationName, &why)) return real;
    if (choice == DeviceBackend::Real) {
      log::Warn("notifications: libnotify cannot start ({}); they are only recorded", why);
    } else {
      log::Info("notifications: stand-in ({})", why);
    }
  }
  return std::make_unique<RecordingNotifications>();
}

}  // namespace engine::device
