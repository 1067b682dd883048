#pragma once
// HTTP on libcurl's multi interface, driven by the frame: `Poll()` once per frame moves every
// transfer on without waiting and hands each finished answer to its callback, on the caller's
// thread. Nothing here ever blocks a frame on the network. TLS certificates and host names are
// verified; only http and https are spoken; redirects are not followed (a redirect is an answer
// like any other, so request headers never travel to an address the caller did not choose).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  // Sent when not empty, with `contentType`.
  std::string body;
  std::string contentType = "application/json";
  // Seconds for the whole request, connection included.
  double timeLimitSeconds = 10;
};

struct HttpResponse {
  // The HTTP status code; 0 when no status line arrived.
  long status = 0;
  // The transfer failed at network level: refused, reset, cut short, timed out, TLS refused.
  bool networkError = false;
  bool timedOut = false;
  // curl's reason for a network error, empty otherwise.
  std::string error;
  std::string body;
  std::size_t bytesReceived = 0;
  // Seconds from start to end.
  double seconds = 0;
  // Header names in lower case; a repeated header keeps its last value.
  std::map<std::string, std::string> headers;

  std::optional<std::string> Header(std::string_view name) const;
};

using RequestId = std::uint64_t;

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  // Bodies longer than this are cut off and the request fails at network level.
  static constexpr std::size_t kMaxBodyBytes = 1 << 20;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a request; its callback runs inside a later Poll(). An address curl refuses (not
  // http or https, malformed) answers as a network error at the next Poll().
  RequestId Start(HttpRequest request, Callback callback);
  // Drops a request; its callback never runs.
  void Cancel(RequestId id);
  // Moves every transfer on without waiting; runs the callbacks of those that ended. Callbacks
  // may start or cancel requests.
  void Poll();
  std::size_t inFlight() const;

 private:
  struct Transfer;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::net
