/*
 * Answers HTTP GET requests from a table of pages and redirects, on a thread of its own, and keeps
 * a list of what was asked. Tests fill the table with Page() and Redirect() while the server runs;
 * one catch-all handler records each request and looks up its path. The table and the list share
 * one mutex, since the handler and the test use them from different threads. The constructor
 * returns only when the server is running, so Url() can be used at once.
 */
#include "tests/engine/device/loopback_page_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace engine::device::testing {

bool LoopbackPageServer::Request::Has(const std::string& name) const {
  return headers.count(name) > 0;
}

// Gives "" both for a missing header and for an empty one; Has() tells them apart. Names are
// compared exactly, case included.
std::string LoopbackPageServer::Request::Header(const std::string& name) const {
  auto found = headers.find(name);
  return found == headers.end() ? "" : found->second;
}

LoopbackPageServer::LoopbackPageServer() {
  server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    // The route is copied out under the lock, so a later Page() or Redirect() for the same path
    // cannot change an answer in progress.
    Route route;
    bool known = false;
    {
      std::lock_guard lock(mutex_);
      Request seen{request.path, {}};
      for (const auto& [name, value] : request.headers) seen.headers.emplace(name, value);
      requests_.push_back(seen);
      auto found = routes_.find(request.path);
      known = found != routes_.end();
      if (known) route = found->second;
    }
    // Sleeps after the lock is released, so a slow page holds up neither other requests nor a test
    // reading the records. An unknown path keeps the default delay of 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(route.delayMs));
    if (!known) {
      response.status = 404;
      response.set_content("<html><body>not here</body></html>", "text/html");
    } else if (!route.redirect.empty()) {
      response.set_redirect(route.redirect);
    } else {
      response.status = route.status;
      response.set_content(route.body, "text/html");
    }
  });
  // One request per connection, so stopping never waits for an idle kept-alive one.
  server_.set_keep_alive_max_count(1);
  // Binding before the thread starts fixes the port number while only this thread uses it.
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("no loopback port for the test server");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackPageServer::~LoopbackPageServer() {
  // stop() makes listen_after_bind() return, which lets the join finish.
  server_.stop();
  thread_.join();
}

void LoopbackPageServer::Page(const std::string& path, const std::string& body, int status,
                              int delayMs) {
  std::lock_guard lock(mutex_);
  // A second call for the same path replaces the earlier route, whether that was a page or a
  // redirect.
  routes_[path] = Route{status, body, "", delayMs};
}

void LoopbackPageServer::Redirect(const std::string& path, const std::string& target) {
  std::lock_guard lock(mutex_);
  routes_[path] = Route{302, "", target, 0};
}

std::string LoopbackPageServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<LoopbackPageServer::Request> LoopbackPageServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<LoopbackPageServer::Request> LoopbackPageServer::requestsFor(
    const std::string& path) const {
  std::vector<Request> matching;
  for (const Request& request : requests()) {
    if (request.path == path) matching.push_back(request);
  }
  return matching;
}

int ClosedLoopbackPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  // The port stays 0, so bind() lets the system choose a free one and getsockname() reads back
  // which it was.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

}  // namespace engine::device::testing
