#include "engine/device/webkit_web_view.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/device/web_origin.h"
#include "engine/device/web_view_events.h"
#include "engine/log/log.h"

namespace engine::device {
namespace {

// Ready GLib sources handled per Pump at most, so a busy page cannot hold a frame.
constexpr int kMaximumDispatchesPerPump = 200;

// Installed before any script of every top-level page: the one bridge object pages call.
std::string BridgeScript() {
  return std::string(
             "(function () {\n"
             "  if (window.") +
         kWebBridgeObject +
         ") return;\n"
         "  const channel = window.webkit.messageHandlers." +
         kWebBridgeChannel +
         ";\n"
         "  const bridge = Object.freeze({\n"
         "    call: function (message) {\n"
         "      channel.postMessage(typeof message === 'string' ? message : "
         "JSON.stringify(message));\n"
         "    }\n"
         "  });\n"
         "  Object.defineProperty(window, '" +
         kWebBridgeObject +
         "', {value: bridge, writable: false, configurable: false});\n"
         "})();\n";
}

std::string Text(const char* text) {
  return text ? text : "";
}

class WebKitView;

struct Live {
  std::vector<WebKitView*> views;
};

class WebKitView final : public WebView {
 public:
  WebKitView(std::shared_ptr<Live> live, WebKitWebContext* context, WebViewOptions options)
      : live_(std::move(live)), options_(std::move(options)) {
    live_->views.push_back(this);
    content_ = webkit_user_content_manager_new();
    WebKitUserScript* bridge =
        webkit_user_script_new(BridgeScript().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, bridge);
    webkit_user_script_unref(bridge);
    g_signal_connect(content_,
                     (std::string("script-message-received::") + kWebBridgeChannel).c_str(),
                     G_CALLBACK(OnScriptMessage), this);
    webkit_user_content_manager_register_script_message_handler(content_, kWebBridgeChannel);

    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                         "user-content-manager", content_, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_zoom_text_only(settings, TRUE);
    if (!options_.userAgent.empty()) {
      webkit_settings_set_user_agent(settings, options_.userAgent.c_str());
    }
    GdkRGBA background = {1, 1, 1, options_.transparent ? 0.0 : 1.0};
    webkit_web_view_set_background_color(view_, &background);
    g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailed), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(window_), TRUE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), TRUE);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(OnDeleteEvent), this);
    Place();
  }

  ~WebKitView() override {
    std::erase(live_->views, this);
    g_signal_handlers_disconnect_by_data(content_, this);
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
    g_object_unref(content_);
  }

  WebViewEvents& events() { return events_; }

  void SetMargins(const WebViewMargins& margins) override {
    margins_ = WithoutNegativeMargins(margins);
    Place();
  }
  WebViewMargins margins() const override { return margins_; }
  void SetGameFrame(const GameFramePlacement& placement) override {
    placement_ = placement;
    Place();
  }
  void SetTextZoom(int percent) override {
    textZoom_ = std::clamp(percent, 10, 1000);
    webkit_web_view_set_zoom_level(view_, textZoom_ / 100.0);
  }
  int textZoom() const override { return textZoom_; }
  void SetVisible(bool visible) override {
    visible_ = visible;
    if (visible) {
      gtk_widget_show_all(window_);
      gtk_window_present(GTK_WINDOW(window_));
    } else {
      gtk_widget_hide(window_);
    }
  }
  bool visible() const override { return visible_; }

  void ClearHeaders() override { headers_.clear(); }
  void AddHeader(const std::string& name, const std::string& value) override {
    headers_.emplace_back(name, value);
  }

  void Load(const std::string& address) override {
    Request();
    if (!IsLoadableWebPage(address)) {
      // Whatever was loading stops; its late events are ignored like those of any abandoned load.
      webkit_web_view_stop_loading(view_);
      done_ = true;
      events_.Push([this, address] {
        if (options_.callbacks.onError) options_.callbacks.onError(address + ": " + kNotAWebPage);
      });
      return;
    }
    headerOrigin_ = WebOrigin(address);
    WebKitURIRequest* request = webkit_uri_request_new(address.c_str());
    SoupMessageHeaders* sent = webkit_uri_request_get_http_headers(request);
    if (sent && !headerOrigin_.empty()) {
      for (const auto& [name, value] : headers_) {
        soup_message_headers_append(sent, name.c_str(), value.c_str());
      }
    }
    webkit_web_view_load_request(view_, request);
    g_object_unref(request);
  }

  int progress() const override {
    if (!started_) return 0;
    if (done_) return 100;
    if (awaitingStart_) return 0;
    return std::min(99, static_cast<int>(webkit_web_view_get_estimated_load_progress(view_) * 100));
  }
  std::string address() const override { return Text(webkit_web_view_get_uri(view_)); }

  void RunScript(const std::string& script) override {
    webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
  }
  bool CanGoBack() const override { return webkit_web_view_can_go_back(view_); }
  void GoBack() override {
    if (!CanGoBack()) return;
    Request();
    headerOrigin_.clear();
    webkit_web_view_go_back(view_);
  }

 private:
  // A load asked for by the game: until WebKit reports it started, load ends and failures
  // belong to the load it abandons and are not reported.
  void Request() {
    started_ = true;
    done_ = false;
    failed_ = false;
    awaitingStart_ = true;
  }

  void Place() {
    const double scaleX = placement_.frameWidth > 0
                              ? static_cast<double>(placement_.desktopWidth) / placement_.frameWidth
                              : 1.0;
    const double scaleY =
        placement_.frameHeight > 0
            ? static_cast<double>(placement_.desktopHeight) / placement_.frameHeight
            : 1.0;
    const int left = static_cast<int>(margins_.left * scaleX);
    const int top = static_cast<int>(margins_.top * scaleY);
    const int width =
        std::max(1, placement_.desktopWidth - left - static_cast<int>(margins_.right * scaleX));
    const int height =
        std::max(1, placement_.desktopHeight - top - static_cast<int>(margins_.bottom * scaleY));
    gtk_window_move(GTK_WINDOW(window_), placement_.desktopX + left, placement_.desktopY + top);
    gtk_window_resize(GTK_WINDOW(window_), width, height);
  }

  static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                              gpointer self) {
    auto* view = static_cast<WebKitView*>(self);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    gchar* text =
        jsc_value_is_string(value) ? jsc_value_to_string(value) : jsc_value_to_json(value, 0);
    // The origin of the page the view last committed to, not of its current address: that one
    // already names a page being loaded while the old page still runs and may post.
    WebMessage message{Text(text), view->committedOrigin_};
    g_free(text);
    view->events_.Push([view, message] {
      if (view->options_.callbacks.onMessage) view->options_.callbacks.onMessage(message);
    });
  }

  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* view = static_cast<WebKitView*>(self);
    const std::string address = view->address();
    const WebViewCallbacks& callbacks = view->options_.callbacks;
    switch (event) {
      case WEBKIT_LOAD_STARTED:
        view->started_ = true;
        view->done_ = false;
        view->failed_ = false;
        view->awaitingStart_ = false;
        view->events_.Push([&callbacks, address] {
          if (callbacks.onStarted) callbacks.onStarted(address);
        });
        break;
      case WEBKIT_LOAD_COMMITTED: {
        view->committedOrigin_ = WebOrigin(address);
        WebKitWebResource* page = webkit_web_view_get_main_resource(view->view_);
        WebKitURIResponse* response = page ? webkit_web_resource_get_response(page) : nullptr;
        const guint status = response ? webkit_uri_response_get_status_code(response) : 0;
        if (status >= 400 && !view->awaitingStart_) {
          view->events_.Push([&callbacks, status, address] {
            if (callbacks.onHttpError)
              callbacks.onHttpError(std::to_string(status) + " " + address);
          });
        }
        break;
      }
      case WEBKIT_LOAD_FINISHED:
        if (view->awaitingStart_) break;
        view->done_ = true;
        if (!view->failed_) {
          view->events_.Push([&callbacks, address] {
            if (callbacks.onLoaded) callbacks.onLoaded(address);
          });
        }
        break;
      default:
        break;
    }
  }

  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingAddress,
                               GError* error, gpointer self) {
    auto* view = static_cast<WebKitView*>(self);
    // TRUE: WebKit shows no error page of its own (its load would be reported as a page loaded);
    // the game shows its own panel.
    if (view->awaitingStart_) return TRUE;
    view->failed_ = true;
    view->done_ = true;
    // A load abandoned for a newer one is not a fault of the page.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return TRUE;
    const std::string what = Text(failingAddress) + ": " + Text(error ? error->message : nullptr);
    const WebViewCallbacks& callbacks = view->options_.callbacks;
    view->events_.Push([&callbacks, what] {
      if (callbacks.onError) callbacks.onError(what);
    });
    return TRUE;
  }

  // The headers given to Load go to that address's origin only: a redirect elsewhere is
  // followed by a fresh load without them.
  static gboolean OnDecidePolicy(WebKitWebView* webView, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self) {
    auto* view = static_cast<WebKitView*>(self);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || view->headerOrigin_.empty() ||
        view->headers_.empty()) {
      return FALSE;
    }
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const std::string target = Text(webkit_uri_request_get_uri(request));
    if (WebOrigin(target) == view->headerOrigin_) return FALSE;
    view->headerOrigin_.clear();
    if (!webkit_navigation_action_is_redirect(action)) return FALSE;
    // The interrupted load's failure and end are the abandoned load's; the fresh one starts
    // from Pump, outside WebKit's signal.
    webkit_policy_decision_ignore(decision);
    view->Request();
    view->events_.Push([webView, target] { webkit_web_view_load_uri(webView, target.c_str()); });
    return TRUE;
  }

  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* key, gpointer self) {
    if (key->keyval != GDK_KEY_Escape) return FALSE;
    static_cast<WebKitView*>(self)->RaiseBackKey();
    return TRUE;
  }
  // The window manager's close of the view's window counts as the back key too; the game
  // decides whether that goes back in the page or hides the view.
  static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<WebKitView*>(self)->RaiseBackKey();
    return TRUE;
  }
  void RaiseBackKey() {
    events_.Push([this] {
      if (options_.callbacks.onBackKey) options_.callbacks.onBackKey();
    });
  }

  std::shared_ptr<Live> live_;
  WebViewOptions options_;
  WebViewEvents events_;
  WebKitUserContentManager* content_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebViewMargins margins_;
  GameFramePlacement placement_;
  int textZoom_ = 100;
  bool visible_ = false;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::string headerOrigin_;
  std::string committedOrigin_;  // of the page now shown
  bool started_ = false;
  bool done_ = false;
  bool failed_ = false;
  bool awaitingStart_ = false;
};

class WebKitBackend final : public WebViewBackend {
 public:
  WebKitBackend() : live_(std::make_shared<Live>()), context_(webkit_web_context_new_ephemeral()) {}
  ~WebKitBackend() override {
    if (!live_->views.empty()) {
      log::Error("web view backend destroyed before {} of its views", live_->views.size());
    }
    g_object_unref(context_);
    Pump();
  }

  std::unique_ptr<WebView> CreateView(WebViewOptions options) override {
    return std::make_unique<WebKitView>(live_, context_, std::move(options));
  }
  void Pump() override {
    for (int i = 0; i < kMaximumDispatchesPerPump && g_main_context_iteration(nullptr, FALSE);
         ++i) {
    }
    DeliverWebViewEvents(live_->views);
  }
  bool real() const override { return true; }

 private:
  std::shared_ptr<Live> live_;
  WebKitWebContext* context_ = nullptr;
};

}  // namespace

std::unique_ptr<WebViewBackend> StartWebKitWebViewBackend(std::string* why) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) {
    *why = "no display ($DISPLAY and $WAYLAND_DISPLAY are unset)";
    return nullptr;
  }
  static const bool started = gtk_init_check(nullptr, nullptr);
  if (!started) {
    *why = "GTK cannot open the display";
    return nullptr;
  }
  return std::make_unique<WebKitBackend>();
}

}  // namespace engine::device
