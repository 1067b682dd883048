#pragma once
// The JSON records of the reward platform's REST API and of its web page's messages. Members
// carry the platform's own names (they are the JSON keys); missing keys keep these defaults.

#include <array>
#include <optional>
#include <string>

#include "engine/data/record.h"

namespace game {

// The identification request body.
struct InitData {
  std::optional<std::string> distinctId;  // null until the platform gave one
  std::string deviceId;
  std::string deviceName;
  std::string os;
  std::string timeZone;
};
INKFALL_RECORD(InitData, distinctId, deviceId, deviceName, os, timeZone);

struct ChallengeData {
  bool joined = false;
  std::string profile_webview_link;  // NOLINT: the platform's name
};
INKFALL_RECORD(ChallengeData, joined, profile_webview_link);

// Timing values of the identify answer.
struct GameConfig {
  float idleEventRequestFrequency = 30;  // seconds of game time
  float notiRequestFrequency = 30;       // seconds of level time
  double getRewardFrequency = 120000;    // milliseconds
  double remindSignInFrequency = 6000;   // milliseconds
};
INKFALL_RECORD(GameConfig, idleEventRequestFrequency, notiRequestFrequency, getRewardFrequency,
               remindSignInFrequency);

// The identification answer.
struct DeviceConfig {
  std::string distinctId;
  std::string status;
  std::string nickName;
  std::optional<ChallengeData> tournament;
  GameConfig config;
  std::string profileWebviewLink;  // empty: the profile page setting
};
INKFALL_RECORD(DeviceConfig, distinctId, status, nickName, tournament, config, profileWebviewLink);

struct EventLogData {
  std::string distinctId;
  std::string action = "playing";
  int vc = 0;
};
INKFALL_RECORD(EventLogData, distinctId, action, vc);

// A challenge member's event: the score travels with it.
struct ChallengeEventLogData {
  std::string distinctId;
  std::string action = "playing";
  int vc = 0;
  int score = 0;
  int challengeId = 0;
};
INKFALL_RECORD(ChallengeEventLogData, distinctId, action, vc, score, challengeId);

// The refresh answer, and a page message carrying new tokens.
struct RefreshToken {
  std::string refreshToken;
  std::string accessToken;
};
INKFALL_RECORD(RefreshToken, refreshToken, accessToken);

// The session, and the page's sign-in message.
struct LoginData {
  std::string userName;
  std::string accessToken;
  std::string refreshToken;
};
INKFALL_RECORD(LoginData, userName, accessToken, refreshToken);

struct NotiData {
  std::string title;
  std::string description;
};
INKFALL_RECORD(NotiData, title, description);

struct RewardData {
  int vexoGem = 0;
  int vexoStar = 0;
  int luckyTicket = 0;

  std::array<int, 3> ToArray() const { return {vexoGem, vexoStar, luckyTicket}; }
  bool IsLegit() const { return vexoGem != 0 || vexoStar != 0 || luckyTicket != 0; }
};
INKFALL_RECORD(RewardData, vexoGem, vexoStar, luckyTicket);

struct ResponseStatus {
  int code = 0;
  std::string message;
};
INKFALL_RECORD(ResponseStatus, code, message);

// The body of a 400 answer.
struct ResponseData {
  ResponseStatus status;
};
INKFALL_RECORD(ResponseData, status);

// The outcome of one request: the HTTP status and body, or the client's own codes.
struct ResponseMessage {
  static constexpr int kMaintenance = 800;
  static constexpr int kComingSoon = 900;
  static constexpr int kTimedOut = 1000;

  int code = 0;
  std::string message;

  // "code: 200 | message:{...}", tokens masked.
  std::string ToString() const;
};

// Error status codes of 400 bodies.
inline constexpr int kTokenExpiredCode = 2003;
inline constexpr int kUnknownDeviceCode = 4002;

}  // namespace game
