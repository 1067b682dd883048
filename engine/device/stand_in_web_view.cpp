/*
 * Stands in for a web view by fetching pages with curl and recording what it was asked to do,
 * without rendering pages or running scripts. Load starts a transfer on the multi handle shared by
 * the backend's views; Pump advances the transfers, queues each completion on its view and then
 * delivers the queued events. TransferDone then follows a redirect, reports a failure or finishes
 * the page. The test hooks queue their outcomes the same way, so callbacks run from Pump and not
 * from the call that caused them.
 */
#include "engine/device/stand_in_web_view.h"

#include <curl/curl.h>

#include <algorithm>

#include "engine/device/web_origin.h"
#include "engine/device/web_view_events.h"
#include "engine/log/log.h"

namespace engine::device {
namespace {

constexpr int kMaximumRedirects = 10;
constexpr long kConnectTimeoutSeconds = 10;
// Limits one transfer, not the whole load: each redirect starts a new handle with a fresh
// allowance.
constexpr long kTransferTimeoutSeconds = 30;

class StandInView;

}  // namespace

// Held jointly by the backend and its views, so a view that outlives the backend can still take
// itself out of `live`.
struct StandInWebViewBackend::State {
  CURLM* multi = nullptr;
  bool fetchPages = true;
  std::vector<StandInView*> live;
  int created = 0;
};

namespace {

// curl treats a return other than the size it passed as a write error and ends the transfer.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

class StandInView final : public StandInWebView {
 public:
  StandInView(std::shared_ptr<StandInWebViewBackend::State> state, WebViewOptions options)
      : state_(std::move(state)), options_(std::move(options)) {
    state_->live.push_back(this);
    ++state_->created;
  }
  ~StandInView() override {
    StopTransfer();
    std::erase(state_->live, this);
  }

  WebViewEvents& events() { return events_; }
  int transferSerial() const { return transferSerial_; }

  // Called by the backend when a transfer of this view ended; one it no longer waits for (a new
  // load or a test hook ended the load first) is ignored.
  void TransferDone(int transfer, CURLcode result) {
    // Example: a completion queued for transfer 3 is dropped once transfer 4 has started. The null
    // check covers a load ended by a test hook, which stops the transfer without changing the
    // serial.
    if (transfer != transferSerial_ || !transfer_) return;
    long status = 0;
    curl_easy_getinfo(transfer_, CURLINFO_RESPONSE_CODE, &status);
    char* redirect = nullptr;
    curl_easy_getinfo(transfer_, CURLINFO_REDIRECT_URL, &redirect);
    // The redirect address belongs to the handle, so it is copied before StopTransfer frees it.
    const std::string redirectTo = redirect ? redirect : "";
    const std::string error = curlError_[0] ? curlError_ : curl_easy_strerror(result);
    StopTransfer();
    if (result != CURLE_OK) {
      status_ = 0;
      Fail(error);
      return;
    }
    status_ = static_cast<int>(status);
    if (status_ >= 300 && status_ < 400 && !redirectTo.empty()) {
      // Ten redirects are followed and the eleventh fails.
      if (++redirects_ > kMaximumRedirects) {
        Fail("more than " + std::to_string(kMaximumRedirects) + " redirects");
        return;
      }
      address_ = redirectTo;
      loaded_.push_back(redirectTo);
      StartTransfer();
      return;
    }
    // Only the last hop's body becomes the page; StartTransfer empties receiving_ for every hop.
    pageBody_ = std::move(receiving_);
    // An error status still counts as a loaded page, so onHttpError is followed by onLoaded.
    if (status_ >= 400) RaiseHttpError(status_);
    FinishLoaded();
  }

  // --- WebView
  void SetMargins(const WebViewMargins& margins) override {
    margins_ = WithoutNegativeMargins(margins);
  }
  WebViewMargins margins() const override { return margins_; }
  void SetGameFrame(const GameFramePlacement&) override {}
  void SetTextZoom(int percent) override { textZoom_ = percent; }
  int textZoom() const override { return textZoom_; }
  void SetVisible(bool visible) override { visible_ = visible; }
  bool visible() const override { return visible_; }
  void ClearHeaders() override { headers_.clear(); }
  void AddHeader(const std::string& name, const std::string& value) override {
    headers_.emplace_back(name, value);
  }

  void Load(const std::string& address) override {
    StopTransfer();
    // Loading after going back drops the forward entries: with A, B, C and index_ at B, loading D
    // leaves A, B, D.
    if (index_ + 1 < history_.size()) history_.resize(index_ + 1);
    history_.push_back(address);
    index_ = history_.size() - 1;
    Navigate(address, true);
  }

  // Zero until the size is known, and at most 99 until the load ends: 500 of 2000 bytes gives 25,
  // and 2000 of 2000 gives 99. A failed load also reads 100, since Fail sets done_.
  int progress() const override {
    if (!started_) return 0;
    if (done_) return 100;
    curl_off_t received = 0, expected = -1;
    if (transfer_) {
      curl_easy_getinfo(transfer_, CURLINFO_SIZE_DOWNLOAD_T, &received);
      curl_easy_getinfo(transfer_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    }
    if (expected <= 0) return 0;
    return static_cast<int>(std::min<curl_off_t>(99, received * 100 / expected));
  }

  std::string address() const override { return address_; }
  void RunScript(const std::string& script) override { scripts_.push_back(script); }
  bool CanGoBack() const override { return index_ > 0 && index_ < history_.size(); }
  void GoBack() override {
    if (!CanGoBack()) return;
    --index_;
    Navigate(history_[index_], false);
  }

  // --- test hooks
  void DeliverMessage(const std::string& text) override {
    // The origin is taken at delivery here, from the address the view has by then;
    // DeliverMessageFrom fixes it at the call.
    events_.Push([this, text] { RaiseMessage(text, WebOrigin(address_)); });
  }
  void DeliverMessageFrom(const std::string& text, const std::string& address) override {
    events_.Push([this, text, origin = WebOrigin(address)] { RaiseMessage(text, origin); });
  }
  void SimulateLoaded() override {
    events_.Push([this] {
      // Checked at delivery, not at the call, because the load may have ended in between.
      if (!started_ || done_) return;
      StopTransfer();
      FinishLoaded();
    });
  }
  void SimulateError(const std::string& reason) override {
    events_.Push([this, reason] {
      if (!started_ || done_) return;
      StopTransfer();
      Fail(reason);
    });
  }
  void SimulateHttpError(int status) override {
    events_.Push([this, status] {
      if (!started_ || done_) return;
      StopTransfer();
      status_ = status;
      RaiseHttpError(status);
      FinishLoaded();
    });
  }

  std::vector<std::pair<std::string, std::string>> sentHeaders() const override { return sent_; }
  std::vector<std::string> loadedAddresses() const override { return loaded_; }
  std::string pageBody() const override { return pageBody_; }
  int httpStatus() const override { return status_; }
  std::vector<std::string> scripts() const override { return scripts_; }
  const WebViewOptions& options() const override { return options_; }

 private:
  // A new top-level load (Load or GoBack): the headers go only to the origin of the address
  // given to Load.
  void Navigate(const std::string& address, bool withHeaders) {
    events_.Clear();
    address_ = address;
    headerOrigin_ = withHeaders ? WebOrigin(address) : "";
    loaded_.push_back(address);
    started_ = true;
    done_ = false;
    redirects_ = 0;
    status_ = 0;
    pageBody_.clear();
    // Pushed ahead of the outcomes below, so that onStarted comes before them.
    events_.Push([this, address] {
      if (options_.callbacks.onStarted) options_.callbacks.onStarted(address);
    });
    // A web page with fetchPages off starts no transfer and stays pending until a test hook ends
    // it.
    if (!IsLoadableWebPage(address)) {
      events_.Push([this] { Fail(kNotAWebPage); });
    } else if (address == "about:blank") {
      events_.Push([this] { FinishLoaded(); });
    } else if (state_->fetchPages) {
      StartTransfer();
    }
  }

  void StartTransfer() {
    sent_.clear();
    receiving_.clear();
    curlError_[0] = '\0';
    transfer_ = curl_easy_init();
    ++transferSerial_;
    curl_easy_setopt(transfer_, CURLOPT_URL, address_.c_str());
    curl_easy_setopt(transfer_, CURLOPT_PROTOCOLS_STR, "http,https");
    // TransferDone follows redirects itself, so the origin check below and the protocol limit
    // apply to each hop, and loaded_ lists it.
    curl_easy_setopt(transfer_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(transfer_, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(transfer_, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(transfer_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(transfer_, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(transfer_, CURLOPT_WRITEDATA, &receiving_);
    // curl writes to this buffer and to receiving_ while the handle lives; both are members, so
    // the view must stay at one address.
    curl_easy_setopt(transfer_, CURLOPT_ERRORBUFFER, curlError_);
    curl_easy_setopt(transfer_, CURLOPT_PRIVATE, static_cast<void*>(this));
    if (!options_.userAgent.empty()) {
      curl_easy_setopt(transfer_, CURLOPT_USERAGENT, options_.userAgent.c_str());
    }
    // Each hop is checked anew: a redirect to another origin goes out without the headers and
    // leaves sent_ empty.
    if (WebOrigin(address_) == headerOrigin_) {
      for (const auto& [name, value] : headers_) {
        // "Name;" is how curl sends a header with an empty value ("Name:" would drop it).
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        headerList_ = curl_slist_append(headerList_, line.c_str());
        sent_.emplace_back(name, value);
      }
      curl_easy_setopt(transfer_, CURLOPT_HTTPHEADER, headerList_);
    }
    // Nothing is sent until Pump next runs the multi handle.
    curl_multi_add_handle(state_->multi, transfer_);
  }

  // Does nothing when no transfer is running. The handle leaves the multi handle before its
  // cleanup, and the header list goes last because curl reads it without copying.
  void StopTransfer() {
    if (transfer_) {
      curl_multi_remove_handle(state_->multi, transfer_);
      curl_easy_cleanup(transfer_);
      transfer_ = nullptr;
    }
    curl_slist_free_all(headerList_);
    headerList_ = nullptr;
  }

  void FinishLoaded() {
    done_ = true;
    if (options_.callbacks.onLoaded) options_.callbacks.onLoaded(address_);
  }
  void Fail(const std::string& reason) {
    done_ = true;
    if (options_.callbacks.onError) options_.callbacks.onError(address_ + ": " + reason);
  }
  void RaiseHttpError(int status) {
    if (options_.callbacks.onHttpError) {
      options_.callbacks.onHttpError(std::to_string(status) + " " + address_);
    }
  }
  void RaiseMessage(const std::string& text, const std::string& origin) {
    if (options_.callbacks.onMessage) options_.callbacks.onMessage(WebMessage{text, origin});
  }

  std::shared_ptr<StandInWebViewBackend::State> state_;
  WebViewOptions options_;
  WebViewEvents events_;
  WebViewMargins margins_;
  int textZoom_ = 100;
  bool visible_ = false;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::vector<std::pair<std::string, std::string>> sent_;
  std::string headerOrigin_;
  std::string address_;
  std::vector<std::string> history_;
  std::size_t index_ = 0;
  std::vector<std::string> loaded_;
  std::vector<std::string> scripts_;
  bool started_ = false;
  bool done_ = false;
  int redirects_ = 0;
  int status_ = 0;
  std::string pageBody_;
  std::string receiving_;
  char curlError_[CURL_ERROR_SIZE] = {};
  CURL* transfer_ = nullptr;
  int transferSerial_ = 0;
  curl_slist* headerList_ = nullptr;
};

}  // namespace

StandInWebViewBackend::StandInWebViewBackend(bool fetchPages) : state_(std::make_shared<State>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  state_->multi = curl_multi_init();
  state_->fetchPages = fetchPages;
}

StandInWebViewBackend::~StandInWebViewBackend() {
  if (!state_->live.empty()) {
    log::Error("web view backend destroyed before {} of its views", state_->live.size());
  }
  curl_multi_cleanup(state_->multi);
  state_->multi = nullptr;
}

std::unique_ptr<WebView> StandInWebViewBackend::CreateView(WebViewOptions options) {
  return std::make_unique<StandInView>(state_, std::move(options));
}

// A redirect followed during delivery only advances on the next Pump, so each hop takes at least
// one more call.
void StandInWebViewBackend::Pump() {
  int running = 0;
  curl_multi_perform(state_->multi, &running);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(state_->multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    void* owner = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
    // Copied now, because the message is no longer valid once its handle leaves the multi handle.
    const CURLcode result = message->data.result;
    // A handle still in the multi handle is its view's current transfer.
    // Queued, not called here: the view's callbacks run with the rest of its events below.
    auto* view = static_cast<StandInView*>(owner);
    view->events().Push([view, transfer = view->transferSerial(), result] {
      view->TransferDone(transfer, result);
    });
  }
  DeliverWebViewEvents(state_->live);
}

std::vector<StandInWebView*> StandInWebViewBackend::views() const {
  return {state_->live.begin(), state_->live.end()};
}

// Views are appended on creation and erased without reordering, so the last is the newest still
// alive; null when there is none.
StandInWebView* StandInWebViewBackend::latest() const {
  return state_->live.empty() ? nullptr : state_->live.back();
}

int StandInWebViewBackend::createdCount() const {
  return state_->created;
}

}  // namespace engine::device
