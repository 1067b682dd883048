// The sign-in web view on the headless stand-in, which loads the emulator's page over HTTP:
// page headers, the page address rule, and every bridge message from the platform's page and
// from a page of another origin.

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/device/web_origin.h"
#include "tests/game/platform_client/platform_fixture.h"

namespace game_test {
namespace {

class WebViewTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Both names extend the store file's, so they are as distinct from other tests' files as that
    // one is.
    openedFile = storeFile.string() + ".opened";
    openerScript = storeFile.string() + ".opener.sh";
    // The script appends its first argument as one line; the %s format keeps percent signs in an
    // address from being read as formatting. The stream is a temporary, so the file is written and
    // closed by the end of this statement, before it can be run.
    std::ofstream(openerScript) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << openedFile << "'\n";
    // A file made by a stream has no execute permission, and the script could not be started
    // without it.
    std::filesystem::permissions(openerScript, std::filesystem::perms::owner_all);
    // The final 1 replaces a value already set. The environment belongs to the whole process,
    // which is why TearDown clears the variable again.
    setenv("INKFALL_URL_OPENER", openerScript.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("INKFALL_URL_OPENER");
    // Removing a file that was never made is not an error, so tests that open no link need no
    // special case.
    std::filesystem::remove(openedFile);
    std::filesystem::remove(openerScript);
    PlatformTest::TearDown();
  }

  // The platform's page loaded and shown, as the sign-in routine leaves it.
  void ShowPage() {
    StartIdentified();
    bool loaded = false;
    manager().PreloadSignInPage([&](bool ok) { loaded = ok; });
    ASSERT_TRUE(RunUntil([&] { return loaded; }));
    manager().webView->ShowWebView();
  }
  std::string Opened() {
    // The opener runs as its own process: wait for its whole line.
    std::string line;
    // Up to 1000 waits of 10 ms, about ten seconds; after that the empty line is returned and the
    // caller's comparison fails instead of hanging. The file is opened anew in each pass because
    // it does not exist until the script has run.
    for (int i = 0; i < 1000 && line.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::ifstream in(openedFile);
      std::getline(in, line);
    }
    return line;
  }
  void Deliver(const std::string& text, const std::string& from) {
    views->latest()->DeliverMessageFrom(text, from);
    // Gives the client a frame to act on the message, so callers can check its effects at once.
    driver->RunFrames(1);
  }

  std::string openedFile;
  std::string openerScript;
};

TEST_F(WebViewTest, ThePageGetsTheIdentityHeadersAndShowingItFreezesTheGame) {
  StartIdentified();
  SignIn();
  bool loaded = false;
  manager().PreloadSignInPage([&](bool ok) { loaded = ok; });
  ASSERT_TRUE(RunUntil([&] { return loaded; }));
  const auto headers = views->latest()->sentHeaders();
  const auto value = [&](const std::string& name) {
    for (const auto& [key, v] : headers) {
      if (key == name) return v;
    }
    // A missing header yields a visible marker, so a failed comparison shows that it was absent.
    return std::string("<absent>");
  };
  EXPECT_EQ(value("distinct_id"), manager().distinctId);
  EXPECT_EQ(value("public_game_token_key"), kGameToken);
  EXPECT_EQ(value("user_access_token"), manager().GetLoginData()->accessToken);
  EXPECT_NE(views->latest()->pageBody().find("Signed in as <b>Ann</b>"), std::string::npos)
      << "the emulator knew the session from the header";
  int shown = 0;
  int hidden = 0;
  game::VexoManager::onWebviewShown.Add([&] { ++shown; });
  game::VexoManager::onWebviewHide.Add([&] { ++hidden; });
  manager().webView->ShowWebView();
  manager().webView->ShowWebView();  // twice: still one show
  // Two calls to ShowWebView leave one hold, so a single close is enough to let the game run
  // again.
  EXPECT_EQ(world->pauses().reasons(), std::vector<std::string>{"web view"});
  EXPECT_EQ(world->time().timeScale, 0);
  EXPECT_TRUE(world->GetSystem<engine::Audio>()->paused());
  EXPECT_TRUE(game::BlurBackGround::Instance->gameObject().activeSelf());
  // The sender is the bare base address without the page's path: the origin alone decides whether
  // a message counts.
  Deliver("close_webview", emulator->baseUrl());
  EXPECT_FALSE(manager().webView->shown());
  EXPECT_FALSE(world->pauses().paused()) << "its hold let go";
  EXPECT_EQ(world->time().timeScale, 1);
  EXPECT_FALSE(world->GetSystem<engine::Audio>()->paused());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 1);
}

TEST_F(WebViewTest, ThePageAddressOfTheIdentifyAnswerIsUsedOnlyOnThePlatformsOrigin) {
  StartIdentified();
  const std::string platform = emulator->baseUrl();
  const std::string fallback = platform + "/webview";
  struct Case {
    std::string link;
    std::string loads;
  };
  // An origin is scheme, host and port together. The second link differs from the platform's in
  // its scheme alone and the fourth in its host alone, so neither part can be skipped in the
  // comparison.
  for (const Case& c : std::vector<Case>{
           {platform + "/webview?lang=de", platform + "/webview?lang=de"},
           {"https://127.0.0.1:" + std::to_string(emulator->port()) + "/webview", fallback},
           {"http://other.example/webview", fallback},
           {"http://127.0.0.2:" + std::to_string(emulator->port()) + "/webview", fallback},
           {"file:///etc/passwd", fallback},
           {"javascript:alert(1)", fallback},
           {"", fallback}}) {
    manager().config->profileWebviewLink = c.link;
    EXPECT_EQ(manager().ProfilePageAddress(), c.loads) << c.link;
  }
  // In production only an https address of the configured host counts.
  manager().buildEnvironment = game::BuildEnvironment::Production;
  manager().productionBaseUrl = "https://platform.example";
  // The second row has the right host but the wrong scheme. The last one begins with the whole
  // configured address, so comparing prefixes instead of hosts would wrongly accept it.
  for (const Case& c : std::vector<Case>{
           {"https://platform.example/me", "https://platform.example/me"},
           {"http://platform.example/me", "https://platform.example/webview"},
           {"https://evil.example/me", "https://platform.example/webview"},
           {"https://platform.example.evil.example/me", "https://platform.example/webview"}}) {
    manager().config->profileWebviewLink = c.link;
    EXPECT_EQ(manager().ProfilePageAddress(), c.loads) << c.link;
  }
}

TEST_F(WebViewTest, APageOfAnotherOriginGetsNoIdentityHeaders) {
  platform_emulator::Emulator other(TestEmulatorOptions());
  ASSERT_TRUE(other.Start());
  StartIdentified();
  bool loaded = false;
  // Goes straight to the view, past the choice ProfilePageAddress makes, so the foreign page
  // really loads and the test can see what is sent along.
  manager().webView->PreloadLoginPage(other.baseUrl() + "/webview", [&](bool ok) { loaded = ok; });
  ASSERT_TRUE(RunUntil([&] { return loaded; }));
  EXPECT_TRUE(views->latest()->sentHeaders().empty());
  ASSERT_EQ(other.requests().size(), 1u);
  EXPECT_FALSE(other.requests()[0].headers.contains("public_game_token_key"));
}

struct MessageCase {
  const char* name;
  // The message; "{login}" and "{tokens}" stand for JSON records with fresh tokens.
  std::string text;
  // The flags and the link below are the effects expected when the platform's own page sends the
  // text. From the other pages none of them may happen.
  bool hides;
  bool signsIn;
  bool replacesTokens;
  bool signsOut;
  std::string opens;  // "" when nothing opens
};

class BridgeMessages : public WebViewTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(BridgeMessages, ActOnlyFromThePlatformsOwnPage) {
  const MessageCase& c = GetParam();
  ShowPage();
  // The session starts as Ann, so a sign-in as Bea shows in the user name and a sign-out shows as
  // well.
  const game::LoginData session = SignIn("Ann");
  std::string text = c.text;
  // Filled in here because the case table is built before an emulator exists that could issue a
  // login.
  if (text == "{login}") text = emulator->SignIn("Bea").dump();
  if (text == "{tokens}") {
    text = nlohmann::json{{"accessToken", "at-renewed"}, {"refreshToken", "rt-renewed"}}.dump();
  }
  // First from pages of other origins (another loopback port, another scheme, no origin),
  // which change nothing; then from the platform's own page.
  for (const std::string& from :
       {std::string("http://127.0.0.1:1/webview"),
        "https://127.0.0.1:" + std::to_string(emulator->port()) + "/webview",
        std::string("about:blank"), emulator->baseUrl() + "/webview"}) {
    SCOPED_TRACE(from);
    Deliver(text, from);
    // True in the last round only. For the Close case this means the view must still be shown
    // after the three foreign messages and be hidden after the fourth.
    const bool acts = from.starts_with(emulator->baseUrl());
    EXPECT_EQ(!manager().webView->shown(), acts && c.hides);
    // IsSignedIn stands first so that, after a sign-out, the login data is not read.
    EXPECT_EQ(manager().IsSignedIn() && manager().GetLoginData()->userName == "Bea",
              acts && c.signsIn);
    EXPECT_EQ(manager().IsSignedIn() && manager().GetLoginData()->accessToken == "at-renewed",
              acts && c.replacesTokens);
    EXPECT_EQ(!manager().IsSignedIn(), acts && c.signsOut);
    if (acts && !c.opens.empty()) {
      EXPECT_EQ(Opened(), c.opens);
    } else if (!acts || c.opens.empty()) {
      // Absence cannot be waited for, so after the platform's own message the opener process gets
      // 100 ms in which it could have written its file.
      std::this_thread::sleep_for(std::chrono::milliseconds(acts ? 100 : 0));
      EXPECT_FALSE(std::filesystem::exists(openedFile));
    }
    // Where the message was not meant to change the tokens, the session must still hold the one
    // from the sign-in.
    if (manager().IsSignedIn() && !(acts && (c.signsIn || c.replacesTokens))) {
      EXPECT_EQ(manager().GetLoginData()->accessToken, session.accessToken);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachMessage, BridgeMessages,
    ::testing::Values(
        MessageCase{"Close", "close_webview", true, false, false, false, ""},
        MessageCase{"Logout", "logout", false, false, false, true, ""},
        MessageCase{"SignIn", "{login}", false, true, false, false, ""},
        MessageCase{"Tokens", "{tokens}", false, false, true, false, ""},
        MessageCase{"LinkHttps", "url_link=https://tandrel.example/help", false, false, false,
                    false, "https://tandrel.example/help"},
        MessageCase{"LinkKeepsTheQueryUpToItsEquals", "url_link=https://t.example/a?b=c", false,
                    false, false, false, "https://t.example/a?b"},
        MessageCase{"LinkHttp", "url_link=http://tandrel.example/", false, false, false, false,
                    "http://tandrel.example/"},
        MessageCase{"LinkJavascript", "url_link=javascript:alert(1)", false, false, false, false,
                    ""},
        MessageCase{"LinkFile", "url_link=file:///etc/passwd", false, false, false, false, ""},
        MessageCase{"LinkRelative", "url_link=/help", false, false, false, false, ""},
        MessageCase{"LinkWithoutEquals", "url_link", false, false, false, false, ""},
        MessageCase{"EmptyJsonIsNoTokenMessage", "{}", false, false, false, false, ""},
        MessageCase{"UserAgent", "ua=Mozilla/5.0", false, false, false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebViewTest, ACheckRequestVerifiesOnceWhenTheViewClosesAndATokenMessageCancelsIt) {
  ShowPage();
  SignIn();
  const std::string page = emulator->baseUrl() + "/webview";
  // The message by itself sends nothing yet; it marks that a verify is due at the next close, and
  // that close uses the mark up.
  Deliver("check", page);
  Deliver("close_webview", page);
  Settle();
  EXPECT_EQ(emulator->CountRequests("/v1/auth/verify"), 1);
  manager().webView->ShowWebView();
  Deliver("close_webview", page);
  Settle();
  EXPECT_EQ(emulator->CountRequests("/v1/auth/verify"), 1) << "none at the next close";

  manager().webView->ShowWebView();
  Deliver("check", page);
  Deliver(nlohmann::json{{"accessToken", "at-2"}, {"refreshToken", "rt-2"}}.dump(), page);
  Deliver("close_webview", page);
  Settle();
  // The count runs over the whole test, so 1 is still the verify from the first close and the new
  // tokens have cancelled the second.
  EXPECT_EQ(emulator->CountRequests("/v1/auth/verify"), 1);
}

// Presses the back key in the next frame.
struct BackKeyOnce : engine::InputSource {
  // Cleared by the first poll, so the second of the two frames run after it sees no press, and
  // each further press needs a new source.
  bool pending = true;
  void Poll(std::uint64_t, engine::Input& input) override {
    if (pending) input.PressKey("back");
    pending = false;
  }
};

TEST_F(WebViewTest, TheBackKeyGoesBackInThePageHistoryElseClosesTheView) {
  ShowPage();
  auto& view = *views->latest();
  // A second page gives the view a history entry to go back to; without it the first press would
  // already close the view.
  view.Load(emulator->baseUrl() + "/webview?page=2");
  ASSERT_TRUE(RunUntil([&] { return view.progress() == 100; }));
  world->input().SetSource(std::make_unique<BackKeyOnce>());
  driver->RunFrames(2);
  EXPECT_TRUE(manager().webView->shown()) << "went back a page";
  EXPECT_EQ(view.address(), emulator->baseUrl() + "/webview");
  world->input().SetSource(std::make_unique<BackKeyOnce>());
  driver->RunFrames(2);
  EXPECT_FALSE(manager().webView->shown()) << "no history left: closed";
  world->input().SetSource(std::make_unique<BackKeyOnce>());
  driver->RunFrames(2);  // hidden: the key is not the view's
  EXPECT_FALSE(manager().webView->shown());
}

TEST_F(WebViewTest, APageErrorStopsTheLoadWithoutItsCallbackAndShowsTheMaintenanceText) {
  auto pending = std::make_unique<engine::device::StandInWebViewBackend>(false);
  // Ownership moves to the game in the next statement, so this plain pointer is the test's way to
  // reach the view later.
  auto* standIn = pending.get();
  game::SetPlatformDevices(std::move(pending), nullptr);
  StartIdentified();
  std::optional<bool> loaded;
  manager().PreloadSignInPage([&](bool ok) { loaded = ok; });
  driver->RunSeconds(0.5);
  ASSERT_NE(standIn->latest(), nullptr);
  standIn->latest()->SimulateError("refused");
  // Runs long enough after the error that a late callback would still be noticed.
  driver->RunSeconds(11);
  EXPECT_FALSE(loaded.has_value());
  EXPECT_NE(Message().find("Tandrel is under maintenance!"), std::string::npos);
}

TEST_F(WebViewTest, APageThatDoesNotLoadInTimeReportsFalse) {
  game::SetPlatformDevices(std::make_unique<engine::device::StandInWebViewBackend>(false), nullptr);
  StartIdentified();
  // Shortened so that 1.5 seconds of frames are enough to pass it. Unlike after a page error, the
  // callback does come here, with false.
  manager().webView->loadTimeLimit = 0.5f;
  std::optional<bool> loaded;
  manager().PreloadSignInPage([&](bool ok) { loaded = ok; });
  driver->RunSeconds(1.5);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_FALSE(*loaded);
}

}  // namespace
}  // namespace game_test
