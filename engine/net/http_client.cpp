/*
 * Runs HTTP requests side by side on one curl multi handle. Start fills a Transfer, which holds
 * the curl handle, the header list, the request and the growing response, and files it in a map by
 * id. Poll lets curl move data, during which OnBody and OnHeader write into the Transfer, then
 * takes ended transfers out of the map and runs their callbacks. Apart from curl's one-time global
 * setup nothing is locked, so a client must not be used from two threads at once.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace engine::net {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // std::tolower is undefined for negative values, which a plain char can hold for bytes from 0x80
  // up.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

// Global setup has to precede the first curl handle, so the constructor calls this before
// curl_multi_init; call_once lets clients on several threads share it.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// OnHeader stores names in lower case, so "Content-Type" is looked up as "content-type".
std::optional<std::string> HttpResponse::Header(std::string_view name) const {
  const auto found = headers.find(Lower(name));
  if (found == headers.end()) return std::nullopt;
  return found->second;
}

// One request from Start until its callback returns. Curl holds raw pointers to this object, its
// body text and its header list, so it stays at one heap address while only the owning pointer
// moves.
struct HttpClient::Transfer {
  RequestId id = 0;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  HttpRequest request;
  Callback callback;
  HttpResponse response;
  bool tooLong = false;
  // A request curl refused to set up answers at the next Poll.
  bool refused = false;

  // The easy handle must have left the multi handle by now. It is freed before the header list it
  // refers to.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headerList) curl_slist_free_all(headerList);
  }

  // Curl calls this once per chunk, and a return value other than the chunk's size ends the
  // transfer.
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    transfer.response.bytesReceived += bytes;
    // Checked before appending, so the stored body never passes the limit; a body of exactly
    // kMaxBodyBytes is accepted. The flag lets Finish replace curl's write error with a clearer
    // reason.
    if (transfer.response.body.size() + bytes > kMaxBodyBytes) {
      transfer.tooLong = true;
      return 0;  // curl ends the transfer with a write error
    }
    transfer.response.body.append(data, bytes);
    return bytes;
  }

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::string_view line(data, size * count);
    const std::size_t colon = line.find(':');
    if (line.starts_with("HTTP/")) {
      transfer.response.headers.clear();  // a new status line (100 Continue) starts afresh
    } else if (colon != std::string_view::npos) {
      transfer.response.headers[Lower(Trim(line.substr(0, colon)))] =
          std::string(Trim(line.substr(colon + 1)));
    }
    return size * count;
  }
};

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  RequestId nextId = 1;
  std::map<RequestId, std::unique_ptr<Transfer>> transfers;

  // Status and time are read before the result is looked at, so an answer cut off in its body
  // still reports its status. `easy` is null when curl could not create a handle.
  void Finish(Transfer& transfer, CURLcode result) {
    HttpResponse& response = transfer.response;
    if (transfer.easy) {
      curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
      curl_off_t micros = 0;
      curl_easy_getinfo(transfer.easy, CURLINFO_TOTAL_TIME_T, &micros);
      response.seconds = static_cast<double>(micros) / 1e6;
    }
    if (result != CURLE_OK) {
      response.networkError = true;
      response.timedOut = result == CURLE_OPERATION_TIMEDOUT;
      response.error = transfer.tooLong ? "the answer is longer than the client accepts"
                                        : curl_easy_strerror(result);
    }
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  InitCurlOnce();
  impl_->multi = curl_multi_init();
}

// Requests still open end without their callbacks. Curl wants handles removed first, then freed,
// and the multi handle cleaned up last.
HttpClient::~HttpClient() {
  for (auto& [id, transfer] : impl_->transfers) {
    if (transfer->easy) curl_multi_remove_handle(impl_->multi, transfer->easy);
  }
  impl_->transfers.clear();
  curl_multi_cleanup(impl_->multi);
}

RequestId HttpClient::Start(HttpRequest request, Callback callback) {
  auto transfer = std::make_unique<Transfer>();
  // Ids count up and are not reused, so a late Cancel for an ended request does not hit a newer
  // one.
  transfer->id = impl_->nextId++;
  transfer->request = std::move(request);
  transfer->callback = std::move(callback);
  // The options must read from this stored copy: CURLOPT_POSTFIELDS keeps a pointer to the body
  // and does not copy it.
  const HttpRequest& r = transfer->request;
  CURL* easy = curl_easy_init();
  transfer->easy = easy;
  bool ok = easy != nullptr;
  // After the first refusal the remaining options are skipped and the request ends up marked
  // refused. curl_easy_setopt is variadic, so values need the exact type, hence 0L and curl_off_t.
  // A time limit of zero or less becomes 1 ms, because curl reads 0 as no limit.
  const auto set = [&](CURLoption option, auto value) {
    if (ok) ok = curl_easy_setopt(easy, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, r.url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0.001, r.timeLimitSeconds) * 1000));
  set(CURLOPT_CUSTOMREQUEST, r.method.c_str());
  // CURLOPT_CUSTOMREQUEST changes just the method word; without NOBODY curl would wait for the
  // body whose length a HEAD answer may announce.
  if (r.method == "HEAD") set(CURLOPT_NOBODY, 1L);
  for (const auto& [name, value] : r.headers) {
    // An empty value needs curl's "Name;" form, or curl would drop the header.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    transfer->headerList = curl_slist_append(transfer->headerList, line.c_str());
  }
  // The explicit size lets a body contain zero bytes. A POST without a body still sets empty
  // fields, so curl sends it as a post of length 0.
  if (!r.body.empty()) {
    transfer->headerList =
        curl_slist_append(transfer->headerList, ("Content-Type: " + r.contentType).c_str());
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    set(CURLOPT_POSTFIELDS, r.body.data());
  } else if (r.method == "POST") {
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    set(CURLOPT_POSTFIELDS, "");
  }
  // No "Expect: 100-continue" round trip for small bodies.
  transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
  set(CURLOPT_HTTPHEADER, transfer->headerList);
  set(CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  set(CURLOPT_WRITEDATA, transfer.get());
  set(CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  set(CURLOPT_HEADERDATA, transfer.get());
  // A failure up to here still yields an id, and the callback hears of it from Poll, never from
  // inside Start.
  if (ok) ok = curl_multi_add_handle(impl_->multi, easy) == CURLM_OK;
  transfer->refused = !ok;
  const RequestId id = transfer->id;
  impl_->transfers.emplace(id, std::move(transfer));
  return id;
}

void HttpClient::Cancel(RequestId id) {
  const auto found = impl_->transfers.find(id);
  if (found == impl_->transfers.end()) return;
  // A refused request was never added to the multi handle.
  if (found->second->easy && !found->second->refused) {
    curl_multi_remove_handle(impl_->multi, found->second->easy);
  }
  impl_->transfers.erase(found);
}

void HttpClient::Poll() {
  if (impl_->transfers.empty()) return;
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  // Ended transfers move here, out of the map, so callbacks can change the map freely and each
  // response stays alive until Poll returns.
  std::vector<std::unique_ptr<Transfer>> ended;
  for (auto it = impl_->transfers.begin(); it != impl_->transfers.end();) {
    if (it->second->refused) {
      // Any refusal during setup is reported as a malformed address, whichever option caused it.
      impl_->Finish(*it->second, CURLE_URL_MALFORMAT);
      ended.push_back(std::move(it->second));
      it = impl_->transfers.erase(it);
    } else {
      ++it;
    }
  }
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(impl_->multi, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    const auto found =
        std::find_if(impl_->transfers.begin(), impl_->transfers.end(),
                     [&](const auto& entry) { return entry.second->easy == message->easy_handle; });
    if (found == impl_->transfers.end()) continue;
    // Copied first, because removing the handle invalidates the message.
    const CURLcode result = message->data.result;
    curl_multi_remove_handle(impl_->multi, found->second->easy);
    impl_->Finish(*found->second, result);
    ended.push_back(std::move(found->second));
    impl_->transfers.erase(found);
  }
  // Callbacks last, in the order the answers ended: they may start or cancel requests.
  for (auto& transfer : ended) {
    if (transfer->callback) transfer->callback(transfer->response);
  }
}

// Counts refused requests still waiting for a Poll. Inside a callback, the requests that ended in
// the same Poll are no longer counted.
std::size_t HttpClient::inFlight() const {
  return impl_->transfers.size();
}

}  // namespace engine::net
