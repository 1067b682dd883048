#pragma once
// The in-app web view: a page shown over the game with a script bridge back to the game.
//
// One WebViewBackend per process; it makes the views and is pumped once per frame on the main
// thread. Pump() never blocks: it handles only what is ready (page events, finished transfers)
// and every callback of every view runs inside it, never from another thread or inside a call
// into the view. A callback may destroy its own view.
//
//   auto backend = CreateWebViewBackend();  // desktop_devices.h: WebKitGTK with a display, else
//   stand-in auto view = backend->CreateView({.callbacks = {.onMessage = [](const WebMessage& m)
//   {...}}}); view->AddHeader("distinct_id", id); view->Load("https://platform.example/webview");
//   each frame: backend->Pump(); ... view->progress() ...
//   view->SetVisible(true);
//
// The real view (WebKitGTK 4.1) is its own undecorated GTK window kept above the game window and
// placed over the game's frame (SetGameFrame), inset by the margins. Pages reach the game through
// the bridge object the view installs in every top-level page before its scripts run:
//   window.inkfallBridge.call(message)      // message: a text (objects are sent as JSON text)
// Each message arrives with the origin of the top-level page the view shows (the one it last
// committed to, so a page that has started leaving still speaks as itself), taken from the view,
// never from the page: a message from any frame of a page counts as that page's. The stand-in loads
// pages over HTTP (libcurl) without running them; its test hooks deliver messages and page events
// (stand_in_web_view.h).
//
// Custom headers go only with the address given to Load(): a redirect or link that leaves that
// address's origin is followed without them (a redirect elsewhere begins a fresh load, so
// onStarted is raised again for its target).

#include <functional>
#include <memory>
#include <string>

namespace engine::device {

// Names the page script uses: `window.<kWebBridgeObject>.call(message)`. The object posts to the
// view's script message handler named kWebBridgeChannel.
inline constexpr const char* kWebBridgeObject = "inkfallBridge";
inline constexpr const char* kWebBridgeChannel = "inkfallBridge";

struct WebMessage {
  std::string text;
  // WebOrigin() of the top-level page shown when the message arrived ("" for a page without
  // one, such as about:blank, or before any page was shown).
  std::string origin;
};

struct WebViewCallbacks {
  std::function<void(const WebMessage&)> onMessage;
  // The page could not be loaded (no connection, refused, name not found, aborted by a new
  // load is not reported): "<address>: <reason>".
  std::function<void(const std::string&)> onError;
  // The top-level page was answered with an HTTP status of 400 or more: "<status> <address>".
  // The answer's page still loads (onLoaded follows).
  std::function<void(const std::string&)> onHttpError;
  // A top-level load began: its address.
  std::function<void(const std::string&)> onStarted;
  // A top-level load finished (progress is 100): the page's address.
  std::function<void(const std::string&)> onLoaded;
  // The back key (Escape) went down while the view had the keyboard (the real view is its own
  // window, so the game's window does not see that key); the game treats it as its own back key.
  std::function<void()> onBackKey;
};

struct WebViewOptions {
  WebViewCallbacks callbacks;
  bool transparent = false;  // an opaque view unless set
  std::string userAgent;     // empty: the view's default user agent
};

// Insets from the edges of the game's frame, in frame pixels (those of the engine's screen);
// negative ones count as 0.
struct WebViewMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
inline WebViewMargins WithoutNegativeMargins(const WebViewMargins& m) {
  return {m.left < 0 ? 0 : m.left, m.top < 0 ? 0 : m.top, m.right < 0 ? 0 : m.right,
          m.bottom < 0 ? 0 : m.bottom};
}

// Where the game's frame lies on the desktop (window system coordinates, the top-left corner
// of the frame and its size) and its size in frame pixels, so margins scale with the window.
struct GameFramePlacement {
  int desktopX = 0;
  int desktopY = 0;
  int desktopWidth = 540;
  int desktopHeight = 960;
  int frameWidth = 540;
  int frameHeight = 960;
};

class WebView {
 public:
  virtual ~WebView() = default;
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;

  virtual void SetMargins(const WebViewMargins& margins) = 0;
  virtual WebViewMargins margins() const = 0;
  virtual void SetGameFrame(const GameFramePlacement& placement) = 0;
  // Text size in percent of the page's own (100: as the page says).
  virtual void SetTextZoom(int percent) = 0;
  virtual int textZoom() const = 0;
  // A new view is hidden.
  virtual void SetVisible(bool visible) = 0;
  virtual bool visible() const = 0;

  // Request headers sent with the next Load() (and only to that address's origin).
  virtual void ClearHeaders() = 0;
  virtual void AddHeader(const std::string& name, const std::string& value) = 0;
  // Starts loading the address and returns at once; a load under way is abandoned. Only
  // IsLoadableWebPage() addresses load: any other (file:, javascript:, ...) ends in onError.
  virtual void Load(const std::string& address) = 0;
  // Load progress of the top-level page, 0 to 100 (100 once loaded or failed; 0 before any load).
  virtual int progress() const = 0;
  // The top-level page's current address ("" before any load).
  virtual std::string address() const = 0;

  // Runs a script in the top-level page; its result is not returned (a page sends answers
  // through the bridge). The stand-in only records it.
  virtual void RunScript(const std::string& script) = 0;

  virtual bool CanGoBack() const = 0;
  // Goes back one page in the history; nothing when CanGoBack() is false.
  virtual void GoBack() = 0;

 protected:
  WebView() = default;
};

class WebViewBackend {
 public:
  virtual ~WebViewBackend() = default;
  // Views must be destroyed before their backend.
  virtual std::unique_ptr<WebView> CreateView(WebViewOptions options) = 0;
  // Delivers what is ready without waiting; call once per frame on the main thread.
  virtual void Pump() = 0;
  // True for WebKitGTK, false for the stand-in.
  virtual bool real() const = 0;
};

}  // namespace engine::device
