/*
 * Talks to the platform server: identifies the device, checks and refreshes the login token, sends
 * play events and polls for notifications and rewards. Requests go through CreateRequest, whose
 * routine waits for the HTTP answer, lets Resolve fold it into one code and text, and then runs
 * the caller's callback. That code is either an HTTP status or one of the platform outcomes
 * (coming soon, maintenance, timed out), so callers switch over both kinds at once. Login data,
 * the distinct id and the base URL live in VexoManager, which has to exist before the identify,
 * verify and refresh calls are made.
 */
#include "game/platform_client/database_controller.h"

#include <openssl/evp.h>

#include <charconv>
#include <cstdio>

#include "engine/data/record.h"
#include "engine/log/log.h"
#include "game/platform_client/device_identity.h"
#include "game/platform_client/internet_handler.h"
#include "game/platform_client/platform_log.h"
#include "game/platform_client/platform_panels.h"
#include "game/platform_client/token_store.h"
#include "game/platform_client/vexo_manager.h"
#include "game/progress/game_store.h"

namespace game {
namespace {

// A server that keeps asking for a refresh right after a good one gets no endless loop.
constexpr int kMaxRefreshesPerRequest = 3;

void Status(GameStatus status, bool showMessage) {
  if (VexoManager::Instance) VexoManager::Instance->OnStatusChanged(status, showMessage);
}

// The `status.code` of a 400 body, 0 when the body is no ResponseData.
int ErrorCode(const ResponseMessage& answer) {
  const auto body = engine::data::ParseRecord<ResponseData>(answer.message);
  return body ? body.value().status.code : 0;
}

std::string PathOf(const std::string& url) {
  const std::size_t scheme = url.find("://");
  const std::size_t slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
  return slash == std::string::npos ? "/" : url.substr(slash);
}

const char* StatusName(int status) {
  switch (status) {
    case 0:
      return "ComingSoon";
    case 1:
      return "Ready";
    case 2:
      return "Maintenance";
    case 3:
      return "Blank";
    default:
      return "Unknown";
  }
}

}  // namespace

std::string ResponseMessage::ToString() const {
  return MaskTokens("code: " + std::to_string(code) + " | message:" + message);
}

// The server_status header outranks the HTTP status: a 200 whose header says 2 is still
// maintenance. Only when the header lets the answer through do callers see the real status and
// body.
ResponseMessage DatabaseController::Resolve(const engine::net::HttpResponse& response) {
  const auto header = response.Header("server_status");
  int status = 0;
  bool fromHeader = false;
  if (header) {
    const char* end = header->data() + header->size();
    const auto [at, error] = std::from_chars(header->data(), end, status);
    // The whole header has to be a number: "1" counts, while "1x", " 1" and an empty value are
    // handled as if no header had come.
    fromHeader = error == std::errc() && at == end && !header->empty();
  }
  if (!fromHeader) {
    // Without a usable header, a network error with fewer than 5 bytes received is a time-out.
    // Anything else is maintenance, even a complete 200 answer, because the platform did not
    // identify itself.
    status = response.networkError && response.bytesReceived < 5 ? 3 : 2;
  } else if (response.networkError && status != 0 && status != 2) {
    // An answer cut short is a failed request, whatever its status line said.
    status = 3;
  }
  Logger::Log(std::string("WEBREQUEST STATUS: true ") + (response.networkError ? "true" : "false"));
  Logger::Log("SERVER STATTUS: " + header.value_or(""));
  Logger::Log(std::string("SERVER STATUS:") + StatusName(status));
  switch (status) {
    case 0:
      return {ResponseMessage::kComingSoon, "Coming Soon"};
    case 2:
      return {ResponseMessage::kMaintenance, "Maintenance"};
    case 3:
      return {ResponseMessage::kTimedOut, "Connection timed out"};
    // Status 1 and numbers with no case of their own end here, so the HTTP status decides, and
    // callers have to handle codes such as 400 themselves.
    default:
      Logger::Log("Code:" + std::to_string(response.status) + "\nMessage: " + response.body);
      return {static_cast<int>(response.status), response.body};
  }
}

// Returns without the answer; the callback gets it later from the routine, so code after this call
// must not count on a result.
void DatabaseController::CreateRequest(const std::string& url, const std::string& data,
                                       std::function<void(const ResponseMessage&)> responseMessage,
                                       const std::string& method, const HeaderTable& customHeader) {
  StartRoutine(CreateBaseRequest(url, data, std::move(responseMessage), method, customHeader));
}

// The parameters are taken by value because the routine outlives the call: references to the
// caller's strings or callback would dangle after the first wait.
engine::Routine DatabaseController::CreateBaseRequest(
    std::string url, std::string data, std::function<void(const ResponseMessage&)> responseMessage,
    std::string method, HeaderTable customHeader) {
  Logger::Log("CREATE REQUEST: " + url + "\n" + data);
  engine::net::HttpRequest request;
  request.method = method;
  request.url = url;
  for (const auto& [name, value] : customHeader) request.headers.emplace_back(name, value);
  request.body = data;
  request.timeLimitSeconds = requestTimeLimit;
  // Shared between the routine and the HTTP callback, so the callback still has a valid place to
  // write if the routine is gone when the answer arrives. An empty optional means the request is
  // still under way.
  auto answer = std::make_shared<std::optional<engine::net::HttpResponse>>();
  http_.Start(std::move(request),
              [answer](const engine::net::HttpResponse& response) { *answer = response; });
  // A named awaiter: GCC 12 frees a temporary one twice.
  const engine::WaitUntil answered{[answer] { return answer->has_value(); }};
  co_await answered;
  const engine::net::HttpResponse& response = **answer;
  const ResponseMessage outcome = Resolve(response);
  char timing[32];
  std::snprintf(timing, sizeof timing, "%.0f ms", response.seconds * 1000);
  // One summary line per request, with both the raw status and the code callers get, since the two
  // differ whenever the header overrules the status. A duration of 0.2534 s is written as "253
  // ms".
  Logger::Log("REQUEST " + method + " " + PathOf(url) + " -> " + std::to_string(response.status) +
              (response.networkError ? " (" + response.error + ")" : "") + " outcome " +
              std::to_string(outcome.code) + " in " + timing);
  if (responseMessage) responseMessage(outcome);
}

DatabaseController::HeaderTable DatabaseController::GameTokenHeader() const {
  return {{"public_game_token_key",
           VexoManager::Instance ? VexoManager::Instance->public_game_token : ""}};
}

std::string DatabaseController::Bearer() const {
  // The conditional mixes an optional with nullopt and so yields a temporary copy, which this
  // reference keeps alive until the function returns. Without a login the header value is "Bearer
  // " with nothing after it.
  const auto& login = VexoManager::Instance ? VexoManager::Instance->loginData : std::nullopt;
  return "Bearer " + (login ? login->accessToken : "");
}

// Only maintenance and coming soon give false. A time-out or an HTTP error still gives true, so
// true means that the platform has not closed the game, not that the server answered well.
void DatabaseController::VerifyServerStatus(std::function<void(bool)> callback) {
  CreateRequest(VexoManager::Instance->baseURL(), "",
                [callback](const ResponseMessage& answer) {
                  Logger::Log("RESPONSE MESSAGE: " + answer.ToString());
                  if (answer.code == ResponseMessage::kMaintenance) {
                    Status(GameStatus::Maintenance, true);
                    if (callback) callback(false);
                  } else if (answer.code == ResponseMessage::kComingSoon) {
                    Status(GameStatus::ComingSoon, true);
                    if (callback) callback(false);
                  } else if (callback) {
                    callback(true);
                  }
                },
                "GET", {});
}

// --- identification

void DatabaseController::SendInitInfo(
    std::function<void(const std::optional<DeviceConfig>&)> onInitialized) {
  // A second call during the opening wait is dropped together with its callback, so that callback
  // is never run.
  if (sendInitRunning_) return;
  sendInitRunning_ = true;
  StartRoutine(DoSendInitInfo(std::move(onInitialized)));
}

void DatabaseController::OfferIdentifyRetry(
    std::function<void(const std::optional<DeviceConfig>&)> onInitialized) {
  // Yes starts the identification again from its opening wait, with the same callback; no ends it
  // by passing nullopt, which stands for going on without a device configuration.
  auto retry = [this, onInitialized](bool again) {
    Logger::Log("RETRY");
    if (again) {
      SendInitInfo(onInitialized);
    } else if (onInitialized) {
      onInitialized(std::nullopt);
    }
  };
  if (CheckConnectionPanel::Instance) {
    CheckConnectionPanel::Instance->SetNoConnection(retry);
  } else {
    // Nobody could choose: go on offline.
    retry(false);
  }
}

// Takes the callback by value, as it is needed after the wait and again when the answer comes.
engine::Routine DatabaseController::DoSendInitInfo(
    std::function<void(const std::optional<DeviceConfig>&)> onInitialized) {
  if (CheckConnectionPanel::Instance) CheckConnectionPanel::Instance->SetUp();
  co_await engine::WaitRealSeconds{1};
  // Cleared before the connection check, because a retry goes through SendInitInfo again and would
  // be dropped if the flag were still set. It therefore covers the wait, not the request that
  // follows.
  sendInitRunning_ = false;
  if (!InternetHandler::IsInternetAvailable()) {
    OfferIdentifyRetry(onInitialized);
    co_return;
  }
  auto& store = GameStore();
  std::string deviceId = store.GetString(keys::kUdid);
  // The identifier is generated once and stored, so later starts send the same one even if the
  // sources it was made from change.
  if (deviceId.empty()) {
    deviceId = generateDeviceUniqueIdentifier(false);
    store.SetString(keys::kUdid, deviceId);
  }
  InitData body;
  // Sent only when an earlier identification stored an id; otherwise the field keeps its default
  // and the id is taken from the answer.
  if (store.HasKey(keys::kDid)) body.distinctId = store.GetString(keys::kDid);
  body.deviceId = deviceId;
  body.deviceName = DeviceName();
  body.os = OperatingSystem();
  body.timeZone = TimeZoneName();
  CreateRequest(
      VexoManager::Instance->baseURL() + "/v1/visitor/identify", engine::data::WriteRecord(body),
      [this, onInitialized](const ResponseMessage& answer) {
        OnIdentifyAnswer(answer, onInitialized);
      },
      "POST", GameTokenHeader());
}

void DatabaseController::OnIdentifyAnswer(
    const ResponseMessage& answer,
    std::function<void(const std::optional<DeviceConfig>&)> onInitialized) {
  Logger::Log("RESPONSE MESSAGE: " + answer.ToString());
  auto* panel = CheckConnectionPanel::Instance;
  switch (answer.code) {
    case 200: {
      auto config = engine::data::ParseRecord<DeviceConfig>(answer.message);
      // An answer without a distinct id is as useless as an unreadable one: nothing is stored, and
      // the player is offered another try.
      if (!config || config.value().distinctId.empty()) {
        engine::log::Warn("platform: identify answer unreadable ({}); offering retry",
                          config ? "no distinctId" : config.error());
        OfferIdentifyRetry(onInitialized);
        return;
      }
      auto& store = GameStore();
      // The id goes into the store and the manager before the callback runs, so code started from
      // there can already send requests with it. Ready is reported last.
      store.SetString(keys::kDid, config.value().distinctId);
      VexoManager::Instance->distinctId = config.value().distinctId;
      store.SetInt(keys::kFirstInit, 1);
      if (panel) panel->Close();
      if (onInitialized) onInitialized(config.value());
      Status(GameStatus::Ready, true);
      return;
    }
    case 400:
      if (ErrorCode(answer) == kUnknownDeviceCode) {
        // The server does not know the stored id, so it is forgotten and the next try goes out
        // without it. The device id is kept.
        GameStore().DeleteKey(keys::kDid);
        VexoManager::Instance->distinctId = "";
      }
      OfferIdentifyRetry(onInitialized);
      return;
    // A closed platform ends the identification with nullopt instead of offering a retry. The
    // status is reported before the callback here, the other way round from the 200 case.
    case ResponseMessage::kMaintenance:
    case ResponseMessage::kComingSoon:
      if (panel) panel->Close();
      Status(answer.code == ResponseMessage::kMaintenance ? GameStatus::Maintenance
                                                          : GameStatus::ComingSoon,
             true);
      if (onInitialized) onInitialized(std::nullopt);
      return;
    // Time-outs and other HTTP codes leave the stored ids alone and offer a retry.
    default:
      OfferIdentifyRetry(onInitialized);
  }
}

// True means the answer was a platform state and has been reported, so the caller has nothing left
// to interpret; false leaves the code to the caller.
bool DatabaseController::TakePlatformStatus(const ResponseMessage& answer, bool showStatus) {
  if (answer.code == ResponseMessage::kMaintenance) {
    Status(GameStatus::Maintenance, showStatus);
  } else if (answer.code == ResponseMessage::kComingSoon) {
    Status(GameStatus::ComingSoon, showStatus);
  } else {
    return false;
  }
  return true;
}

// --- tokens

void DatabaseController::VerifyAccessToken(std::function<void(bool)> callback) {
  CreateRequest(VexoManager::Instance->baseURL() + "/v1/auth/verify", "",
                [this, callback](const ResponseMessage& answer) {
                  Logger::Log("RESPONSE MESSAGE: " + answer.ToString());
                  // The callback is not run on this path: the status report is the only sign of
                  // the outcome.
                  if (TakePlatformStatus(answer, true)) return;
                  switch (answer.code) {
                    case 200:
                      if (callback) callback(true);
                      Status(GameStatus::Ready, true);
                      return;
                    case 400:
                      if (ErrorCode(answer) == kTokenExpiredCode) {
                        // The callback moves on to the refresh, which answers true once new tokens
                        // are stored. The old token is not verified a second time.
                        RefreshToken(callback);
                      } else if (callback) {
                        // Any other refusal means the token is not valid.
                        callback(false);
                      }
                      Status(GameStatus::Ready, true);
                      return;
                    // A time-out says nothing about the token, so no verdict is given yet. Trying
                    // again repeats the check with the same callback; declining signs the player
                    // out without running it.
                    case ResponseMessage::kTimedOut: {
                      auto retry = [this, callback](bool again) {
                        Logger::Log("RETRY");
                        if (again) {
                          VerifyAccessToken(callback);
                        } else {
                          if (CheckConnectionPanel::Instance)
                            CheckConnectionPanel::Instance->Close();
                          VexoManager::Instance->OnSignOut();
                        }
                      };
                      if (CheckConnectionPanel::Instance) {
                        CheckConnectionPanel::Instance->SetNoConnection(retry);
                      }
                      return;
                    }
                    default:
                      if (callback) callback(false);
                  }
                },
                "GET", {{"Authorization", Bearer()}});
}

void DatabaseController::RefreshToken(std::function<void(bool)> callback) {
  const auto& login = VexoManager::Instance->loginData;
  CreateRequest(VexoManager::Instance->baseURL() + "/v1/auth/refresh", "",
                [callback](const ResponseMessage& answer) {
                  Logger::Log("RESPONSE MESSAGE: " + answer.ToString());
                  if (TakePlatformStatus(answer, true)) return;
                  switch (answer.code) {
                    case 200: {
                      // The qualifier is needed: inside this class the plain name RefreshToken
                      // finds the method, not the record type.
                      const auto tokens =
                          engine::data::ParseRecord<game::RefreshToken>(answer.message);
                      // An answer without an access token counts as a failed refresh, and the
                      // tokens held so far stay in place.
                      if (!tokens || tokens.value().accessToken.empty()) {
                        engine::log::Warn("platform: refresh answer unreadable");
                        if (callback) callback(false);
                        return;
                      }
                      // Stored before the callback, because a refused request is built anew from
                      // there and reads its token through Bearer().
                      VexoManager::Instance->SetAccessToken(tokens.value().accessToken,
                                                            tokens.value().refreshToken);
                      if (callback) callback(true);
                      Status(GameStatus::Ready, true);
                      return;
                    }
                    default:
                      if (callback) callback(false);
                  }
                },
                "GET", {{"refresh_token", login ? login->refreshToken : ""}});
}

// --- play events, polls, rewards

void DatabaseController::TrackEvent(int count, const std::string& action, bool isChallenge,
                                    int score) {
  // Events that come before the manager is initialized are dropped, not queued.
  if (!VexoManager::Instance || !VexoManager::Instance->isInit) return;
  std::string body;
  // The score travels only with challenge events; for the others the argument is ignored.
  if (isChallenge) {
    body = engine::data::WriteRecord(
        ChallengeEventLogData{VexoManager::Instance->distinctId, action, count, score, 0});
  } else {
    body =
        engine::data::WriteRecord(EventLogData{VexoManager::Instance->distinctId, action, count});
  }
  CreateRequest(
      VexoManager::Instance->baseURL() + "/v1/events", body,
      [](const ResponseMessage& answer) {
        // Events run in the background: a platform state is passed on without a message to the
        // player, and a failed event is logged but not sent again.
        if (!TakePlatformStatus(answer, false)) Logger::Log("EVENT RESPONSE: " + answer.ToString());
      },
      "POST", GameTokenHeader());
}

// Shared ending for polls that were not answered with 200. With 3 refreshes allowed, a token that
// is refused every time leads to retries with 2, 1 and 0 left, so the request goes out four times
// at most before it is given up.
void DatabaseController::OnSignedInRequestRefused(const ResponseMessage& answer, int refreshesLeft,
                                                  bool showStatus,
                                                  const std::function<void(int)>& retry) {
  switch (answer.code) {
    case 400:
      // An expired token is refreshed and the request asked again, a bounded number of times.
      if (ErrorCode(answer) == kTokenExpiredCode && refreshesLeft > 0) {
        RefreshToken([retry, refreshesLeft](bool refreshed) {
          // A failed refresh ends the poll here; the caller is not told.
          if (refreshed) retry(refreshesLeft - 1);
        });
      }
      return;
    default:
      // The result is ignored on purpose: a time-out or other code is no platform state and simply
      // ends this poll.
      TakePlatformStatus(answer, showStatus);
      return;
  }
}

// True means a request was sent, not that there is a notification; false means the manager is
// absent or not initialized yet.
bool DatabaseController::CheckNoti() {
  return CheckNotiAttempt(kMaxRefreshesPerRequest);
}

bool DatabaseController::CheckNotiAttempt(int refreshesLeft) {
  if (!VexoManager::Instance || !VexoManager::Instance->isInit) return false;
  StatusText::Log(0, "SENDING EVENT DATA");
  HeaderTable headers = GameTokenHeader();
  std::string path = "/v1/notifications/";
  // A signed-in player is recognized by the bearer token, a visitor by the distinct id. The choice
  // is made anew on each attempt, so a retry after a refresh carries the new token.
  if (VexoManager::Instance->IsSignedIn()) {
    path += "user/new";
    headers["Authorization"] = Bearer();
  } else {
    path += "visitor/new";
    headers["distinct_id"] = VexoManager::Instance->distinctId;
  }
  CreateRequest(
      VexoManager::Instance->baseURL() + path, "",
      [this, refreshesLeft](const ResponseMessage& answer) {
        Logger::Log("RESPONSE MESSAGE: " + answer.ToString());
        switch (answer.code) {
          case 200: {
            // An empty body is a normal answer with nothing to show and still counts as Ready; an
            // unreadable one is logged and leaves the status as it was.
            if (!answer.message.empty()) {
              const auto noti = engine::data::ParseRecord<NotiData>(answer.message);
              if (!noti) {
                engine::log::Warn("platform: notification answer unreadable: {}", noti.error());
                return;
              }
              VexoManager::Instance->CallNotification(noti.value());
            }
            Status(GameStatus::Ready, true);
            return;
          }
          default:
            OnSignedInRequestRefused(answer, refreshesLeft, true,
                                     [this](int left) { CheckNotiAttempt(left); });
            return;
        }
      },
      "POST", headers);
  return true;
}

bool DatabaseController::CheckRewardNoti(std::function<void(const RewardData&)> onLoaded) {
  return CheckRewardAttempt(std::move(onLoaded), kMaxRefreshesPerRequest);
}

// Works like the notification poll, but its status reports ask for no message. The callback is
// copied into each attempt so that it survives the retries, and it runs only when a reward was
// read: an empty, unreadable or refused answer does not reach it.
bool DatabaseController::CheckRewardAttempt(std::function<void(const RewardData&)> onLoaded,
                                            int refreshesLeft) {
  if (!VexoManager::Instance || !VexoManager::Instance->isInit) return false;
  HeaderTable headers = GameTokenHeader();
  headers["Authorization"] = Bearer();
  CreateRequest(
      VexoManager::Instance->baseURL() + "/v1/user/reward", "",
      [this, onLoaded, refreshesLeft](const ResponseMessage& answer) {
        Logger::Log("RESPONSE MESSAGE: " + answer.ToString());
        switch (answer.code) {
          case 200: {
            if (!answer.message.empty()) {
              const auto reward = engine::data::ParseRecord<RewardData>(answer.message);
              if (!reward) {
                engine::log::Warn("platform: reward answer unreadable: {}", reward.error());
                return;
              }
              if (onLoaded) onLoaded(reward.value());
            }
            Status(GameStatus::Ready, false);
            return;
          }
          default:
            OnSignedInRequestRefused(answer, refreshesLeft, false, [this, onLoaded](int left) {
              CheckRewardAttempt(onLoaded, left);
            });
            return;
        }
      },
      "GET", headers);
  return true;
}

// --- device identifier

std::string DatabaseController::getMd5Hash(std::string_view input) {
  // Empty input gives an empty string, not the MD5 of zero bytes, so callers can tell that there
  // was nothing to hash.
  if (input.empty()) return "";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The buffer fits the largest digest OpenSSL knows; length reports the 16 bytes MD5 fills, which
  // become 32 hex digits.
  EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // High half first, then the low half: 0x3C gives "3c". Small bytes keep their leading zero, so
    // the length stays fixed.
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0xF];
  }
  return out;
}

// Only computes the identifier; DoSendInitInfo is what stores it, so calling this alone does not
// change the id the device is known by.
std::string DatabaseController::generateDeviceUniqueIdentifier(bool oldBehavior) {
  return DeviceIdentifierFrom(DeviceIdentitySources{}, oldBehavior);
}

}  // namespace game
