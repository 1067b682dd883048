/*
 * Plays the desktop's notification service on the session bus, so tests can see the calls a client
 * really sends. Run() sets up a connection, the object and the bus name on a separate thread, then
 * serves calls from a GLib main loop until the destructor ends it. OnMethodCall() records each
 * Notify and CloseNotification under the mutex and signals the condition variable on which the
 * test's waits sleep. Hold() and Release() let a test keep Notify calls unanswered, to show what
 * the client does meanwhile.
 */
#include "tests/engine/device/notification_server.h"

#include <chrono>

namespace engine::device::testing {
namespace {

// GDBus checks incoming arguments against this description before OnMethodCall() runs. The inputs
// of Notify add up to (susssasa{sv}i), the layout its g_variant_get() unpacks, so the two must
// change together.
constexpr const char* kInterface = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)";

// The condition is tested under the mutex before any sleep, so a count already reached returns at
// once. On timeout the result is the condition's last value.
template <typename Condition>
bool WaitUntil(std::mutex& mutex, std::condition_variable& changed, int seconds,
               Condition condition) {
  std::unique_lock lock(mutex);
  return changed.wait_for(lock, std::chrono::seconds(seconds), condition);
}

}  // namespace

NotificationServer::NotificationServer(std::vector<std::string> capabilities)
    : capabilities_(std::move(capabilities)),
      context_(g_main_context_new()),
      loop_(g_main_loop_new(context_, FALSE)) {
  // The thread starts in the body, when every member is initialized, because Run() uses them
  // straight away. The wait below then makes ready() report a finished setup.
  thread_ = std::thread([this] { Run(); });
  WaitUntil(mutex_, changed_, 20, [this] { return started_; });
}

NotificationServer::~NotificationServer() {
  // Held calls are answered while the connection is still open, so no client is left waiting for a
  // reply.
  Release();
  // Run() owns the context from its push onwards, so the quit is queued and runs inside the loop.
  // A direct quit before g_main_loop_run() had begun would be lost, and the join would never end.
  g_main_context_invoke(
      context_,
      [](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      loop_);
  thread_.join();
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

void NotificationServer::Run() {
  // GDBus dispatches an object's calls in the context that was the thread default when it was
  // registered, so this has to precede the registration.
  g_main_context_push_thread_default(context_);
  GError* error = nullptr;
  // A connection of its own (not the process's shared one, which libnotify uses too), so the
  // name is given up when this server closes it.
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  GDBusConnection* bus =
      address
          ? g_dbus_connection_new_for_address_sync(
                address,
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &error)
          : nullptr;
  g_free(address);
  GDBusNodeInfo* node = nullptr;
  guint registration = 0;
  if (bus) {
    node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    static const GDBusInterfaceVTable vtable = {
        &NotificationServer::OnMethodCall, nullptr, nullptr, {}};
    registration = g_dbus_connection_register_object(
        bus, "/org/freedesktop/Notifications", node->interfaces[0], &vtable, this, nullptr, &error);
  }
  GVariant* owned = nullptr;
  // Each step runs only if the one before it worked, so error keeps the first failure and is read
  // once, below.
  if (registration) {
    // Synchronous, so the name is ours before any test posts.
    owned = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.Notifications", 4u /* do not queue */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  }
  {
    std::lock_guard lock(mutex_);
    if (error) error_ = error->message;
    if (owned) {
      guint reply = 0;
      g_variant_get(owned, "(u)", &reply);
      // RequestName answers 1 when the caller became the owner. If another server holds the name,
      // the no-queue flag brings a different number and no GError, so this case needs a message of
      // its own.
      if (reply != 1) error_ = "org.freedesktop.Notifications is owned by another server";
    }
    // Set after a failed setup too: it means the setup is over, not that it worked, and keeps the
    // constructor from waiting out its 20 seconds.
    started_ = true;
  }
  changed_.notify_all();
  g_clear_error(&error);
  if (owned) g_variant_unref(owned);
  // Entered even when the setup failed; the quit sent by the destructor is what ends it.
  g_main_loop_run(loop_);
  if (registration) g_dbus_connection_unregister_object(bus, registration);
  if (node) g_dbus_node_info_unref(node);
  if (bus) {
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  }
  g_main_context_pop_thread_default(context_);
}

// Overwrites error in every case, with an empty string on success.
bool NotificationServer::ready(std::string* error) const {
  std::lock_guard lock(mutex_);
  *error = error_;
  return started_ && error_.empty();
}

// Runs on the server's thread. Each call gets one reply, either here or, for a held Notify, from
// Release().
void NotificationServer::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                      const gchar* method, GVariant* parameters,
                                      GDBusMethodInvocation* invocation, gpointer self) {
  auto* server = static_cast<NotificationServer*>(self);
  const std::string name = method;
  if (name == "GetCapabilities") {
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("as"));
    // Read without the mutex, as the list does not change after construction.
    for (const std::string& each : server->capabilities_) {
      g_variant_builder_add(&list, "s", each.c_str());
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &list));
  } else if (name == "GetServerInformation") {
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(ssss)", "test", "inkfall", "1", "1.2"));
  } else if (name == "CloseNotification") {
    guint id = 0;
    g_variant_get(parameters, "(u)", &id);
    {
      std::lock_guard lock(server->mutex_);
      // Recorded whether or not the id was ever handed out, and before the reply, so a client that
      // has its answer can rely on the record being there.
      server->closed_.push_back(id);
    }
    server->changed_.notify_all();
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else if (name == "Notify") {
    Notify call;
    const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    GVariantIter* actions = nullptr;
    GVariantIter* hints = nullptr;
    gint32 expire = 0;
    // The &s strings point into parameters and are copied below, whereas the two iterators are new
    // objects that must be freed.
    g_variant_get(parameters, "(&su&s&s&sasa{sv}i)", &app, &call.replacesId, &icon, &summary, &body,
                  &actions, &hints, &expire);
    call.appName = app;
    call.appIcon = icon;
    call.summary = summary;
    call.body = body;
    call.expireTimeout = expire;
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    // The key is borrowed, but every round hands over a new reference to the value, released at
    // the end of the round. Printing without type annotations gives 'Vexo' for a string and 0x01
    // for a byte.
    while (g_variant_iter_next(hints, "{&sv}", &key, &value)) {
      gchar* printed = g_variant_print(value, FALSE);
      call.hints[key] = printed;
      g_free(printed);
      g_variant_unref(value);
    }
    g_variant_iter_free(actions);
    g_variant_iter_free(hints);
    bool hold = false;
    {
      // The id, the record and the hold decision share one lock. Ids therefore rise in the order
      // of notifies_, and Release() either finds this call in held_ or has already cleared
      // holding_; split up, a call could slip between the two and stay unanswered.
      std::lock_guard lock(server->mutex_);
      call.id = server->nextId_++;
      server->notifies_.push_back(call);
      hold = server->holding_;
      if (hold) server->held_.emplace_back(invocation, call.id);
    }
    server->changed_.notify_all();
    if (!hold) g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", call.id));
  } else {
    g_dbus_method_invocation_return_dbus_error(invocation,
                                               "org.freedesktop.DBus.Error.UnknownMethod", method);
  }
}

void NotificationServer::Hold() {
  std::lock_guard lock(mutex_);
  holding_ = true;
}

// Swapping the list out under the lock means each held call is answered exactly once, and the
// replies are sent without the mutex. With nothing held it only clears the flag, so the destructor
// can call it again.
void NotificationServer::Release() {
  std::vector<std::pair<GDBusMethodInvocation*, std::uint32_t>> held;
  {
    std::lock_guard lock(mutex_);
    holding_ = false;
    held.swap(held_);
  }
  for (const auto& [invocation, id] : held) {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
  }
}

std::vector<NotificationServer::Notify> NotificationServer::notifies() const {
  std::lock_guard lock(mutex_);
  return notifies_;
}

std::vector<std::uint32_t> NotificationServer::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

// Tests for at least count, so calls beyond it do not make the wait fail; a test that needs an
// exact number checks the size itself.
bool NotificationServer::WaitForNotifies(std::size_t count, int seconds) const {
  return WaitUntil(mutex_, changed_, seconds, [&] { return notifies_.size() >= count; });
}

bool NotificationServer::WaitForCloses(std::size_t count, int seconds) const {
  return WaitUntil(mutex_, changed_, seconds, [&] { return closed_.size() >= count; });
}

}  // namespace engine::device::testing
