// The real WebKitGTK view in a virtual X server (ctest runs this executable under xvfb-run and
// dbus-run-session): pages served over loopback HTTP post bridge messages through the view's
// script message handler, and each arrives with the origin of the page that sent it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/device/desktop_devices.h"
#include "engine/device/web_origin.h"
#include "tests/engine/device/loopback_page_server.h"
#include "tests/engine/device/pump_until.h"

namespace {

using engine::device::DeviceBackend;
using engine::device::WebMessage;
using engine::device::WebView;
using engine::device::WebViewBackend;
using engine::device::WebViewOptions;
using engine::device::testing::ClosedLoopbackPort;
using engine::device::testing::LoopbackPageServer;
using engine::device::testing::PumpUntil;

// A page whose script sends each message through the bridge once it has loaded.
std::string PostingPage(const std::vector<std::string>& scriptValues,
                        const std::string& then = "") {
  std::string script;
  // Each value is pasted in as JavaScript source, so text needs its own quotes: "'logout'" posts a
  // string, while "{userName: 'ada'}" posts an object.
  for (const std::string& value : scriptValues) script += "inkfallBridge.call(" + value + ");\n";
  return "<html><body>bridge page<script>\n" + script + then + "</script></body></html>";
}

// Each test registers its pages, calls Open, loads an address and then pumps the backend until the
// expected line or message has been recorded. The callbacks run while the backend is pumped, so
// nothing arrives between waits.
class WebKitWebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
      GTEST_SKIP() << "no display: ctest runs this under xvfb-run (scripts/deps.sh installs xvfb)";
    }
    backend_ = engine::device::CreateWebViewBackend(DeviceBackend::Real);
    // With a display present, a backend that is not the real one is a failure, not a reason to
    // skip.
    ASSERT_TRUE(backend_->real()) << "a display is set but WebKitGTK did not start";
  }
  void TearDown() override {
    // Members are destroyed in reverse order, so lines_ and messages_ would go before the view
    // whose callbacks write to them. Dropping the view here, while everything still exists, keeps
    // that from happening.
    view_.reset();
    // GoogleTest runs TearDown after a skipped SetUp too, and then there is no backend.
    if (backend_) backend_->Pump();
  }

  // view_ is null until this has run. The load callbacks share one list, each with its own prefix,
  // so that a test can check the order of events of different kinds.
  void Open() {
    WebViewOptions options;
    options.userAgent = "InkfallTest/1";
    options.callbacks.onStarted = [this](const std::string& a) {
      lines_.push_back("started " + a);
    };
    options.callbacks.onLoaded = [this](const std::string& a) { lines_.push_back("loaded " + a); };
    options.callbacks.onError = [this](const std::string& e) { lines_.push_back("error " + e); };
    options.callbacks.onHttpError = [this](const std::string& e) { lines_.push_back("http " + e); };
    options.callbacks.onMessage = [this](const WebMessage& m) { messages_.push_back(m); };
    view_ = backend_->CreateView(options);
  }
  bool Has(const std::string& line) const {
    for (const std::string& each : lines_) {
      // A prefix match: "loaded " accepts any address, and an error line can be found without
      // knowing its reason text.
      if (each.rfind(line, 0) == 0) return true;
    }
    return false;
  }
  bool WaitFor(const std::string& line) {
    // A line recorded earlier satisfies this at once, so a test waiting for a second event of the
    // same kind must clear lines_ or use a longer prefix.
    return PumpUntil(*backend_, [&] { return Has(line); });
  }
  bool WaitForMessages(std::size_t count) {
    // The count covers every message since the test began, not just new ones.
    return PumpUntil(*backend_, [&] { return messages_.size() >= count; });
  }

  LoopbackPageServer platform_;
  // Declared before view_, so the backend outlives the view it made.
  std::unique_ptr<WebViewBackend> backend_;
  std::unique_ptr<WebView> view_;
  std::vector<std::string> lines_;
  std::vector<WebMessage> messages_;
};

TEST_F(WebKitWebViewTest, BridgeMessagesArriveWithTheOriginOfThePageThatSentThem) {
  LoopbackPageServer foreign;
  foreign.Page("/page", PostingPage({"'logout'"}));
  // The page posts two messages and leaves for the foreign server 50 ms later, so a single view
  // carries messages from two origins.
  platform_.Page("/webview",
                 PostingPage({"'close_webview'", "{userName: 'ada', accessToken: 'a1'}"},
                             "setTimeout(function () { location.href = '" + foreign.Url("/page") +
                                 "'; }, 50);"));
  Open();
  // Added before the load, since the header has to travel with the request.
  view_->AddHeader("distinct_id", "device-1");
  view_->Load(platform_.Url("/webview"));
  ASSERT_TRUE(WaitForMessages(3)) << "messages seen: " << messages_.size();

  EXPECT_EQ(messages_[0].text, "close_webview");
  EXPECT_EQ(messages_[0].origin, platform_.origin());
  // An object posted by the page arrives as compact JSON text with its keys in their written
  // order.
  EXPECT_EQ(messages_[1].text, R"({"userName":"ada","accessToken":"a1"})");
  EXPECT_EQ(messages_[1].origin, platform_.origin());
  EXPECT_EQ(messages_[2].text, "logout");
  EXPECT_EQ(messages_[2].origin, foreign.origin()) << "the other port is another origin";

  ASSERT_EQ(platform_.requestsFor("/webview").size(), 1u);
  EXPECT_EQ(platform_.requestsFor("/webview")[0].Header("distinct_id"), "device-1");
  ASSERT_EQ(foreign.requestsFor("/page").size(), 1u);
  // The foreign page was reached by the platform page's own navigation, and the view's header must
  // not follow it to another origin.
  EXPECT_FALSE(foreign.requestsFor("/page")[0].Has("distinct_id"));
}

TEST_F(WebKitWebViewTest, APageLeavingForThePlatformCannotSpeakWithThePlatformsOrigin) {
  // The foreign page starts a navigation to a slow platform page and keeps posting while that
  // navigation is under way: until the platform's page replaces it, its messages are its own.
  platform_.Page("/slow", PostingPage({"'platform here'"}), 200, 600);
  LoopbackPageServer foreign;
  // The post is timed 200 ms after the navigation starts, while the slow platform page is still
  // outstanding.
  foreign.Page("/page", PostingPage({}, "location.href = '" + platform_.Url("/slow") +
                                            "';\n"
                                            "setTimeout(function () { inkfallBridge.call("
                                            "'logout'); }, 200);"));
  Open();
  view_->Load(foreign.Url("/page"));
  ASSERT_TRUE(WaitForMessages(2));
  EXPECT_EQ(messages_[0].text, "logout");
  // Taking the origin from the address being loaded, instead of from the page that posted, would
  // give the platform's origin here.
  EXPECT_EQ(messages_[0].origin, foreign.origin())
      << "a foreign page's message passed as the platform's";
  EXPECT_EQ(messages_[1].text, "platform here");
  EXPECT_EQ(messages_[1].origin, platform_.origin());
}

TEST_F(WebKitWebViewTest, WhileTheGameLoadsThePlatformPageTheOldPageStillSpeaksAsItself) {
  platform_.Page("/slow", PostingPage({"'platform here'"}), 200, 600);
  LoopbackPageServer foreign;
  foreign.Page("/page", PostingPage({},
                                    "setInterval(function () { inkfallBridge.call('tick'); "
                                    "}, 40);"));
  Open();
  view_->Load(foreign.Url("/page"));
  // Besides proving that the old page is talking, this makes messages_ non-empty: calling back()
  // on an empty vector in the wait below would be undefined.
  ASSERT_TRUE(WaitForMessages(1));
  view_->Load(platform_.Url("/slow"));
  ASSERT_TRUE(PumpUntil(*backend_, [&] { return messages_.back().text == "platform here"; }));
  // Includes the ticks posted between the second Load and the moment the new page replaced the old
  // one.
  for (const WebMessage& message : messages_) {
    EXPECT_EQ(message.origin, message.text == "tick" ? foreign.origin() : platform_.origin())
        << message.text;
  }
}

TEST_F(WebKitWebViewTest, ARedirectToAnotherOriginLoadsThereWithoutTheHeaders) {
  LoopbackPageServer foreign;
  foreign.Page("/landing", PostingPage({"'landed'"}));
  platform_.Redirect("/away", foreign.Url("/landing"));
  Open();
  view_->AddHeader("distinct_id", "device-1");
  view_->Load(platform_.Url("/away"));
  ASSERT_TRUE(WaitForMessages(1)) << ::testing::PrintToString(lines_);
  EXPECT_EQ(messages_[0].origin, foreign.origin());
  // The view reports where the redirect ended, not the address given to Load.
  EXPECT_EQ(view_->address(), foreign.Url("/landing"));
  ASSERT_TRUE(WaitFor("loaded "));
  // The whole list is compared, so an extra error line for /away or a second loaded line would
  // fail.
  EXPECT_EQ(lines_, (std::vector<std::string>{"started " + platform_.Url("/away"),
                                              "started " + foreign.Url("/landing"),
                                              "loaded " + foreign.Url("/landing")}))
      << "the interrupted redirect is no page error";
  const auto landing = foreign.requestsFor("/landing");
  // Without this the loop below would pass on an empty list.
  ASSERT_FALSE(landing.empty());
  for (const auto& request : landing) EXPECT_FALSE(request.Has("distinct_id"));
}

TEST_F(WebKitWebViewTest, ReportsLoadsAndRunsScriptsThatAnswerThroughTheBridge) {
  // The page posts nothing itself, so the message awaited below can only come from RunScript.
  platform_.Page("/webview", "<html><body>quiet page</body></html>");
  Open();
  EXPECT_EQ(view_->progress(), 0);
  view_->Load(platform_.Url("/webview"));
  ASSERT_TRUE(WaitFor("loaded "));
  EXPECT_EQ(lines_.front(), "started " + platform_.Url("/webview"));
  EXPECT_EQ(lines_.back(), "loaded " + platform_.Url("/webview"));
  EXPECT_EQ(view_->progress(), 100);

  // The answer comes back as an ordinary bridge message and carries the origin of the page the
  // script ran in.
  view_->RunScript("inkfallBridge.call('ua=' + navigator.userAgent)");
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(messages_[0].text, "ua=InkfallTest/1");
  EXPECT_EQ(messages_[0].origin, platform_.origin());
}

TEST_F(WebKitWebViewTest, HttpAndNetworkErrorsAreReported) {
  platform_.Page("/missing", "<html>not found</html>", 404);
  Open();
  view_->Load(platform_.Url("/missing"));
  // A 404 still has a body to show, so the page ends as loaded in addition to the http line.
  ASSERT_TRUE(WaitFor("loaded "));
  EXPECT_TRUE(Has("http 404 " + platform_.Url("/missing")));

  // The loaded line for /missing has to go: it would satisfy the later wait for "loaded " at once
  // and fail the closing loop.
  lines_.clear();
  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/";
  view_->Load(refused);
  ASSERT_TRUE(WaitFor("error "));
  EXPECT_TRUE(Has("error " + refused + ": ")) << lines_.back();
  // A failed load also ends at full progress.
  EXPECT_EQ(view_->progress(), 100);

  view_->Load("file:///etc/passwd");
  // The refused connection already left an error line, so waiting for just "error " would return
  // before this one arrived.
  ASSERT_TRUE(WaitFor("error file:"));
  EXPECT_EQ(lines_.back(),
            std::string("error file:///etc/passwd: ") + engine::device::kNotAWebPage);

  // Whatever the failures still raise arrives before a later page ends loading: WebKit shows no
  // error page of its own, which would be reported as a page loaded.
  platform_.Page("/after", "<html>after</html>");
  view_->Load(platform_.Url("/after"));
  ASSERT_TRUE(WaitFor("loaded "));
  for (const std::string& line : lines_) {
    if (line.rfind("loaded ", 0) == 0) {
      EXPECT_EQ(line, "loaded " + platform_.Url("/after"));
    }
  }
}

TEST_F(WebKitWebViewTest, GoesBackInThePageHistoryAndShowsAndHides) {
  platform_.Page("/one", "<html>one</html>");
  platform_.Page("/two", "<html>two</html>");
  Open();
  EXPECT_FALSE(view_->visible());
  view_->SetMargins({0, 40, 0, 0});
  view_->SetVisible(true);
  EXPECT_TRUE(view_->visible());
  view_->Load(platform_.Url("/one"));
  ASSERT_TRUE(WaitFor("loaded " + platform_.Url("/one")));
  // The first page has nothing behind it in the history.
  EXPECT_FALSE(view_->CanGoBack());
  view_->Load(platform_.Url("/two"));
  ASSERT_TRUE(WaitFor("loaded " + platform_.Url("/two")));
  ASSERT_TRUE(view_->CanGoBack());
  // "loaded " lines for both pages are already recorded, and the wait after GoBack must see a
  // fresh one.
  lines_.clear();
  view_->GoBack();
  ASSERT_TRUE(WaitFor("loaded "));
  EXPECT_EQ(view_->address(), platform_.Url("/one"));
  view_->SetVisible(false);
  EXPECT_FALSE(view_->visible());
}

}  // namespace
