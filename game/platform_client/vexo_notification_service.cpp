/*
 * Registers one notification channel and posts every message on it. OnStart builds the channel id
 * and calls CreateChannel, which keeps the outcome in isInitChannel; Set runs the same path itself
 * when the channel is not registered yet, then fills in a notification and hands it to the device.
 * The id must be complete before registration, because the channel and each later post have to
 * carry the same one.
 */
#include "game/platform_client/vexo_notification_service.h"

#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/store/date_time.h"
#include "game/platform_client/platform_devices.h"
#include "game/platform_client/platform_log.h"

namespace game {
namespace {

// Icons are files of the project's own art, handed to the desktop by absolute path.
std::string IconPath(engine::World& world, std::string_view name) {
  std::error_code error;
  const auto path = std::filesystem::absolute(
      world.resources().root() / "art" / "platform" / (std::string(name) + ".svg"), error);
  // A path that can't be resolved or a file that isn't there gives an empty string, so the
  // notification is still posted.
  return error || !std::filesystem::exists(path) ? "" : path.string();
}

}  // namespace

void VexoNotificationService::OnStart() {
  std::string product = kProductName;
  std::replace(product.begin(), product.end(), ' ', '_');
  // The id is assigned whole, not appended to, so running OnStart again after an early Set yields
  // the same "ZQKInkfall".
  channelId = "ZQK" + product;
  CreateChannel();
}

void VexoNotificationService::CreateChannel() {
  if (isInitChannel) return;
  engine::device::NotificationChannel channel;
  channel.id = channelId;
  channel.name = "VexoNotificationService";
  channel.description = "Vexo Notification Service";
  channel.importance = engine::device::NotificationImportance::High;
  channel.bypassDoNotDisturb = true;
  channel.showBadge = true;
  channel.lights = false;
  channel.vibration = true;
  channel.publicOnLockScreen = true;
  // A false result leaves the flag clear, so the next Set tries to register again.
  isInitChannel = PlatformNotifications().RegisterChannel(channel);
}

void VexoNotificationService::Set(const std::string& title, const std::string& message) {
  // A poll may answer before the service's first frame.
  if (!isInitChannel) OnStart();
  engine::device::DeviceNotification notification;
  notification.channelId = channelId;
  notification.title = title;
  notification.text = message;
  notification.smallIcon = IconPath(world(), "vexoicon");
  notification.largeIcon = IconPath(world(), "vexoiconlarge");
  notification.bigTextStyle = true;
  notification.group = "Vexo";
  notification.groupSummary = true;
  PlatformNotifications().Post(notification);
  DeviceLog("SET NOTIFIACTION :" + title + " \n" + message + "\n" +
            engine::store::FormatDateTime(std::chrono::system_clock::now()));
}

void VexoNotificationService::Cancel(int) {
  PlatformNotifications().CancelAll();
}

}  // namespace game
