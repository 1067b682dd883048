#pragma once
// Device notifications: channels registered once, then notifications shown at once.
//
// The real backend posts through libnotify to the desktop's notification server
// (org.freedesktop.Notifications on the session bus). D-Bus calls can wait on the server, so
// libnotify runs on a worker thread of its own (with its own GLib main context): Post() and the
// others only queue and return at once, and the frame loop never waits. Destroying it
// delivers what is queued first (each D-Bus call gives up after 25 s). The stand-in
// (recording_notifications.h) records what would have been shown.
//
// How channel and notification properties map onto the desktop (which has no channels):
//   application name   -> app_name of every notification
//   title, text        -> summary, body (the body is shown whole: big-text style is the default;
//                         escaped for servers that read markup, so it shows as written)
//   smallIcon          -> app_icon (an icon name or an absolute file path)
//   largeIcon          -> the "image-path" hint
//   channel importance -> urgency (Low: low, Default and High: normal; bypassing do-not-disturb:
//                         critical)
//   channel id, group  -> the "x-inkfall-channel" and "x-inkfall-group" hints; the group
//                         summary flag -> "x-inkfall-group-summary"
//   vibration, lights, badge, lock-screen visibility: no desktop counterpart (kept on the
//   channel, not sent)

#include <memory>
#include <string>

namespace engine::device {

enum class NotificationImportance { Low, Default, High };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
  bool bypassDoNotDisturb = false;
  bool showBadge = true;
  bool lights = false;
  bool vibration = false;
  bool publicOnLockScreen = false;
};

struct DeviceNotification {
  std::string channelId;  // a registered channel
  std::string title;
  std::string text;
  std::string smallIcon;  // icon name or absolute file path; "" for none
  std::string largeIcon;  // absolute file path; "" for none
  bool bigTextStyle = false;
  std::string group;  // "" for none
  bool groupSummary = false;
};

class Notifications {
 public:
  virtual ~Notifications() = default;
  // Registers (or updates) a channel. False, with a log line, for an empty id.
  virtual bool RegisterChannel(const NotificationChannel& channel) = 0;
  // Shows the notification now. False, with a log line, when its channel is not registered or
  // both title and text are empty; the real backend's delivery failures are logged.
  virtual bool Post(const DeviceNotification& notification) = 0;
  // Withdraws every notification this process has shown.
  virtual void CancelAll() = 0;
  // True for libnotify, false for the stand-in.
  virtual bool real() const = 0;
};

}  // namespace engine::device
