#pragma once
// The reward platform client's only door to the platform's REST API. One request routine sends
// every request over the engine's HTTP client (polled once per frame, never waited on), reads
// the platform's "server_status" header, turns the answer into a (code, text) outcome and hands
// it to the handler of its request. The handlers move the platform status, refresh an expired
// access token, offer Retry and Offline on the connection panel, or hand the decoded body on.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/net/http_client.h"
#include "game/platform_client/platform_records.h"

namespace game {

class DatabaseController : public engine::Component {
  ENGINE_COMPONENT(DatabaseController)
 public:
  using HeaderTable = std::map<std::string, std::string>;

  // Seconds each request may take as a whole.
  float requestTimeLimit = 10;

  static void Describe(engine::TypeBuilder<DatabaseController>& type) {
    type.Field("requestTimeLimit", &DatabaseController::requestTimeLimit);
  }

  void OnUpdate() override { http_.Poll(); }

  void CreateRequest(const std::string& url, const std::string& data,
                     std::function<void(const ResponseMessage&)> responseMessage,
                     const std::string& method, const HeaderTable& customHeader);
  void VerifyServerStatus(std::function<void(bool)> callback);
  void SendInitInfo(std::function<void(const std::optional<DeviceConfig>&)> onInitialized);
  void VerifyAccessToken(std::function<void(bool)> callback);
  void RefreshToken(std::function<void(bool)> callback);
  void TrackEvent(int count, const std::string& action, bool isChallenge, int score);
  bool CheckNoti();
  bool CheckRewardNoti(std::function<void(const RewardData&)> onLoaded);

  // "" for "", else the 32 lower-case hexadecimal digits of the MD5 digest of the bytes.
  static std::string getMd5Hash(std::string_view input);
  static std::string generateDeviceUniqueIdentifier(bool oldBehavior);

  // The outcome of an answer: the status header decides, else the client's own rule.
  static ResponseMessage Resolve(const engine::net::HttpResponse& response);
  bool identifying() const { return sendInitRunning_; }
  engine::net::HttpClient& http() { return http_; }

 private:
  engine::Routine CreateBaseRequest(std::string url, std::string data,
                                    std::function<void(const ResponseMessage&)> responseMessage,
                                    std::string method, HeaderTable customHeader);
  engine::Routine DoSendInitInfo(
      std::function<void(const std::optional<DeviceConfig>&)> onInitialized);
  void OnIdentifyAnswer(const ResponseMessage& answer,
                        std::function<void(const std::optional<DeviceConfig>&)> onInitialized);
  void OfferIdentifyRetry(std::function<void(const std::optional<DeviceConfig>&)> onInitialized);
  bool CheckNotiAttempt(int refreshesLeft);
  // Maintenance and coming soon can answer any request: the game takes the platform's status
  // (shown when `showStatus`). True when the answer was one of them.
  static bool TakePlatformStatus(const ResponseMessage& answer, bool showStatus);
  // What a signed-in poll does with an answer other than 200: refresh an expired token and ask
  // again through `retry`, or take the platform's maintenance or coming-soon status.
  void OnSignedInRequestRefused(const ResponseMessage& answer, int refreshesLeft, bool showStatus,
                                const std::function<void(int)>& retry);
  bool CheckRewardAttempt(std::function<void(const RewardData&)> onLoaded, int refreshesLeft);
  HeaderTable GameTokenHeader() const;
  std::string Bearer() const;

  engine::net::HttpClient http_;
  bool sendInitRunning_ = false;
};

}  // namespace game
