#pragma once
// Device notifications through libnotify (see notifications.h for the mapping and threading).

#include <memory>
#include <string>

#include "engine/device/notifications.h"

namespace engine::device {

// Null with `why` set when no session bus is configured or another libnotify backend is alive
// (libnotify keeps process-wide state, so one at a time).
std::unique_ptr<Notifications> StartLibnotifyNotifications(const std::string& applicationName,
                                                           std::string* why);

}  // namespace engine::device
