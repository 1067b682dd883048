#pragma once
// A tiny desktop notification server for the tests: it owns org.freedesktop.Notifications on
// the session bus (ctest gives the test a bus of its own through dbus-run-session) from a
// thread of its own, and records each call it is sent.

#include <gio/gio.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine::device::testing {

class NotificationServer {
 public:
  struct Notify {
    std::string appName;
    std::uint32_t replacesId = 0;
    std::string appIcon;
    std::string summary;
    std::string body;
    std::map<std::string, std::string> hints;  // values as g_variant_print writes them
    int expireTimeout = 0;
    std::uint32_t id = 0;  // the id the server answered with
  };

  // `capabilities` is what GetCapabilities answers (e.g. "body", "body-markup").
  explicit NotificationServer(std::vector<std::string> capabilities);
  ~NotificationServer();
  // False (with `error`) when the name could not be owned on the session bus.
  bool ready(std::string* error) const;

  // While held, Notify calls are recorded but not answered until Release().
  void Hold();
  void Release();

  std::vector<Notify> notifies() const;
  std::vector<std::uint32_t> closed() const;
  // Waits (for at most `seconds` of wall time) until `count` Notify calls were recorded.
  bool WaitForNotifies(std::size_t count, int seconds = 20) const;
  bool WaitForCloses(std::size_t count, int seconds = 20) const;

 private:
  static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                           const gchar* method, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer self);
  void Run();

  std::vector<std::string> capabilities_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool started_ = false;
  std::string error_;
  bool holding_ = false;
  std::vector<std::pair<GDBusMethodInvocation*, std::uint32_t>> held_;  // with their ids
  std::vector<Notify> notifies_;
  std::vector<std::uint32_t> closed_;
  std::uint32_t nextId_ = 1;
};

}  // namespace engine::device::testing
