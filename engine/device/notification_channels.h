#pragma once
// The channels a notifications backend knows, and the checks every backend makes before
// showing a notification.

#include <string>
#include <vector>

#include "engine/device/notifications.h"

namespace engine::device {

class NotificationChannels {
 public:
  // Adds the channel or replaces the one with its id; false (with a log line) for an empty id.
  bool Register(const NotificationChannel& channel);
  // Null when no channel has that id.
  const NotificationChannel* Find(const std::string& id) const;
  // The notification's channel, or null (with a log line naming why) when it may not be shown.
  const NotificationChannel* Admit(const DeviceNotification& notification) const;
  const std::vector<NotificationChannel>& all() const { return channels_; }

 private:
  std::vector<NotificationChannel> channels_;
};

}  // namespace engine::device
