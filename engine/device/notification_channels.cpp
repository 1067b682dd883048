/*
 * Keeps the known channels in a vector searched by id, and decides through Admit whether a
 * notification may be shown. Refusals are logged here, so callers only pass the result on.
 */
#include "engine/device/notification_channels.h"

#include <algorithm>

#include "engine/log/log.h"

namespace engine::device {

bool NotificationChannels::Register(const NotificationChannel& channel) {
  if (channel.id.empty()) {
    log::Warn("notification channel not registered: its id is empty");
    return false;
  }
  auto known = std::find_if(channels_.begin(), channels_.end(),
                            [&](const NotificationChannel& c) { return c.id == channel.id; });
  // Replacing in place keeps the channel's position and leaves one entry for each id.
  if (known != channels_.end()) {
    *known = channel;
  } else {
    channels_.push_back(channel);
  }
  return true;
}

// The pointer leads into channels_, so it holds only until the next Register, which may move or
// overwrite the entry.
const NotificationChannel* NotificationChannels::Find(const std::string& id) const {
  auto known = std::find_if(channels_.begin(), channels_.end(),
                            [&](const NotificationChannel& c) { return c.id == id; });
  return known == channels_.end() ? nullptr : &*known;
}

const NotificationChannel* NotificationChannels::Admit(
    const DeviceNotification& notification) const {
  const NotificationChannel* channel = Find(notification.channelId);
  if (!channel) {
    log::Warn("notification not shown: channel \"{}\" is not registered", notification.channelId);
    return nullptr;
  }
  if (notification.title.empty() && notification.text.empty()) {
    log::Warn("notification not shown: it has neither title nor text");
    return nullptr;
  }
  return channel;
}

}  // namespace engine::device
