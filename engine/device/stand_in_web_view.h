#pragma once
// The web view for runs without a display: it fetches pages over HTTP (libcurl, driven by the
// backend's Pump without blocking) and raises the same callbacks as the real view, but runs no
// script. Tests reach its views through the backend and play the page's part with the hooks:
//
//   auto backend = std::make_unique<StandInWebViewBackend>();
//   StandInWebViewBackend* standIn = backend.get();      // keep before handing the backend on
//   ... standIn->latest()->DeliverMessage("close_webview"); backend->Pump();

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/device/web_view.h"

namespace engine::device {

class StandInWebView : public WebView {
 public:
  // --- test hooks: each is queued and takes effect in the backend's next Pump(), as the real
  // view's events do.
  // A bridge message from the page now shown (its origin is that of address()).
  virtual void DeliverMessage(const std::string& text) = 0;
  // A bridge message as sent by a top-level page at `address` (an origin such as
  // "http://127.0.0.1:8080" also serves).
  virtual void DeliverMessageFrom(const std::string& text, const std::string& address) = 0;
  // The load under way ends as loaded (progress 100, onLoaded), the network not waited for.
  virtual void SimulateLoaded() = 0;
  // The load under way fails: onError with "<address>: <reason>", progress 100.
  virtual void SimulateError(const std::string& reason) = 0;
  // The page is answered with this HTTP status: onHttpError, then the page loads.
  virtual void SimulateHttpError(int status) = 0;

  // --- what the view was asked to do
  // Headers sent with the last request of the current load (name, value), in order.
  virtual std::vector<std::pair<std::string, std::string>> sentHeaders() const = 0;
  // Every address loaded, oldest first (Load, redirects and GoBack each add one).
  virtual std::vector<std::string> loadedAddresses() const = 0;
  // The body of the last page answer ("" before one).
  virtual std::string pageBody() const = 0;
  // The HTTP status of the last page answer (0 before one or after a network failure).
  virtual int httpStatus() const = 0;
  // Scripts passed to RunScript, oldest first.
  virtual std::vector<std::string> scripts() const = 0;
  virtual const WebViewOptions& options() const = 0;
};

class StandInWebViewBackend : public WebViewBackend {
 public:
  // With `fetchPages` false, loads never end on their own: only the hooks end them (load time
  // limits, pages nobody serves).
  explicit StandInWebViewBackend(bool fetchPages = true);
  ~StandInWebViewBackend() override;

  std::unique_ptr<WebView> CreateView(WebViewOptions options) override;
  void Pump() override;
  bool real() const override { return false; }

  // Views alive now, oldest first; latest() is the newest (null when none).
  std::vector<StandInWebView*> views() const;
  StandInWebView* latest() const;
  // How many views were ever made.
  int createdCount() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace engine::device
