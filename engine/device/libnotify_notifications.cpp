/*
 * Shows notifications through libnotify on a worker thread that runs its own GLib main loop. Calls
 * on the main thread check a notification against the registered channels, copy what they need
 * into a job and queue it; the worker runs the jobs in order and owns the libnotify objects.
 * Destruction queues the quit as the last job, joins the worker and then clears the process-wide
 * flag set by StartLibnotifyNotifications, so a new backend can start only after the old one has
 * finished.
 */
#include "engine/device/libnotify_notifications.h"

#include <libnotify/notify.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/device/notification_channels.h"
#include "engine/log/log.h"

namespace engine::device {
namespace {

// Shown notifications kept for CancelAll; older ones stay on the desktop but can no longer be
// withdrawn.
constexpr std::size_t kMaximumKept = 64;

std::atomic<bool> backendAlive{false};

// An empty variable counts as unset. The error_code overload makes a failed lookup read as no
// socket instead of throwing.
bool SessionBusConfigured() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ignored;
  return runtime && *runtime &&
         std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}

// Bypassing do-not-disturb outranks importance: a Low channel with the flag set is still critical.
NotifyUrgency UrgencyOf(const NotificationChannel& channel) {
  if (channel.bypassDoNotDisturb) return NOTIFY_URGENCY_CRITICAL;
  return channel.importance == NotificationImportance::Low ? NOTIFY_URGENCY_LOW
                                                           : NOTIFY_URGENCY_NORMAL;
}

class LibnotifyNotifications final : public Notifications {
 public:
  explicit LibnotifyNotifications(const std::string& applicationName)
      : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
    // Started in the body because shown_ and the markup flags are declared after worker_, and the
    // worker uses them. The name is copied, as the caller's string may be gone before the thread
    // reads it.
    worker_ = std::thread([this, applicationName] { RunWorker(applicationName); });
  }

  ~LibnotifyNotifications() override {
    // Queued after every earlier request, so those are still delivered.
    OnWorker([this] { g_main_loop_quit(loop_); });
    worker_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
    backendAlive = false;
  }

  bool RegisterChannel(const NotificationChannel& channel) override {
    return channels_.Register(channel);
  }

  bool Post(const DeviceNotification& notification) override {
    const NotificationChannel* channel = channels_.Admit(notification);
    if (!channel) return false;
    // The job holds copies: the channel pointer leads into a vector that a later RegisterChannel
    // may reallocate, so the urgency is worked out here on the main thread. True means queued, not
    // delivered.
    OnWorker([this, notification, urgency = UrgencyOf(*channel)] { Show(notification, urgency); });
    return true;
  }

  void CancelAll() override {
    OnWorker([this] {
      for (NotifyNotification* shown : shown_) {
        GError* error = nullptr;
        if (!notify_notification_close(shown, &error)) {
          log::Warn("notification not withdrawn: {}", error ? error->message : "unknown error");
          g_clear_error(&error);
        }
        // Released whether or not the close succeeded, so a notification that could not be
        // withdrawn is not tried again.
        g_object_unref(shown);
      }
      shown_.clear();
    });
  }

  bool real() const override { return true; }

 private:
  // Runs `job` on the worker thread, after every job queued before it.
  void OnWorker(std::function<void()> job) {
    // The context belongs to the worker, so the job is attached to it as a source instead of being
    // run at once; equal priority keeps the order. G_SOURCE_REMOVE makes it run once, and the
    // destroy callback frees the heap copy.
    g_main_context_invoke_full(
        context_, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(job)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
  }

  void RunWorker(const std::string& applicationName) {
    // libnotify's bus proxy delivers its signals to the context current when it is made: this
    // one, so nothing of libnotify ever runs on the game's thread.
    g_main_context_push_thread_default(context_);
    notify_init(applicationName.c_str());
    g_main_loop_run(loop_);
    for (NotifyNotification* shown : shown_) g_object_unref(shown);
    shown_.clear();
    notify_uninit();
    g_main_context_pop_thread_default(context_);
  }

  // Servers that read the body as markup get it escaped, so it shows as the text it is.
  bool ServerReadsMarkup() {
    if (!markupKnown_) {
      GList* capabilities = notify_get_server_caps();
      for (GList* each = capabilities; each; each = each->next) {
        if (g_strcmp0(static_cast<const char*>(each->data), "body-markup") == 0) markup_ = true;
      }
      g_list_free_full(capabilities, g_free);
      // A null list leaves this false, so the next notification asks again; otherwise one query
      // serves the backend's lifetime.
      markupKnown_ = capabilities != nullptr;
    }
    return markup_;
  }

  void Show(const DeviceNotification& notification, NotifyUrgency urgency) {
    gchar* body = ServerReadsMarkup() ? g_markup_escape_text(notification.text.c_str(), -1)
                                      : g_strdup(notification.text.c_str());
    NotifyNotification* shown = notify_notification_new(
        notification.title.c_str(), body,
        notification.smallIcon.empty() ? nullptr : notification.smallIcon.c_str());
    g_free(body);
    notify_notification_set_urgency(shown, urgency);
    notify_notification_set_timeout(shown, NOTIFY_EXPIRES_DEFAULT);
    if (!notification.largeIcon.empty()) {
      notify_notification_set_hint_string(shown, "image-path", notification.largeIcon.c_str());
    }
    notify_notification_set_hint_string(shown, "x-inkfall-channel", notification.channelId.c_str());
    if (!notification.group.empty()) {
      notify_notification_set_hint_string(shown, "x-inkfall-group", notification.group.c_str());
      notify_notification_set_hint(shown, "x-inkfall-group-summary",
                                   g_variant_new_boolean(notification.groupSummary));
    }
    GError* error = nullptr;
    if (!notify_notification_show(shown, &error)) {
      log::Warn("notification not shown: {}", error ? error->message : "unknown error");
      g_clear_error(&error);
      g_object_unref(shown);
      return;
    }
    // Only notifications that were shown are kept, and shown_ takes over the reference from
    // notify_notification_new. The 65th pushes out the oldest.
    shown_.push_back(shown);
    if (shown_.size() > kMaximumKept) {
      g_object_unref(shown_.front());
      shown_.pop_front();
    }
  }

  NotificationChannels channels_;  // main thread only
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread worker_;
  // Worker thread only.
  std::deque<NotifyNotification*> shown_;
  bool markupKnown_ = false;
  bool markup_ = false;
};

}  // namespace

std::unique_ptr<Notifications> StartLibnotifyNotifications(const std::string& applicationName,
                                                           std::string* why) {
  if (!SessionBusConfigured()) {
    *why = "no session bus ($DBUS_SESSION_BUS_ADDRESS is unset)";
    return nullptr;
  }
  // Tested after the bus, because only a backend's destructor clears the flag: setting it before a
  // failed bus check would block every later start.
  if (backendAlive.exchange(true)) {
    *why = "another libnotify backend is alive in this process";
    return nullptr;
  }
  return std::make_unique<LibnotifyNotifications>(applicationName);
}

}  // namespace engine::device
