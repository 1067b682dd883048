/*
 * Loads a page into a newly made web view, shows it over a frozen game and turns the page's
 * messages into calls on the manager. PreloadLoginPage starts DoLoad, which replaces the view,
 * waits for the page and reports through the callback; the view stays hidden until ShowWebView.
 * Messages pass the origin test in OnReceiveMessage before HandleMessage acts on them. Closing
 * goes through HideWebView, which undoes what ShowWebView did and runs a token check the page
 * asked for.
 */
#include "game/platform_client/web_view_manager.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/data/record.h"
#include "engine/device/url_opener.h"
#include "engine/device/web_origin.h"
#include "engine/log/log.h"
#include "engine/net/url.h"
#include "game/platform_client/platform_devices.h"
#include "game/platform_client/platform_log.h"
#include "game/platform_client/platform_panels.h"
#include "game/platform_client/platform_records.h"
#include "game/platform_client/vexo_manager.h"
#include "game/shared/pause_reasons.h"

namespace game {
namespace {

// The address a "url_link" message names: the text after its first "=" up to the next one.
std::optional<std::string> LinkOf(const std::string& msg) {
  // "url_link=abc=def" gives "abc", "url_link=abc" gives "abc" as well, and a text without "="
  // gives nothing.
  const std::size_t first = msg.find('=');
  if (first == std::string::npos) return std::nullopt;
  const std::size_t next = msg.find('=', first + 1);
  return msg.substr(first + 1, next == std::string::npos ? std::string::npos : next - first - 1);
}

}  // namespace

void WebViewManager::CreateWebview() {
  engine::device::WebViewOptions options;
  options.transparent = false;
  // The callbacks hold a plain this pointer; the view is owned by this component and dropped in
  // OnDestroyed.
  options.callbacks.onMessage = [this](const engine::device::WebMessage& message) {
    OnReceiveMessage(message);
  };
  options.callbacks.onError = [this](const std::string& text) { OnPageError(text); };
  // The real view has the keyboard while it is shown: its Escape is the game's back key.
  options.callbacks.onBackKey = [this] { OnBackKey(); };
  options.callbacks.onHttpError = [](const std::string& text) {
    Logger::Log("CallOnHTTPERROR[" + text + "]");
  };
  options.callbacks.onStarted = [](const std::string& text) {
    Logger::Log("CallOnStarted[" + text + "]");
  };
  options.callbacks.onLoaded = [this](const std::string& address) {
    DeviceLog("CallOnLoaded[" + address + "]");
    if (webViewObject) {
      // The page is made to send its user agent over the bridge, so the answer comes in through
      // OnReceiveMessage like any other message.
      webViewObject->RunScript(std::string("window.") + engine::device::kWebBridgeObject +
                               ".call('ua=' + navigator.userAgent);");
    }
  };
  webViewObject = PlatformWebViews().CreateView(std::move(options));
  PlaceView();
  webViewObject->SetTextZoom(100);
  // The view starts hidden so that a page can load unseen during play.
  webViewObject->SetVisible(false);
  isInit = true;
}

void WebViewManager::PlaceView() {
  const engine::Screen& screen = world().screen();
  // The unsafe band at the top of the screen stays uncovered.
  const float top =
      static_cast<float>(screen.height) - (screen.safeArea.y + screen.safeArea.height);
  webViewObject->SetMargins({0, static_cast<int>(std::max(0.f, top)), 0, 0});
  if (const auto placement = GameFramePlacement()) webViewObject->SetGameFrame(*placement);
}

void WebViewManager::OnPageError(const std::string& text) {
  Logger::Log("CallOnError[" + text + "]");
  Logger::Log("PAGE NOT EXIST");
  if (LoadingPanel::Instance) LoadingPanel::Instance->Close();
  // If the view was up, this gives the game its time and sound back; for a page that failed while
  // still hidden it returns at once.
  HideWebView();
  if (WelcomePanel::Instance) WelcomePanel::Instance->SetUp(kMaintenanceText);
  // A running page load never reports.
  StopAllRoutines();
}

void WebViewManager::PreloadLoginPage(const std::string& url, std::function<void(bool)> onLoaded) {
  StartRoutine(DoLoad(url, std::move(onLoaded)));
}

// Both parameters are taken by value because the routine goes on after its caller has returned,
// when references could dangle.
engine::Routine WebViewManager::DoLoad(std::string url, std::function<void(bool)> onLoaded) {
  Logger::Log("INIT URL:" + url);
  if (webViewObject) {
    // A visible view must be hidden before it is destroyed: HideWebView does nothing without one,
    // so the pause and the silenced audio would stay on.
    if (webViewObject->visible()) HideWebView();
    webViewObject.reset();
    co_await engine::WaitRealSeconds{0.2f};
  }
  CreateWebview();
  webViewObject->ClearHeaders();
  const std::string platformOrigin =
      VexoManager::Instance ? VexoManager::Instance->PlatformOrigin() : "";
  // The empty test comes first so that an unknown platform origin can't match an address that has
  // no origin either. The headers carry the access token, which must not reach another site.
  if (!platformOrigin.empty() && engine::device::WebOrigin(url) == platformOrigin) {
    const VexoManager& manager = *VexoManager::Instance;
    webViewObject->AddHeader("distinct_id", manager.config ? manager.config->distinctId : "");
    webViewObject->AddHeader("public_game_token_key", manager.public_game_token);
    webViewObject->AddHeader("user_access_token",
                             manager.loginData ? manager.loginData->accessToken : "");
  } else {
    engine::log::Warn(
        "platform: {} is not on the platform's origin; its identity headers are "
        "not sent",
        MaskTokens(url));
  }
  webViewObject->Load(url);
  float timeLeft = loadTimeLimit;
  Logger::Log("WEBVIEW OBJECT: PROGRESS " + std::to_string(webViewObject->progress()));
  // The view is tested again each frame because it may be dropped while the routine sleeps, for
  // example by a second load.
  while (webViewObject && webViewObject->progress() < 100 && timeLeft >= 0) {
    timeLeft -= world().time().deltaTime;
    co_await engine::NextFrame{};
  }
  Logger::Log("WEBVIEW OBJECT: PROGRESS2 " +
              std::to_string(webViewObject ? webViewObject->progress() : 0));
  co_await engine::WaitRealSeconds{0.3f};
  // Success is judged by the time left: with 0.5 seconds remaining, a frame of 0.6 brings it to
  // -0.1, the loop ends and the callback gets false.
  if (onLoaded) onLoaded(timeLeft >= 0);
}

void WebViewManager::ShowWebView() {
  // A second call while the view is up returns here, so the pause is taken and the shown event
  // raised once per showing.
  if (!webViewObject || webViewObject->visible()) return;
  webViewObject->SetVisible(true);
  BlurBackGround::SetActive(true);
  PauseAudio(true);
  FreezeGame(true);
  if (VexoManager::Instance) VexoManager::Instance->OnShowWebView();
}

void WebViewManager::HideWebView() {
  if (!webViewObject || !webViewObject->visible()) return;
  // The view counts as hidden from here on, so a call that leads back into HideWebView from the
  // manager or an event listener returns at its first line.
  webViewObject->SetVisible(false);
  if (isCheckingToken) {
    // Cleared before the call, so one request from the page leads to one check.
    isCheckingToken = false;
    if (VexoManager::Instance) VexoManager::Instance->VerifyToken();
  }
  BlurBackGround::SetActive(false);
  PauseAudio(false);
  FreezeGame(false);
  if (VexoManager::Instance) VexoManager::Instance->OnHideWebView();
}

// The game stands still while the view is shown.
void WebViewManager::FreezeGame(bool frozen) {
  if (frozen) {
    pause_ = world().pauses().Push(std::string(kWebView));
  } else {
    pause_.Release();
  }
}

void WebViewManager::PauseAudio(bool paused) {
  if (auto* audio = world().GetSystem<engine::Audio>()) audio->SetPaused(paused);
}

void WebViewManager::OnReceiveMessage(const engine::device::WebMessage& message) {
  Logger::Log("CallFromJS[" + message.text + "]");
  const std::string platformOrigin =
      VexoManager::Instance ? VexoManager::Instance->PlatformOrigin() : "";
  // Without a manager the origin is empty and every message is refused.
  if (platformOrigin.empty() || message.origin != platformOrigin) {
    engine::log::Warn(
        "platform: a page message from \"{}\" was refused (only {} may talk to "
        "the game)",
        message.origin, platformOrigin.empty() ? "no origin" : platformOrigin);
    return;
  }
  HandleMessage(message.text);
}

// The plain text tests at the top don't exclude each other, and the text is still read as a record
// after them. A record with a user name signs in and ends the handling; otherwise one with an
// access token only replaces the tokens. "logout" is reached when neither applied.
void WebViewManager::HandleMessage(const std::string& msg) {
  if (msg == "close_webview") HideWebView();
  if (msg.find("url_link") != std::string::npos) {
    const auto link = LinkOf(msg);
    if (link && engine::net::ParseHttpUrl(*link)) {
      engine::device::OpenUrl(*link);
    } else if (link) {
      engine::log::Warn(
          "platform: a page link that is no absolute http or https address was "
          "not opened");
    }
  }
  if (msg.find("check") != std::string::npos) isCheckingToken = true;

  const auto token = engine::data::ParseRecord<RefreshToken>(msg);
  if (!token) Logger::Log("REFRESHTOKEN NULL");
  const auto login = engine::data::ParseRecord<LoginData>(msg);
  if (!login) {
    Logger::Log("loginData NULL");
  } else if (!login.value().userName.empty()) {
    if (VexoManager::Instance) VexoManager::Instance->OnSignIn(login.value());
    return;
  }
  // A message with no access token in it is no token message: it must not wipe the session.
  if (token && !token.value().accessToken.empty()) {
    // The page has just delivered new tokens, so a check still waiting for the next hide is called
    // off.
    isCheckingToken = false;
    if (VexoManager::Instance)
      VexoManager::Instance->SetAccessToken(token.value().accessToken, token.value().refreshToken);
    return;
  }
  if (msg == "logout" && VexoManager::Instance) VexoManager::Instance->OnSignOut();
}

void WebViewManager::OnUpdate() {
  PlatformWebViews().Pump();
  if (world().input().GetBackKeyDown()) OnBackKey();
}

void WebViewManager::OnBackKey() {
  if (!shown()) return;
  if (webViewObject->CanGoBack()) {
    webViewObject->GoBack();
  } else {
    HideWebView();
  }
}

void WebViewManager::OnDestroyed() {
  // Hiding comes before the reset so that the pause, the audio and the blurred background don't
  // outlive this component.
  if (shown()) HideWebView();
  webViewObject.reset();
}

}  // namespace game
