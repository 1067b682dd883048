// The HTTP client against a loopback server: answers, headers both ways, bodies, time limits,
// failures, and that Poll never waits.

#include "engine/net/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

namespace {

using engine::net::HttpClient;
using engine::net::HttpRequest;
using engine::net::HttpResponse;

// Serves fixed routes from its own thread. The constructor returns once the server is running, so
// a test can send requests straight away.
class LoopbackServer {
 public:
  LoopbackServer() {
    server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      // Sent in lower case on purpose; the test asks for it as Server_Status.
      res.set_header("server_status", "1");
      res.set_content("hi " + req.get_header_value("X-Name"), "text/plain");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 201;
      // Puts the received content type ahead of the body, so the test can see a header it did not
      // set.
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Longer than the 0.2 s limit the time-out test sets.
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      res.set_content("late", "text/plain");
    });
    server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      // Announces 100 bytes, sends 10 and returns false, which makes the server drop the
      // connection in the middle of the body.
      res.set_content_provider(100, "text/plain",
                               [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                 sink.write("0123456789", 10);
                                 return false;
                               });
    });
    server.Get("/redirect",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    // Binding comes before the thread starts, so the port is known by the time Url is used.
    port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    // Ends the listening loop; without it the join would not return.
    server.stop();
    thread.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }

  httplib::Server server;
  int port = 0;
  std::thread thread;
};

// Polls until every request has answered; counts the polls.
int PollUntilDone(HttpClient& client) {
  int polls = 0;
  // A stuck request ends the loop after 10 s, and the caller's assertions then fail instead of the
  // run hanging.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (client.inFlight() > 0 && std::chrono::steady_clock::now() < until) {
    client.Poll();
    ++polls;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return polls;
}

TEST(HttpClient, AnswersCarryStatusHeadersAndBodyAndRequestsCarryTheirs) {
  // Declared before the client in each test, so it is still serving when the client is destroyed.
  LoopbackServer server;
  HttpClient client;
  // Sized up front, so each callback can fill its own slot in whatever order the answers come.
  std::vector<HttpResponse> answers(3);
  HttpRequest hello;
  hello.url = server.Url("/hello");
  hello.headers = {{"X-Name", "Ann"}};
  client.Start(hello, [&](const HttpResponse& r) { answers[0] = r; });
  HttpRequest echo;
  echo.method = "POST";
  echo.url = server.Url("/echo");
  // No content type is given; the echoed answer shows application/json was sent.
  echo.body = R"({"a":1})";
  client.Start(echo, [&](const HttpResponse& r) { answers[1] = r; });
  HttpRequest redirect;
  redirect.url = server.Url("/redirect");
  client.Start(redirect, [&](const HttpResponse& r) { answers[2] = r; });
  // Checked before the first poll: a request counts as in flight from Start.
  EXPECT_EQ(client.inFlight(), 3u);
  PollUntilDone(client);
  EXPECT_EQ(answers[0].status, 200);
  EXPECT_EQ(answers[0].body, "hi Ann");
  EXPECT_EQ(answers[0].Header("Server_Status"), "1") << "names match in any case";
  EXPECT_FALSE(answers[0].networkError);
  // "hi Ann" is 6 bytes.
  EXPECT_EQ(answers[0].bytesReceived, 6u);
  EXPECT_EQ(answers[1].status, 201);
  EXPECT_EQ(answers[1].body, R"(application/json|{"a":1})");
  EXPECT_EQ(answers[2].status, 302) << "redirects are answers, not followed";
}

TEST(HttpClient, TimeLimitsCutsAndRefusalsAreNetworkErrorsAndPollNeverWaits) {
  LoopbackServer server;
  HttpClient client;
  HttpResponse slow;
  HttpRequest request;
  request.url = server.Url("/slow");
  request.timeLimitSeconds = 0.2;
  client.Start(request, [&](const HttpResponse& r) { slow = r; });
  const auto started = std::chrono::steady_clock::now();
  client.Poll();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100))
      << "one poll with the answer outstanding returns at once";
  // With a 1 ms pause per poll and a 0.2 s limit, up to about 200 polls fit, so 10 leaves room for
  // a loaded machine.
  EXPECT_GT(PollUntilDone(client), 10) << "many polls ran while the server slept";
  EXPECT_TRUE(slow.networkError);
  EXPECT_TRUE(slow.timedOut);

  HttpResponse cut;
  request.url = server.Url("/cut");
  // Raised again so that the next failures come from their own cause and not from the clock. The
  // same request object is edited between the starts, so the test also relies on Start not reading
  // it later.
  request.timeLimitSeconds = 5;
  client.Start(request, [&](const HttpResponse& r) { cut = r; });
  HttpResponse refused;
  request.url = "http://127.0.0.1:1/nothing";
  client.Start(request, [&](const HttpResponse& r) { refused = r; });
  HttpResponse notHttp;
  request.url = "file:///etc/passwd";
  client.Start(request, [&](const HttpResponse& r) { notHttp = r; });
  PollUntilDone(client);
  EXPECT_TRUE(cut.networkError);
  // The status line and 10 of the 100 bytes did arrive. They are kept, and networkError alone
  // tells that the answer is incomplete.
  EXPECT_EQ(cut.status, 200);
  EXPECT_EQ(cut.bytesReceived, 10u);
  EXPECT_TRUE(refused.networkError);
  // No status means no answer was received.
  EXPECT_EQ(refused.status, 0);
  EXPECT_TRUE(notHttp.networkError) << "only http and https";
  EXPECT_TRUE(notHttp.body.empty());
}

TEST(HttpClient, ACancelledRequestNeverAnswersAndCallbacksMayStartMore) {
  LoopbackServer server;
  HttpClient client;
  int answers = 0;
  HttpRequest request;
  request.url = server.Url("/slow");
  const auto id = client.Start(request, [&](const HttpResponse&) { ++answers; });
  // Cancelled before any poll, so a callback for this request would show up as a third answer.
  client.Cancel(id);
  request.url = server.Url("/hello");
  client.Start(request, [&](const HttpResponse&) {
    ++answers;
    // Started from inside a callback. PollUntilDone goes on as long as inFlight is above zero, so
    // it covers this request too.
    client.Start(request, [&](const HttpResponse&) { ++answers; });
  });
  PollUntilDone(client);
  // One answer from the first /hello and one from the request its callback started.
  EXPECT_EQ(answers, 2);
}

}  // namespace
