#pragma once
// A local stand-in for the reward platform: its REST API, its sign-in and profile page, and the
// state behind them (devices, users, tokens with expiry and refresh, events, queued
// notifications, rewards), all in memory, on a loopback port. It can inject faults on request.
// The game's development runs point at it; the tests run it in their own process.

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace platform_emulator {

// What the next `count` requests whose path starts with `path` get instead of their answer.
struct Fault {
  enum class Kind {
    Delay,           // wait `delayMs`, then answer normally
    Status,          // answer `status` (for example 500 or 503) with an error body
    Garbage,         // 200 with a body that is no JSON
    Truncated,       // 200 with the JSON body cut in half (a complete HTTP answer)
    Close,           // headers and a few body bytes, then the connection is closed
    NoStatusHeader,  // the normal answer without the "server_status" header
  };
  Kind kind = Kind::Status;
  std::string path = "/";
  int count = 1;
  int status = 500;
  int delayMs = 0;
};
// "delay", "status", "garbage", "truncated", "close", "no-status-header"; false for others.
bool ParseFaultKind(const std::string& name, Fault::Kind& kind);

struct RecordedRequest {
  std::string method;
  std::string path;
  std::map<std::string, std::string> headers;  // names lower case
  std::string body;
};

struct EmulatorOptions {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: any free port
  // The game token the platform issued; requests carrying another are refused.
  std::string gameToken;
  std::chrono::seconds accessTokenLife{15 * 60};
  // Timing values of the identify answer.
  nlohmann::json gameConfig = {{"idleEventRequestFrequency", 30},
                               {"notiRequestFrequency", 30},
                               {"getRewardFrequency", 120000},
                               {"remindSignInFrequency", 6000}};
  // A first notification for every new device and a first reward for every new user, so a
  // person trying the game sees both; tests turn them off.
  bool welcomeGifts = true;
  // Worker threads: requests answered at once (delayed ones hold a thread).
  int threads = 16;
};

class Emulator {
 public:
  explicit Emulator(EmulatorOptions options);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  // Binds the port and serves on a thread of its own; false when the port cannot be bound.
  bool Start();
  void Stop();
  int port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::string baseUrl() const;

  // --- controls (also reachable over HTTP under "/emulator/", see docs/platform.md)
  void InjectFault(const Fault& fault);
  void ClearFaults();
  // The value sent in the "server_status" header (1 Ready, 2 Maintenance, 0 Coming soon).
  void SetServerStatus(int status);
  // Queued for the device (empty: for whoever polls next).
  void QueueNotification(const std::string& distinctId, const std::string& title,
                         const std::string& description);
  // Given to the user at the next reward check (empty name: the last user who signed in).
  void GiveReward(const std::string& userName, int vexoGem, int vexoStar, int luckyTicket);
  // Every access token issued so far is expired from now on (refresh tokens stay good).
  void ExpireAccessTokens();
  // Signs a user in as the page would and returns the login record.
  nlohmann::json SignIn(const std::string& userName);

  std::vector<RecordedRequest> requests() const;
  std::vector<nlohmann::json> events() const;
  int CountRequests(const std::string& path) const;

 private:
  struct User {
    std::string name;
    std::string accessToken;
    std::string refreshToken;
    std::chrono::steady_clock::time_point expires;
    nlohmann::json reward;
  };
  struct Notification {
    std::string distinctId;
    std::string title;
    std::string description;
  };

  void Route();
  void Answer(httplib::Response& res, int status, const nlohmann::json& body) const;
  bool ApplyFault(const httplib::Request& req, httplib::Response& res);
  bool HasGameToken(const httplib::Request& req) const;
  // The signed-in user of a bearer header: null with the error answer already written.
  User* Authorised(const httplib::Request& req, httplib::Response& res);
  User& IssueTokens(const std::string& userName);
  std::string Page(const httplib::Request& req);

  EmulatorOptions options_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  int serverStatus_ = 1;
  std::vector<Fault> faults_;
  std::map<std::string, std::string> devices_;  // distinctId -> deviceId
  std::map<std::string, User> users_;           // by name
  std::string lastUser_;
  std::vector<Notification> notifications_;
  std::vector<nlohmann::json> events_;
  std::vector<RecordedRequest> requests_;
  unsigned long long nextId_ = 1;
};

}  // namespace platform_emulator
