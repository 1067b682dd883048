#pragma once
// The reward platform client's single entry point (brand Tandrel): identifies the device,
// restores and holds the sign-in session, holds the platform status and the play-tracking
// counters, and drives the REST client, the web view manager, the notification service and the
// platform panels. The game reaches the platform only through here.

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "game/platform_client/platform_event.h"
#include "game/platform_client/platform_records.h"
#include "game/shared/game_types.h"

namespace game {

class DatabaseController;
class VexoNotificationService;
class WebViewManager;

// What the players read while the platform is under maintenance, from the manager's messages and
// from the web view's page alike.
inline constexpr const char* kMaintenanceText =
    "Tandrel is under maintenance!\n<size=30>We are working hard for your best experience, be "
    "patient..";

class VexoManager : public engine::Component {
  ENGINE_COMPONENT(VexoManager)
 public:
  using OnInitialized = PlatformEvent<bool>;
  using OnSignedIn = PlatformEvent<const LoginData&>;
  using OnSigneOut = PlatformEvent<>;  // NOLINT: the platform's name
  using OnWebviewShown = PlatformEvent<>;
  using OnWebviewHiden = PlatformEvent<>;  // NOLINT: the platform's name

  static VexoManager* Instance;

  // Diagnostic switch: the client's diagnostic lines are written only while it is set.
  bool showTestLog = false;
  bool isInit = false;
  std::string public_game_token;  // NOLINT: the platform's name
  std::string developerBaseUrl;
  std::string productionBaseUrl;
  std::string distinctId;
  int currentScore = 0;
  std::optional<DeviceConfig> config;
  std::optional<LoginData> loginData;
  WebViewManager* webView = nullptr;
  DatabaseController* databaseController = nullptr;
  VexoNotificationService* notiService = nullptr;
  GameStatus gameStatus = GameStatus::Blank;
  // Unset means production: development only when chosen explicitly.
  BuildEnvironment buildEnvironment = BuildEnvironment::Production;
  std::array<std::string, 4> actionKeys{"START", "PLAYING", "RETURNING", "END"};
  int validActionCount = 0;
  std::string currentAction = "START";
  static OnInitialized onInitialized;
  static OnSignedIn onSignedIn;
  static OnSigneOut onSignedOut;
  static OnWebviewShown onWebviewShown;
  static OnWebviewHiden onWebviewHide;
  std::string version = "1.0.14";
  engine::RoutineId signInC = 0;
  // Seconds of game time left until the next idle event.
  float time = 1;
  // A play session is open (between StartSession and the End action).
  bool canTrack = false;
  bool isStarted = false;
  // Level time of the last notification poll.
  double lastCheckNotiTime = 0;

  static void Describe(engine::TypeBuilder<VexoManager>& type);

  void OnCreated() override;
  void OnDestroyed() override;
  void OnUpdate() override;
  void OnApplicationResume() override;

  // --- state
  const std::string& baseURL() const;
  bool IsInitialized() const { return isInit; }
  GameStatus GetStatus() const { return gameStatus; }
  bool IsSignedIn() const { return loginData.has_value(); }
  const std::optional<LoginData>& GetLoginData() const { return loginData; }
  bool IsChallengeJoined() const;
  // The profile page: the identify answer's link when it is safe to load, else the default.
  std::string ProfilePageAddress() const;
  // The default profile page (the setting).
  std::string DefaultProfilePage() const;
  // The platform's own origin: the only one whose page may talk to the client.
  std::string PlatformOrigin() const;

  // --- session
  void SignIn();
  void OnSignIn(const LoginData& login);
  void OnSignOut();
  void SetAccessToken(const std::string& accessToken, const std::string& refreshToken);
  void ClearAccessToken();
  void VerifyToken();

  // --- start-up and status
  void SendDeviceInfo();
  void OnStatusChanged(GameStatus status, bool showMessage);

  // --- play tracking
  void StartSession();
  void RegisterValidAction(ActionType type);
  void SendTrackEvent(ActionType type);
  void TrackEvent();
  void ResetValidAction();
  void SetChallengeScore(int score) { currentScore = score; }
  int GetTotalEarning() const { return 0; }
  int GetTodayEarning() const { return 0; }
  int GetMaxEarning() const { return 1; }
  void ShowLeaderBoard() {}

  // --- web view, notifications
  void PreloadSignInPage(std::function<void(bool)> onLoaded = {});
  void CheckNewNoti();
  void CheckAndShowPushNotification();
  void CallNotification(const NotiData& notiData);
  void OnShowWebView() { onWebviewShown.Raise(); }
  void OnHideWebView() { onWebviewHide.Raise(); }

  // --- the two date-time keys (a missing or unreadable value becomes "now" and is stored)
  std::chrono::system_clock::time_point lastCheckLoginTime();
  void SetLastCheckLoginTime(std::chrono::system_clock::time_point when);
  std::chrono::system_clock::time_point lastCheckRewardNotiTime();
  void SetLastCheckRewardNotiTime(std::chrono::system_clock::time_point when);

  // Whether the platform is switched on for this run (a headless run not pointed at one is
  // offline from the start).
  bool platformEnabled() const { return platformEnabled_; }

 private:
  void Init();
  void OnDeviceConfig(const std::optional<DeviceConfig>& answer);
  void RestoreSession();
  engine::Routine DoSignIn();
  void ShowMessage(const std::string& text);
  std::chrono::system_clock::time_point ReadDateTime(std::string_view key);

  bool platformEnabled_ = true;
  bool offlineResultDue_ = false;
  std::string profilePagePath_ = "/webview";
};

}  // namespace game
