#pragma once
// The sign-in web view: a fresh view for every page load, the device's platform identity in
// request headers (to the platform's own origin only), a load with a time limit, showing and
// hiding (the game stands still and its audio pauses while the view is shown), and the page's
// bridge messages turned into sign-in, token, sign-out and close actions on the manager.
// Messages count only while the view's top-level page is on the platform's own origin.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/pause_stack.h"
#include "engine/core/schema.h"
#include "engine/device/web_view.h"

namespace game {

class WebViewManager : public engine::Component {
  ENGINE_COMPONENT(WebViewManager)
 public:
  std::unique_ptr<engine::device::WebView> webViewObject;
  bool isInit = false;
  // The page asked for a token check: verify the token when the view is hidden next.
  bool isCheckingToken = false;
  // Seconds of game time a page may take to load.
  float loadTimeLimit = 10;

  static void Describe(engine::TypeBuilder<WebViewManager>& type) {
    type.Field("loadTimeLimit", &WebViewManager::loadTimeLimit);
  }

  void Init() { isInit = true; }
  void CreateWebview();
  void PreloadLoginPage(const std::string& url, std::function<void(bool)> onLoaded);
  engine::Routine DoLoad(std::string url, std::function<void(bool)> onLoaded);
  void ShowWebView();
  void HideWebView();
  // One message of the page, as it came, with the origin of the page that sent it.
  void OnReceiveMessage(const engine::device::WebMessage& message);
  bool shown() const { return webViewObject && webViewObject->visible(); }

  void OnUpdate() override;
  void OnDestroyed() override;

 private:
  void HandleMessage(const std::string& msg);
  void OnPageError(const std::string& text);
  // With history the page goes back, else the view closes; nothing while it is hidden.
  void OnBackKey();
  void FreezeGame(bool frozen);

  // Game time stands still while this is held (the view is shown).
  engine::PauseStack::Hold pause_;
  void PauseAudio(bool paused);
  void PlaceView();
};

}  // namespace game
