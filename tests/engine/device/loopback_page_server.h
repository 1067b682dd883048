#pragma once
// A web server on a free loopback port for the web view tests: pages, redirects and a record
// of every request (path and headers) it was sent.

#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::device::testing {

class LoopbackPageServer {
 public:
  struct Request {
    std::string path;
    std::multimap<std::string, std::string> headers;  // names as sent
    bool Has(const std::string& name) const;
    std::string Header(const std::string& name) const;
  };

  LoopbackPageServer();
  ~LoopbackPageServer();

  // Serves `body` (text/html) at `path` with `status`, answering after `delayMs`.
  void Page(const std::string& path, const std::string& body, int status = 200, int delayMs = 0);
  // Answers `path` with a 302 to `target`.
  void Redirect(const std::string& path, const std::string& target);

  // "http://127.0.0.1:<port>" + path
  std::string Url(const std::string& path) const;
  std::string origin() const { return Url(""); }
  std::vector<Request> requests() const;
  // The requests for `path`, oldest first.
  std::vector<Request> requestsFor(const std::string& path) const;

 private:
  struct Route {
    int status = 200;
    std::string body;
    std::string redirect;
    int delayMs = 0;
  };
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::vector<Request> requests_;
};

// A loopback port nobody listens on (bound once, then closed).
int ClosedLoopbackPort();

}  // namespace engine::device::testing
