// The headless web view against a real loopback web server: loads, headers, redirects, HTTP and
// network errors, and the hooks that play the page's part.

#include "engine/device/stand_in_web_view.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/device/loopback_page_server.h"
#include "tests/engine/device/pump_until.h"

namespace {

using engine::device::StandInWebView;
using engine::device::StandInWebViewBackend;
using engine::device::WebMessage;
using engine::device::WebView;
using engine::device::WebViewOptions;
using engine::device::testing::ClosedLoopbackPort;
using engine::device::testing::LoopbackPageServer;
using engine::device::testing::PumpUntil;

// Everything a view reported, in order, as "<callback> <text>".
struct Reports {
  std::vector<std::string> lines;
  std::vector<WebMessage> messages;
  // The callbacks capture this object's address, so a Reports must stay in place and outlive any
  // view made from its options.
  WebViewOptions Options() {
    WebViewOptions options;
    options.callbacks.onStarted = [this](const std::string& a) { lines.push_back("started " + a); };
    options.callbacks.onLoaded = [this](const std::string& a) { lines.push_back("loaded " + a); };
    options.callbacks.onError = [this](const std::string& e) { lines.push_back("error " + e); };
    options.callbacks.onHttpError = [this](const std::string& e) { lines.push_back("http " + e); };
    options.callbacks.onMessage = [this](const WebMessage& m) { messages.push_back(m); };
    return options;
  }
  // A load ends with a line starting "loaded " or "error ". An "http " line does not count,
  // because the page still loads after it.
  bool Ended() const {
    for (const std::string& line : lines) {
      if (line.rfind("loaded ", 0) == 0 || line.rfind("error ", 0) == 0) return true;
    }
    return false;
  }
};

class StandInWebViewTest : public ::testing::Test {
 protected:
  // view_ owns the new view, while latest() gives the same one as its concrete type, with the
  // hooks that WebView lacks. Opening again replaces the earlier view.
  StandInWebView& Open() {
    view_ = backend_.CreateView(reports_.Options());
    return *backend_.latest();
  }
  // Clear reports_.lines before a second load. A "loaded " line left from the first makes Ended()
  // true at once, and the wait would return without pumping.
  void LoadToEnd(const std::string& address) {
    view_->Load(address);
    ASSERT_TRUE(PumpUntil(backend_, [&] { return reports_.Ended(); })) << address;
  }

  // Members are destroyed in reverse order: the view goes first, while the reports its callbacks
  // write to, the backend and the server still exist.
  LoopbackPageServer server_;
  StandInWebViewBackend backend_;
  Reports reports_;
  std::unique_ptr<WebView> view_;
};

TEST_F(StandInWebViewTest, LoadsThePageWithItsHeadersAndReportsStartAndEnd) {
  server_.Page("/webview", "<html>sign in</html>");
  StandInWebView& view = Open();
  EXPECT_EQ(view.progress(), 0);
  EXPECT_FALSE(view.visible()) << "a new view is hidden";
  // Headers are added before Load(), and the server's own record shows below that they were sent.
  view.AddHeader("distinct_id", "device-1");
  view.AddHeader("user_access_token", "token-1");
  LoadToEnd(server_.Url("/webview"));

  const std::string address = server_.Url("/webview");
  EXPECT_EQ(reports_.lines, (std::vector<std::string>{"started " + address, "loaded " + address}));
  EXPECT_EQ(view.progress(), 100);
  EXPECT_EQ(view.httpStatus(), 200);
  EXPECT_EQ(view.pageBody(), "<html>sign in</html>");
  EXPECT_EQ(view.address(), address);
  const auto seen = server_.requestsFor("/webview");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Header("distinct_id"), "device-1");
  EXPECT_EQ(seen[0].Header("user_access_token"), "token-1");
}

TEST_F(StandInWebViewTest, HeadersFollowARedirectOnlyWithinTheLoadedOrigin) {
  // A second server has the same host but another port, which makes it a different origin.
  LoopbackPageServer other;
  other.Page("/landing", "elsewhere");
  server_.Page("/home", "home");
  server_.Redirect("/start", "/home");
  server_.Redirect("/away", other.Url("/landing"));
  Open();
  view_->AddHeader("distinct_id", "device-1");

  LoadToEnd(server_.Url("/start"));
  ASSERT_EQ(server_.requestsFor("/home").size(), 1u);
  // /start redirects to /home on the same port, so the header is sent along with the second
  // request too.
  EXPECT_EQ(server_.requestsFor("/home")[0].Header("distinct_id"), "device-1");

  // Drops the first load's lines, so the next wait ends on the redirect to the other server and
  // not on old reports.
  reports_.lines.clear();
  LoadToEnd(server_.Url("/away"));
  // The address is where the redirect ended, not the one that was loaded.
  EXPECT_EQ(view_->address(), other.Url("/landing"));
  ASSERT_EQ(other.requestsFor("/landing").size(), 1u);
  EXPECT_FALSE(other.requestsFor("/landing")[0].Has("distinct_id"))
      << "the identity header left the origin it was meant for";
}

TEST_F(StandInWebViewTest, AnHttpErrorIsReportedAndThePageStillLoads) {
  server_.Page("/gone", "<html>gone</html>", 410);
  Open();
  LoadToEnd(server_.Url("/gone"));
  // The status is reported between start and end: a 410 with a body is still a page, so "loaded"
  // follows "http 410".
  EXPECT_EQ(reports_.lines, (std::vector<std::string>{"started " + server_.Url("/gone"),
                                                      "http 410 " + server_.Url("/gone"),
                                                      "loaded " + server_.Url("/gone")}));
}

TEST_F(StandInWebViewTest, PagesThatCannotLoadReportAnErrorAndNeverLoaded) {
  // The port was free a moment ago and has no listener, so the connection is refused without
  // leaving the machine.
  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/";
  for (const std::string& address : {refused, std::string("file:///etc/passwd")}) {
    // Starts each address with an empty record; otherwise the second pass would see the first
    // one's error and stop waiting.
    reports_ = {};
    Open();
    LoadToEnd(address);
    ASSERT_EQ(reports_.lines.size(), 2u) << address;
    // Only the start of the line is compared, as the reason after the address differs between a
    // refused connection and a file address.
    EXPECT_EQ(reports_.lines[1].rfind("error " + address + ": ", 0), 0u) << reports_.lines[1];
    // A failed load also finishes at 100, so progress alone does not tell success from failure.
    EXPECT_EQ(view_->progress(), 100);
  }
}

TEST_F(StandInWebViewTest, MessagesArriveInPumpWithTheOriginTheyAreSentFrom) {
  server_.Page("/webview", "page");
  StandInWebView& view = Open();
  LoadToEnd(server_.Url("/webview"));
  view.DeliverMessage("close_webview");
  view.DeliverMessageFrom("logout", "http://127.0.0.1:9/other?x=1");
  view.DeliverMessageFrom("logout", "https://platform.example");
  EXPECT_TRUE(reports_.messages.empty()) << "delivered outside Pump";
  // Messages queue up until Pump(), so callbacks run at a known point in the frame. One call
  // delivers all three, in order.
  backend_.Pump();
  ASSERT_EQ(reports_.messages.size(), 3u);
  EXPECT_EQ(reports_.messages[0].text, "close_webview");
  EXPECT_EQ(reports_.messages[0].origin, server_.origin());
  EXPECT_EQ(reports_.messages[1].origin, "http://127.0.0.1:9");
  EXPECT_EQ(reports_.messages[2].origin, "https://platform.example");
}

TEST(StandInWebViewHooks, EndALoadThatTheNetworkNeverWould) {
  // With fetching off, a load stays open until a Simulate call ends it, so the https address is
  // never contacted.
  StandInWebViewBackend backend(/*fetchPages=*/false);
  Reports reports;
  auto view = backend.CreateView(reports.Options());
  StandInWebView& standIn = *backend.latest();
  const std::string address = "https://platform.example/webview";

  view->Load(address);
  // Ten frames without an answer must leave progress at 0 and only the "started" line.
  for (int frame = 0; frame < 10; ++frame) backend.Pump();
  EXPECT_EQ(view->progress(), 0) << "nothing answers, so the load never ends";
  EXPECT_EQ(reports.lines, (std::vector<std::string>{"started " + address}));
  standIn.SimulateLoaded();
  backend.Pump();
  EXPECT_EQ(view->progress(), 100);
  EXPECT_EQ(reports.lines.back(), "loaded " + address);

  reports.lines.clear();
  view->Load(address);
  // One call plays a whole failed response: the HTTP error is reported first, then the page as
  // loaded, as with a real server.
  standIn.SimulateHttpError(503);
  backend.Pump();
  EXPECT_EQ(reports.lines, (std::vector<std::string>{"started " + address, "http 503 " + address,
                                                     "loaded " + address}));

  reports.lines.clear();
  view->Load(address);
  standIn.SimulateError("name not resolved");
  standIn.SimulateLoaded();  // the load has already ended: nothing more
  backend.Pump();
  EXPECT_EQ(reports.lines, (std::vector<std::string>{"started " + address,
                                                     "error " + address + ": name not resolved"}));
}

TEST(StandInWebViewHooks, ACallbackMayDestroyItsOwnView) {
  StandInWebViewBackend backend(false);
  std::unique_ptr<WebView> view;
  int heard = 0;
  WebViewOptions options;
  // Captures view by reference because it is assigned only after the options are built. The reset
  // comes last, since it destroys the view whose callback is running.
  options.callbacks.onMessage = [&](const WebMessage&) {
    ++heard;
    view.reset();
  };
  view = backend.CreateView(options);
  backend.latest()->DeliverMessage("close_webview");
  // Two messages are queued before one Pump(). The first destroys the view, so the second has
  // nobody to go to and must be dropped.
  backend.latest()->DeliverMessage("close_webview");
  backend.Pump();
  EXPECT_EQ(heard, 1) << "a destroyed view delivered another message";
  EXPECT_EQ(backend.latest(), nullptr);
  // Pumping again with no view left must do nothing; createdCount() still counts the destroyed
  // one.
  backend.Pump();
  EXPECT_EQ(backend.createdCount(), 1);
}

TEST_F(StandInWebViewTest, GoesBackThroughThePagesItLoaded) {
  server_.Page("/one", "1");
  server_.Page("/two", "2");
  Open();
  EXPECT_FALSE(view_->CanGoBack());
  view_->GoBack();  // nothing to go back to
  EXPECT_EQ(view_->address(), "");
  LoadToEnd(server_.Url("/one"));
  EXPECT_FALSE(view_->CanGoBack());
  // Removes the "loaded" line of /one, so the next wait really lasts until /two has loaded.
  reports_.lines.clear();
  LoadToEnd(server_.Url("/two"));
  ASSERT_TRUE(view_->CanGoBack());
  reports_.lines.clear();
  // Going back is a load of its own that ends in a later Pump(), so it needs cleared lines and a
  // wait like the others.
  view_->GoBack();
  ASSERT_TRUE(PumpUntil(backend_, [&] { return reports_.Ended(); }));
  EXPECT_EQ(view_->address(), server_.Url("/one"));
  EXPECT_EQ(reports_.lines.back(), "loaded " + server_.Url("/one"));
  // /one was the first page, so after the step back nothing lies before it.
  EXPECT_FALSE(view_->CanGoBack());
}

}  // namespace
