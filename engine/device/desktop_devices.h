#pragma once
// The device facilities on the desktop's own services: the WebKitGTK web view and libnotify.
// They live in a library of their own (engine_device_desktop) so that programs which only use the
// stand-ins never load WebKitGTK and GTK, some 200 shared libraries.

#include <memory>
#include <string>

#include "engine/device/device_backend.h"
#include "engine/device/notifications.h"
#include "engine/device/web_view.h"

namespace engine::device {

// Automatic: WebKitGTK when a display exists and GTK starts, else the stand-in (with a log line
// naming why). Call on the main thread; the real backend starts GTK in this process.
std::unique_ptr<WebViewBackend> CreateWebViewBackend(
    DeviceBackend choice = DeviceBackend::Automatic);

// Automatic: libnotify when a session bus is configured ($DBUS_SESSION_BUS_ADDRESS, or the
// user's bus socket), else the stand-in. `applicationName` is the sender's name on the desktop.
std::unique_ptr<Notifications> CreateNotifications(const std::string& applicationName,
                                                   DeviceBackend choice = DeviceBackend::Automatic);

}  // namespace engine::device
