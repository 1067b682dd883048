/*
 * Runs a local HTTP server that plays the platform from memory: visitors, users with tokens,
 * queued notifications, rewards and received events. A request first passes ApplyFault, which may
 * answer in the route's place, then its handler from Route, and last the post-routing hook, which
 * records it unless it is a control call. Worker threads and direct calls from the owner share
 * this state under mutex_: IssueTokens and Authorised expect the caller to hold it, while the
 * other methods that touch the state take it themselves. Start binds the port and serves on a
 * thread of its own until Stop.
 */
#include "tools/platform_emulator/emulator.h"

#include <httplib.h>

#include <random>

namespace platform_emulator {
namespace {

using nlohmann::json;

// Gives two hex digits per byte, so RandomHex(16) is 32 characters long. A byte of 0xA7 becomes
// 'a' from its high half, then '7' from its low half.
std::string RandomHex(std::size_t bytes) {
  // One generator per thread, so workers can draw at the same time without a lock.
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes; ++i) {
    const auto value = static_cast<unsigned>(generator() & 0xFF);
    out += kDigits[value >> 4];
    out += kDigits[value & 0xF];
  }
  return out;
}

// The nested braces become an object with a "status" object inside it, the shape shared by the
// routes' refusals and the injected status fault.
json ErrorBody(int code, const std::string& message) {
  return {{"status", {{"code", code}, {"message", message}}}};
}

// Goes through the text once, so the ampersand of an entity just added is not escaped again.
// Quotes are covered because the result is also put inside an attribute.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A JSON string literal that is also safe inside a <script> element.
std::string ScriptString(const std::string& text) {
  std::string literal = json(text).dump();
  std::string out;
  for (char c : literal) {
    if (c == '<') {
      out += "\\u003c";
    } else {
      out += c;
    }
  }
  return out;
}

// The page's script: `send` posts one message through the game's bridge; with no bridge (an
// ordinary browser) it shows the message instead.
constexpr const char* kPageScript = R"JS(
function send(message) {
  if (window.inkfallBridge && typeof window.inkfallBridge.call === 'function') {
    window.inkfallBridge.call(message);
  } else {
    document.getElementById('out').textContent = 'bridge message: ' + message;
  }
}
function signIn(name) {
  fetch('/webview/signin', {method: 'POST', headers: {'Content-Type': 'application/json'},
                            body: JSON.stringify({userName: name})})
    .then(function (r) { return r.json(); })
    .then(function (login) {
      send(JSON.stringify(login));
      document.getElementById('out').textContent = 'Signed in as ' + login.userName;
    });
}
// The profile goes from the page with the session; only the way back stays.
function signOut() {
  send('logout');
  document.querySelectorAll('.profile').forEach(function (e) { e.remove(); });
  document.getElementById('out').textContent = 'Signed out';
}
function poke(path, body) {
  fetch(path, {method: 'POST', headers: {'Content-Type': 'application/json'},
               body: JSON.stringify(body)})
    .then(function () { document.getElementById('out').textContent = 'Done: ' + path; });
}
)JS";

constexpr const char* kPageStyle = R"CSS(
body { font-family: sans-serif; background: #F4EFE6; color: #21243A; margin: 0; padding: 24px; }
h1 { color: #2B59C3; }
button { display: block; width: 100%; font-size: 20px; margin: 10px 0; padding: 14px;
         border: 3px solid #21243A; border-radius: 14px; background: #F7C81C; color: #21243A; }
button.quiet { background: #FFFFFF; }
input { width: 100%; font-size: 20px; padding: 10px; box-sizing: border-box; }
#out { margin-top: 16px; min-height: 24px; }
)CSS";

}  // namespace

// `kind` keeps its old value when the name is unknown. A new kind needs its name here and a case
// in ApplyFault.
bool ParseFaultKind(const std::string& name, Fault::Kind& kind) {
  static const std::map<std::string, Fault::Kind> kKinds = {
      {"delay", Fault::Kind::Delay},     {"status", Fault::Kind::Status},
      {"garbage", Fault::Kind::Garbage}, {"truncated", Fault::Kind::Truncated},
      {"close", Fault::Kind::Close},     {"no-status-header", Fault::Kind::NoStatusHeader}};
  const auto found = kKinds.find(name);
  if (found == kKinds.end()) return false;
  kind = found->second;
  return true;
}

Emulator::Emulator(EmulatorOptions options)
    : options_(std::move(options)), server_(std::make_unique<httplib::Server>()) {
  // Copied out so that the factory does not reach into this object. The server owns the pool that
  // the factory returns.
  const int threads = options_.threads;
  server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  Route();
}

// Joins the thread before the members go: destroying a std::thread that is still joinable ends the
// program.
Emulator::~Emulator() {
  Stop();
}

// Binds on the caller's thread, so a port that cannot be had is reported as false and port_ is
// settled before baseUrl is used. Calling it again before Stop changes nothing and returns true.
bool Emulator::Start() {
  if (thread_.joinable()) return true;
  // With port 0 the system chooses, and port_ takes the number it chose; a fixed port that cannot
  // be bound gives -1.
  port_ = options_.port == 0
              ? server_->bind_to_any_port(options_.host)
              : (server_->bind_to_port(options_.host, options_.port) ? options_.port : -1);
  if (port_ <= 0) return false;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Gives the new thread time to begin serving before Start returns, in at most 5000 naps of a
  // millisecond.
  for (int waited = 0; !server_->is_running() && waited < 5000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void Emulator::Stop() {
  if (!thread_.joinable()) return;
  // stop() makes listen_after_bind return, which lets the join finish. The thread is then no
  // longer joinable, so a second Stop does nothing.
  server_->stop();
  thread_.join();
}

// Uses the bound port, not the requested one, which may be 0, so it is meaningful only once Start
// has succeeded.
std::string Emulator::baseUrl() const {
  return "http://" + options_.host + ":" + std::to_string(port_);
}

void Emulator::InjectFault(const Fault& fault) {
  std::lock_guard lock(mutex_);
  faults_.push_back(fault);
}

void Emulator::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.clear();
}

// Shows from the next answer on, as the post-routing hook reads the value for each response.
void Emulator::SetServerStatus(int status) {
  std::lock_guard lock(mutex_);
  serverStatus_ = status;
}

void Emulator::QueueNotification(const std::string& distinctId, const std::string& title,
                                 const std::string& description) {
  std::lock_guard lock(mutex_);
  notifications_.push_back({distinctId, title, description});
}

void Emulator::GiveReward(const std::string& userName, int vexoGem, int vexoStar, int luckyTicket) {
  std::lock_guard lock(mutex_);
  // An empty name means the user whose tokens were issued last. A name that has not signed in is
  // ignored, since find, unlike [], adds no user.
  const std::string name = userName.empty() ? lastUser_ : userName;
  const auto found = users_.find(name);
  if (found == users_.end()) return;
  // Replaces a reward not yet collected instead of adding to it: 3 gems and then 1 leaves 1.
  found->second.reward = {
      {"vexoGem", vexoGem}, {"vexoStar", vexoStar}, {"luckyTicket", luckyTicket}};
}

void Emulator::ExpireAccessTokens() {
  std::lock_guard lock(mutex_);
  // Authorised compares with >=, so a token stamped with the current time is already expired.
  // Refresh tokens are untouched, so a client can still renew its session.
  for (auto& [name, user] : users_) user.expires = std::chrono::steady_clock::now();
}

json Emulator::SignIn(const std::string& userName) {
  std::lock_guard lock(mutex_);
  // A returning name keeps its record and gets new tokens. The reply is built under the lock
  // because `user` refers into users_.
  User& user = IssueTokens(userName);
  return {{"userName", user.name},
          {"accessToken", user.accessToken},
          {"refreshToken", user.refreshToken}};
}

// Returns a copy, so the caller can go through it while workers keep adding requests.
std::vector<RecordedRequest> Emulator::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::vector<json> Emulator::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

// Compares the whole path, not a prefix; the query is not part of it. Paths under /emulator/ are
// not recorded, so they count as 0.
int Emulator::CountRequests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  int count = 0;
  for (const auto& request : requests_) count += request.path == path ? 1 : 0;
  return count;
}

// Call with mutex_ held, and use the reference only while it is. The new pair overwrites the old
// one, so a user has one session at a time and earlier tokens stop matching.
Emulator::User& Emulator::IssueTokens(const std::string& userName) {
  // Has to be asked before users_[userName], which creates the entry. Otherwise the welcome reward
  // below would not be given to anyone.
  const bool isNew = !users_.contains(userName);
  User& user = users_[userName];
  user.name = userName;
  user.accessToken = "at-" + RandomHex(16);
  user.refreshToken = "rt-" + RandomHex(16);
  user.expires = std::chrono::steady_clock::now() + options_.accessTokenLife;
  if (isNew && options_.welcomeGifts) {
    user.reward = {{"vexoGem", 5}, {"vexoStar", 0}, {"luckyTicket", 2}};
  }
  lastUser_ = userName;
  return user;
}

// A null body is sent as empty content, which is how a poll says that nothing is waiting.
void Emulator::Answer(httplib::Response& res, int status, const json& body) const {
  res.status = status;
  res.set_content(body.is_null() ? std::string() : body.dump(), "application/json");
}

bool Emulator::HasGameToken(const httplib::Request& req) const {
  // A missing header reads as an empty string, so without the first test an emulator with no token
  // set would accept requests that send none.
  return !options_.gameToken.empty() &&
         req.get_header_value("public_game_token_key") == options_.gameToken;
}

// Call with mutex_ held, as the pointer leads into users_. On null the answer is already written,
// so the caller only has to return.
Emulator::User* Emulator::Authorised(const httplib::Request& req, httplib::Response& res) {
  const std::string header = req.get_header_value("Authorization");
  const std::string token = header.starts_with("Bearer ") ? header.substr(7) : "";
  for (auto& [name, user] : users_) {
    if (token.empty() || user.accessToken != token) continue;
    // An expired token gets code 2003 and an unknown one 2001, so a client can tell when a refresh
    // is worth trying.
    if (std::chrono::steady_clock::now() >= user.expires) {
      Answer(res, 400, ErrorBody(2003, "access token expired"));
      return nullptr;
    }
    return &user;
  }
  Answer(res, 400, ErrorBody(2001, "access token not valid"));
  return nullptr;
}

bool Emulator::ApplyFault(const httplib::Request& req, httplib::Response& res) {
  Fault fault;
  {
    // The fault is copied and counted down under the lock but acted on after it, so a delay does
    // not hold up other requests.
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(faults_.begin(), faults_.end(), [&](const Fault& f) {
      // A prefix match: "/v1/" covers the whole REST API. The controls are exempt, so they stay
      // reachable while faults are waiting.
      return req.path.starts_with(f.path) && !req.path.starts_with("/emulator/");
    });
    if (found == faults_.end()) return false;
    fault = *found;
    // A count of 2 drops to 1 and the fault stays; the next match takes it to 0 and removes it.
    if (--found->count <= 0) faults_.erase(found);
  }
  switch (fault.kind) {
    case Fault::Kind::Delay:
      std::this_thread::sleep_for(std::chrono::milliseconds(fault.delayMs));
      // Returning false lets the route give its usual answer, only later.
      return false;
    case Fault::Kind::NoStatusHeader:
      // A note to the post-routing hook, which takes it off again before the answer goes out.
      res.set_header("X-Emulator-Drop-Status", "1");
      return false;
    case Fault::Kind::Status:
      Answer(res, fault.status, ErrorBody(fault.status, "injected fault"));
      return true;
    case Fault::Kind::Garbage:
      res.status = 200;
      res.set_content("<<garbage \x01\x02 not json>>", "application/json");
      return true;
    case Fault::Kind::Truncated:
      res.status = 200;
      // Breaks off inside a key but is sent with its true length, so the transfer succeeds and it
      // is the JSON parser that fails.
      res.set_content(R"({"distinctId":"d-trunc","config":{"idleEve)", "application/json");
      return true;
    case Fault::Kind::Close:
      res.status = 200;
      // Promises 1000 bytes and delivers 14, so here the transfer itself fails.
      res.set_content_provider(
          1000, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write(R"({"distinctId":)", 14);
            return false;  // the connection is closed with 986 bytes still owed
          });
      return true;
  }
  return false;
}

void Emulator::Route() {
  httplib::Server& s = *server_;
  // Handled skips the routes but not the post-routing hook, so a faulted request is still
  // recorded.
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    return ApplyFault(req, res) ? httplib::Server::HandlerResponse::Handled
                                : httplib::Server::HandlerResponse::Unhandled;
  });
  // Requests are recorded once their body has been read, before the answer goes out.
  s.set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (!req.path.starts_with("/emulator/")) {
      RecordedRequest record{req.method, req.path, {}, req.body};
      for (const auto& [name, value] : req.headers) {
        std::string lower = name;
        // Header names ignore case, so one spelling is kept for lookups. The cast matters because
        // tolower is undefined for negative char values.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        record.headers[lower] = value;
      }
      std::lock_guard lock(mutex_);
      requests_.push_back(std::move(record));
    }
    if (res.has_header("X-Emulator-Drop-Status")) {
      res.headers.erase("X-Emulator-Drop-Status");
      return;
    }
    // The handler's lock ended when it returned and the one above ended with its block, so taking
    // mutex_ again cannot deadlock.
    std::lock_guard lock(mutex_);
    res.set_header("server_status", std::to_string(serverStatus_));
  });

  // --- the platform's REST API
  s.Get("/", [this](const httplib::Request&, httplib::Response& res) {
    Answer(res, 200, {{"service", "Tandrel platform emulator"}});
  });
  s.Post("/v1/visitor/identify", [this](const httplib::Request& req, httplib::Response& res) {
    if (!HasGameToken(req)) return Answer(res, 403, ErrorBody(1001, "unknown game"));
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object, so the
    // check below catches it too. The other handlers parse the same way.
    const json body = json::parse(req.body, nullptr, false);
    if (!body.is_object() || !body.contains("deviceId") || !body["deviceId"].is_string()) {
      return Answer(res, 400, ErrorBody(1002, "malformed identify body"));
    }
    std::lock_guard lock(mutex_);
    std::string distinctId;
    // A visitor that sends an id gets the same one back, provided it is in devices_. Without an
    // id, or with one that is not a string, it is registered as new.
    if (body.contains("distinctId") && body["distinctId"].is_string()) {
      distinctId = body["distinctId"].get<std::string>();
      if (!devices_.contains(distinctId)) {
        return Answer(res, 400, ErrorBody(4002, "unknown distinct id"));
      }
    } else {
      // The counter keeps ids distinct even if the random part should repeat.
      distinctId = "d-" + std::to_string(nextId_++) + "-" + RandomHex(6);
      devices_[distinctId] = body["deviceId"].get<std::string>();
      if (options_.welcomeGifts) {
        notifications_.push_back(
            {distinctId, "Welcome to Tandrel", "Sign in to turn your play into rewards."});
      }
    }
    Answer(res, 200,
           {{"distinctId", distinctId},
            {"status", "visitor"},
            {"nickName", "Visitor"},
            {"config", options_.gameConfig},
            {"profileWebviewLink", baseUrl() + "/webview"}});
  });
  s.Get("/v1/auth/verify", [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    if (Authorised(req, res)) Answer(res, 200, {{"valid", true}});
  });
  s.Get("/v1/auth/refresh", [this](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex_);
    const std::string token = req.get_header_value("refresh_token");
    for (auto& [name, user] : users_) {
      if (token.empty() || user.refreshToken != token) continue;
      // `name` is already a key, so this adds no entry while the loop runs. Both tokens change, so
      // a refresh token works once.
      const User& renewed = IssueTokens(name);
      return Answer(res, 200,
                    {{"accessToken", renewed.accessToken}, {"refreshToken", renewed.refreshToken}});
    }
    Answer(res, 400, ErrorBody(2002, "refresh token not valid"));
  });
  s.Post("/v1/events", [this](const httplib::Request& req, httplib::Response& res) {
    if (!HasGameToken(req)) return Answer(res, 403, ErrorBody(1001, "unknown game"));
    const json body = json::parse(req.body, nullptr, false);
    if (!body.is_object()) return Answer(res, 400, ErrorBody(1002, "malformed event"));
    std::lock_guard lock(mutex_);
    events_.push_back(body);
    Answer(res, 200, {{"received", true}});
  });
  // Shared by the two polls below: `user` demands an access token and lifts the distinct id
  // filter.
  const auto poll = [this](const httplib::Request& req, httplib::Response& res, bool user) {
    if (!HasGameToken(req)) return Answer(res, 403, ErrorBody(1001, "unknown game"));
    std::lock_guard lock(mutex_);
    std::string distinctId = req.get_header_value("distinct_id");
    if (user && !Authorised(req, res)) return;
    const auto found =
        std::find_if(notifications_.begin(), notifications_.end(), [&](const Notification& n) {
          // A visitor gets the oldest entry that bears its id or none; a signed-in user gets the
          // oldest entry whatever its id.
          return n.distinctId.empty() || user || n.distinctId == distinctId;
        });
    if (found == notifications_.end()) return Answer(res, 200, nullptr);
    // Copied out before the erase, which invalidates `found`. A poll takes one notification, so
    // two waiting need two polls.
    const json body = {{"title", found->title}, {"description", found->description}};
    notifications_.erase(found);
    Answer(res, 200, body);
  };
  s.Post("/v1/notifications/user/new",
         [poll](const httplib::Request& req, httplib::Response& res) { poll(req, res, true); });
  s.Post("/v1/notifications/visitor/new",
         [poll](const httplib::Request& req, httplib::Response& res) { poll(req, res, false); });
  s.Get("/v1/user/reward", [this](const httplib::Request& req, httplib::Response& res) {
    if (!HasGameToken(req)) return Answer(res, 403, ErrorBody(1001, "unknown game"));
    std::lock_guard lock(mutex_);
    User* user = Authorised(req, res);
    if (!user) return;
    json reward = user->reward.is_object()
                      ? user->reward
                      : json{{"vexoGem", 0}, {"vexoStar", 0}, {"luckyTicket", 0}};
    // Cleared under the same lock that read it, so two requests cannot both collect the reward.
    user->reward = nullptr;
    Answer(res, 200, reward);
  });

  // --- the sign-in and profile page
  s.Get("/webview", [this](const httplib::Request& req, httplib::Response& res) {
    res.status = 200;
    res.set_content(Page(req), "text/html; charset=utf-8");
  });
  s.Post("/webview/signin", [this](const httplib::Request& req, httplib::Response& res) {
    const json body = json::parse(req.body, nullptr, false);
    // value() throws on anything but an object, so is_object has to be tested first.
    std::string name = body.is_object() && body.value("userName", json()).is_string()
                           ? body["userName"].get<std::string>()
                           : "";
    if (name.empty() || name.size() > 40) {
      return Answer(res, 400, ErrorBody(1003, "a user name of 1 to 40 characters"));
    }
    // SignIn takes mutex_ itself, so this handler must not be holding it.
    Answer(res, 200, SignIn(name));
  });

  // --- controls for development and tests
  s.Post("/emulator/fault", [this](const httplib::Request& req, httplib::Response& res) {
    const json body = json::parse(req.body, nullptr, false);
    Fault fault;
    if (!body.is_object() || !ParseFaultKind(body.value("kind", ""), fault.kind)) {
      return Answer(res, 400,
                    ErrorBody(1,
                              "kind: delay, status, garbage, truncated, close or "
                              "no-status-header"));
    }
    // With only a kind given, the fault hits one request, on whichever route outside /emulator/ is
    // called next.
    fault.path = body.value("path", "/");
    fault.count = body.value("count", 1);
    fault.status = body.value("status", 500);
    fault.delayMs = body.value("delayMs", 0);
    InjectFault(fault);
    Answer(res, 200, {{"ok", true}});
  });
  s.Post("/emulator/status", [this](const httplib::Request& req, httplib::Response& res) {
    const json body = json::parse(req.body, nullptr, false);
    if (!body.is_object() || !body.value("server_status", json()).is_number_integer()) {
      return Answer(res, 400, ErrorBody(1, "server_status: 0, 1 or 2"));
    }
    SetServerStatus(body["server_status"].get<int>());
    Answer(res, 200, {{"ok", true}});
  });
  s.Post("/emulator/notify", [this](const httplib::Request& req, httplib::Response& res) {
    const json body = json::parse(req.body, nullptr, false);
    if (!body.is_object()) return Answer(res, 400, ErrorBody(1, "title and description"));
    // Without a distinctId the message is open to whoever polls first, as delivery removes it.
    QueueNotification(body.value("distinctId", ""), body.value("title", "Tandrel"),
                      body.value("description", "A message from the platform."));
    Answer(res, 200, {{"ok", true}});
  });
  s.Post("/emulator/reward", [this](const httplib::Request& req, httplib::Response& res) {
    const json body = json::parse(req.body, nullptr, false);
    if (!body.is_object()) return Answer(res, 400, ErrorBody(1, "vexoGem, vexoStar, luckyTicket"));
    GiveReward(body.value("userName", ""), body.value("vexoGem", 0), body.value("vexoStar", 0),
               body.value("luckyTicket", 0));
    Answer(res, 200, {{"ok", true}});
  });
  s.Post("/emulator/expire", [this](const httplib::Request&, httplib::Response& res) {
    ExpireAccessTokens();
    Answer(res, 200, {{"ok", true}});
  });
  s.Get("/emulator/state", [this](const httplib::Request&, httplib::Response& res) {
    // One lock over the whole answer makes it a snapshot of a single moment.
    std::lock_guard lock(mutex_);
    json users = json::array();
    for (const auto& [name, user] : users_) users.push_back(name);
    Answer(res, 200,
           {{"devices", devices_.size()},
            {"users", users},
            {"events", events_},
            {"queuedNotifications", notifications_.size()}});
  });
}

std::string Emulator::Page(const httplib::Request& req) {
  std::string signedInAs;
  {
    // Held just for the lookup; the page is built from the copied name. An absent or unknown token
    // leaves it empty, which selects the sign-in form.
    std::lock_guard lock(mutex_);
    const std::string token = req.get_header_value("user_access_token");
    for (const auto& [name, user] : users_) {
      if (!token.empty() && user.accessToken == token) signedInAs = name;
    }
  }
  std::string body;
  if (signedInAs.empty()) {
    body = R"HTML(<h1>Tandrel</h1><p>Sign in to turn your play into rewards.</p>
<input id="name" value="Player" maxlength="40" aria-label="user name">
<button id="signin" onclick="signIn(document.getElementById('name').value)">Sign in</button>)HTML";
  } else {
    body =
        "<h1>Tandrel</h1><p class=\"profile\">Signed in as <b>" + HtmlEscape(signedInAs) +
        "</b></p>" +
        R"HTML(<button class="profile" onclick="poke('/emulator/notify', {title: 'Tandrel', description: 'A notification from your profile page.'})">Send me a notification</button>
<button class="profile" onclick="poke('/emulator/reward', {userName: )HTML" +
        HtmlEscape(ScriptString(signedInAs)) +
        R"HTML(, vexoGem: 3, vexoStar: 1, luckyTicket: 1})">Give me a reward for my next win</button>
<button class="quiet profile" onclick="send('check')">Check my session when I close this</button>
<button class="quiet profile" onclick="send('url_link=https://tandrel.example/help')">Help (opens the browser)</button>
<button class="quiet profile" id="logout" onclick="signOut()">Sign out</button>)HTML";
  }
  body +=
      R"HTML(<button class="quiet" id="close" onclick="send('close_webview')">Back to the game</button>
<div id="out"></div>)HTML";
  // Scripted visits for tests: "?say=<message>" posts each message on load, in order;
  // "?auto=signin&user=<name>" signs in as that user.
  std::string onLoad;
  // Entities are not decoded inside a script element, so ScriptString is enough here.
  // "?say=a&say=b" gives send("a"); and then send("b");.
  for (std::size_t i = 0; i < req.get_param_value_count("say"); ++i) {
    onLoad += "send(" + ScriptString(req.get_param_value("say", i)) + ");\n";
  }
  // Added after the posts, so those go out before the sign-in request starts.
  if (req.get_param_value("auto") == "signin") {
    onLoad +=
        "signIn(" +
        ScriptString(req.get_param_value("user").empty() ? "Player" : req.get_param_value("user")) +
        ");\n";
  }
  // The script in the head defines its functions before a button can be pressed. The generated
  // calls wait for the load event because they may write to the "out" element in the body.
  return std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\">") +
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">" +
         "<title>Tandrel</title><style>" + kPageStyle + "</style><script>" + kPageScript +
         "</script></head><body>" + body +
         "<script>window.addEventListener('load', function () {\n" + onLoad +
         "});</script></body></html>";
}

}  // namespace platform_emulator
