#include <memory>
#include <string>

#include "engine/device/stand_in_web_view.h"
#include "engine/device/web_view.h"
#include "engine/device/webkit_web_view.h"
#include "engine/log/log.h"

namespace engine::device {

std::unique_ptr<WebViewBackend> CreateWebViewBackend(DeviceBackend choice) {
  if (choice != DeviceBackend::StandIn) {
    std::string why;
    if (auto real = StartWebKitWebViewBackend(&why)) return real;
    if (choice == DeviceBackend::Real) {
      log::Warn("web view: WebKitGTK cannot start ({}); pages load in the stand-in", why);
    } else {
      log::Info("web view: stand-in ({})", why);
    }
  }
  return std::make_unique<StandInWebViewBackend>();
}

}  // namespace engine::device
