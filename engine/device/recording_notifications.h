#pragma once
// The notification stand-in: keeps every channel and every notification it was asked to show.

#include <string>
#include <vector>

#include "engine/device/notification_channels.h"
#include "engine/device/notifications.h"

namespace engine::device {

class RecordingNotifications : public Notifications {
 public:
  bool RegisterChannel(const NotificationChannel& channel) override;
  bool Post(const DeviceNotification& notification) override;
  void CancelAll() override;
  bool real() const override { return false; }

  const std::vector<NotificationChannel>& channels() const { return channels_.all(); }
  // Every notification accepted, oldest first (refused ones are not kept).
  const std::vector<DeviceNotification>& posts() const { return posts_; }
  // How many accepted notifications are still shown (CancelAll withdraws them).
  int shownCount() const { return shown_; }
  int cancelAllCount() const { return cancelAlls_; }

 private:
  NotificationChannels channels_;
  std::vector<DeviceNotification> posts_;
  int shown_ = 0;
  int cancelAlls_ = 0;
};

}  // namespace engine::device
