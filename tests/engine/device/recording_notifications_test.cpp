#include "engine/device/recording_notifications.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/device/desktop_devices.h"

namespace {

using engine::device::DeviceNotification;
using engine::device::NotificationChannel;

TEST(RecordingNotifications, ShowsOnlyOnARegisteredChannelAndWithSomethingToSay) {
  engine::device::RecordingNotifications notifications;
  const DeviceNotification reward{
      "ZQKInkfall", "Reward", "You earned 5 gems", "vexoicon", "/art/vexoiconlarge.svg", true,
      "Vexo",       true};
  EXPECT_FALSE(notifications.Post(reward)) << "no channel is registered yet";
  // A channel with all its fields at their defaults is refused, so it cannot open the way for
  // posts.
  EXPECT_FALSE(notifications.RegisterChannel(NotificationChannel{}));
  ASSERT_TRUE(notifications.RegisterChannel(
      {"ZQKInkfall", "VexoNotificationService", "Vexo Notification Service"}));
  EXPECT_TRUE(notifications.Post(reward));
  DeviceNotification empty = reward;
  // Title and text are both cleared while the channel stays valid, so the refusal is due to the
  // missing words alone.
  empty.title.clear();
  empty.text.clear();
  EXPECT_FALSE(notifications.Post(empty));

  // Of three posts only the middle one was accepted, and refused posts leave no record.
  ASSERT_EQ(notifications.posts().size(), 1u);
  EXPECT_EQ(notifications.posts()[0].text, "You earned 5 gems");
  EXPECT_EQ(notifications.posts()[0].group, "Vexo");
  EXPECT_EQ(notifications.shownCount(), 1);
  notifications.CancelAll();
  EXPECT_EQ(notifications.shownCount(), 0);
  EXPECT_EQ(notifications.cancelAllCount(), 1);
}

TEST(RecordingNotifications, RegisteringAChannelAgainReplacesIt) {
  engine::device::RecordingNotifications notifications;
  // Both calls use the id "ZQK" with different names, so one channel must remain, carrying the
  // later name.
  notifications.RegisterChannel({"ZQK", "old", ""});
  notifications.RegisterChannel({"ZQK", "VexoNotificationService", ""});
  ASSERT_EQ(notifications.channels().size(), 1u);
  EXPECT_EQ(notifications.channels()[0].name, "VexoNotificationService");
}

TEST(NotificationsFactory, WithoutASessionBusTheStandInRecords) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Copied because the pointers from getenv() may not outlive the unsetenv() calls.
  const std::string savedBus = bus ? bus : "", savedRuntime = runtime ? runtime : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // GLib can also find a session bus through a socket in this directory, so clearing the address
  // alone would not hide it.
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_FALSE(engine::device::CreateNotifications("Inkfall")->real());
  EXPECT_FALSE(
      engine::device::CreateNotifications("Inkfall", engine::device::DeviceBackend::Real)->real());
  // Restored only if it was set before: an empty variable is not the same as an unset one, and
  // later tests in this process read it.
  if (bus) setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
  if (runtime) setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
}

}  // namespace
