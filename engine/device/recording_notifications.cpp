/*
 * Records admitted notifications instead of showing them; CancelAll zeroes the shown count but
 * leaves posts_ intact, so the history outlives a withdrawal.
 */
#include "engine/device/recording_notifications.h"

namespace engine::device {

bool RecordingNotifications::RegisterChannel(const NotificationChannel& channel) {
  return channels_.Register(channel);
}

bool RecordingNotifications::Post(const DeviceNotification& notification) {
  if (!channels_.Admit(notification)) return false;
  posts_.push_back(notification);
  ++shown_;
  return true;
}

void RecordingNotifications::CancelAll() {
  shown_ = 0;
  ++cancelAlls_;
}

}  // namespace engine::device
