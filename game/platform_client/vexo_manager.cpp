/*
 * Runs the reward platform's client: it identifies the device, keeps the login session, reports
 * play activity and decides when reminders appear. OnCreated copies the settings, builds the
 * helper objects and panels and asks for identification; the answer reaches OnDeviceConfig, which
 * sets isInit, raises onInitialized and restores a stored session. Play tracking then needs both
 * isInit and a Ready status. Sign-in is a coroutine that checks the stored token or the server
 * before it opens the web page. The session lives in loginData and in the token store, and static
 * events announce its changes.
 */
#include "game/platform_client/vexo_manager.h"

#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/device/web_origin.h"
#include "engine/log/log.h"
#include "engine/net/url.h"
#include "engine/store/date_time.h"
#include "game/platform_client/database_controller.h"
#include "game/platform_client/internet_handler.h"
#include "game/platform_client/notification_popups.h"
#include "game/platform_client/platform_log.h"
#include "game/platform_client/platform_panels.h"
#include "game/platform_client/platform_settings.h"
#include "game/platform_client/token_store.h"
#include "game/platform_client/vexo_notification_service.h"
#include "game/platform_client/web_view_manager.h"
#include "game/progress/game_store.h"

namespace game {

VexoManager* VexoManager::Instance = nullptr;
VexoManager::OnInitialized VexoManager::onInitialized;
VexoManager::OnSignedIn VexoManager::onSignedIn;
VexoManager::OnSigneOut VexoManager::onSignedOut;
VexoManager::OnWebviewShown VexoManager::onWebviewShown;
VexoManager::OnWebviewHiden VexoManager::onWebviewHide;

namespace {

constexpr const char* kCanvasResource = "platform/CheckConnectionCanvas";
constexpr const char* kComingSoonText =
    "<size=60>COMING SOON</size>\n<size=30>Tandrel will be available soon!\nWe are working hard "
    "for your best experience, be patient.";
constexpr const char* kOfflineSignInText =
    "Please connect to the Internet to earn money with Tandrel.";
constexpr const char* kPageTimedOutText =
    "Connection timed out!\nCheck your internet and try again.";
constexpr const char* kSignedOutText =
    "You have been logged out!\nPlease login to continue earning money with Tandrel.";
// Without the network (or before the platform accepted the device) a reminder every minute.
constexpr double kOfflineReminderSeconds = 60;

const char* StatusName(GameStatus status) {
  switch (status) {
    case GameStatus::ComingSoon:
      return "ComingSoon";
    case GameStatus::Ready:
      return "Ready";
    case GameStatus::Maintenance:
      return "Maintenance";
    case GameStatus::Blank:
      break;
  }
  return "Blank";
}

// Registers the panel and hides it until its SetUp. A missing panel is logged and leaves the
// instance pointer as it was, which is why the code below tests Instance before each use.
template <class Panel>
Panel* TakePanel(engine::GameObject& canvas, Panel*& instance) {
  Panel* found = canvas.GetComponentInChildren<Panel>(true);
  if (!found) {
    engine::log::Error("platform: the canvas \"{}\" has no {}", kCanvasResource,
                       Panel::StaticType().name);
    return nullptr;
  }
  instance = found;
  found->gameObject().SetActive(false);
  return found;
}

// A value a platform answer set for a timing: positive and finite, else the default.
float Positive(float value, float fallback) {
  // NaN fails the first comparison, so it takes the fallback just as zero, negative and infinite
  // values do: -5 with a fallback of 30 gives 30.
  return value > 0 && value < 1e9f ? value : fallback;
}
double Positive(double value, double fallback) {
  return value > 0 && value < 1e15 ? value : fallback;
}

}  // namespace

void VexoManager::Describe(engine::TypeBuilder<VexoManager>& type) {
  type.Field("showTestLog", &VexoManager::showTestLog)
      .Field("buildEnvironment", &VexoManager::buildEnvironment)
      .Field("version", &VexoManager::version)
      .Method("SignIn", &VexoManager::SignIn)
      .Method("CheckNewNoti", &VexoManager::CheckNewNoti)
      .Method("ShowLeaderBoard", &VexoManager::ShowLeaderBoard);
}

// --- creation

void VexoManager::OnCreated() {
  const PlatformSettings& settings = CurrentPlatformSettings();
  public_game_token = settings.gameToken;
  if (Instance) {
    // One client per process: a second manager stays inert.
    engine::log::Warn("platform: a second VexoManager was created; it does nothing");
    return;
  }
  developerBaseUrl = settings.developerBaseUrl;
  productionBaseUrl = settings.productionBaseUrl;
  buildEnvironment = settings.environment;
  profilePagePath_ = settings.profilePagePath;
  platformEnabled_ = settings.enabled;
  Init();
  if (platformEnabled_) {
    DeviceLog(std::string("Tandrel platform: ") +
              (buildEnvironment == BuildEnvironment::Development ? "development" : "production") +
              " endpoint " + baseURL());
  } else {
    DeviceLog("Tandrel platform: off (a headless run not pointed at a platform); offline");
  }
  // Comes last because it needs platformEnabled_ from the settings and the DatabaseController made
  // by Init.
  SendDeviceInfo();
}

void VexoManager::OnDestroyed() {
  // A second, inert manager must not clear the events when it goes: their handlers belong to the
  // registered one.
  if (Instance != this) return;
  Instance = nullptr;
  // The events are static, so handlers not cleared here would outlive this manager and be called
  // by the next.
  onInitialized.Clear();
  onSignedIn.Clear();
  onSignedOut.Clear();
  onWebviewShown.Clear();
  onWebviewHide.Clear();
}

void VexoManager::Init() {
  Instance = this;
  engine::GameObject* root = &gameObject();
  while (root->parent()) root = root->parent();
  // Keeps the topmost ancestor, and so the whole tree the manager sits in, not just this object.
  world().KeepAcrossLoads(*root);

  auto& webViewObject = world().CreateObject("WEBVIEWMANAGER", &gameObject());
  webView = &webViewObject.AddComponent<WebViewManager>();
  webView->Init();
  databaseController =
      &world().CreateObject("Database", &gameObject()).AddComponent<DatabaseController>();
  notiService =
      &world().CreateObject("NotiService", &gameObject()).AddComponent<VexoNotificationService>();

  // A canvas that fails to load is only logged. The client goes on without panels and the messages
  // meant for them are skipped.
  try {
    const engine::GameObject& prefab = world().resources().LoadPrefab(kCanvasResource);
    engine::GameObject& canvas = world().Instantiate(prefab, &gameObject());
    canvas.SetActive(true);
    TakePanel(canvas, CheckConnectionPanel::Instance);
    TakePanel(canvas, WelcomePanel::Instance);
    TakePanel(canvas, LoadingPanel::Instance);
    TakePanel(canvas, NotificationPopup::Instance);
    TakePanel(canvas, NotificationLoginPopup::Instance);
    TakePanel(canvas, BlurBackGround::Instance);
  } catch (const engine::LoadError& error) {
    engine::log::Error("platform: {}", error.what());
  }
  // Reading these times for the log also stores the current time where none is kept yet, so on a
  // first run the reminder intervals begin here.
  DeviceLog("lastCheckLoginTime " + engine::store::FormatDateTime(lastCheckLoginTime()));
  DeviceLog("lastCheckRewardNotiTime " + engine::store::FormatDateTime(lastCheckRewardNotiTime()));
  DeviceLog("Tandrel SDK VERSION " + version);
}

const std::string& VexoManager::baseURL() const {
  return buildEnvironment == BuildEnvironment::Development ? developerBaseUrl : productionBaseUrl;
}

// An empty result means there is no acceptable origin: the base address does not parse, or it is
// plain http to another machine.
std::string VexoManager::PlatformOrigin() const {
  const auto url = engine::net::ParseHttpUrl(baseURL());
  if (!url) return "";
  // Production is https; plain http is the development emulator on this machine only.
  if (url->scheme != "https" && !engine::net::IsLoopbackHost(url->host)) return "";
  return engine::device::WebOrigin(baseURL());
}

std::string VexoManager::DefaultProfilePage() const {
  return baseURL() + profilePagePath_;
}

// Takes the link of the identify answer only when its web origin equals the platform's, so the
// answer cannot send the sign-in web view to another site. In the other cases the default page is
// used.
std::string VexoManager::ProfilePageAddress() const {
  if (!config || config->profileWebviewLink.empty()) return DefaultProfilePage();
  const std::string& link = config->profileWebviewLink;
  const std::string origin = PlatformOrigin();
  // The empty test is needed first: two empty origins would compare equal and let the link
  // through.
  if (!origin.empty() && engine::device::WebOrigin(link) == origin) return link;
  engine::log::Warn(
      "platform: the page address of the identify answer is not on {}; the "
      "default page loads",
      origin.empty() ? "a platform origin" : origin);
  return DefaultProfilePage();
}

bool VexoManager::IsChallengeJoined() const {
  return config && config->tournament && config->tournament->joined;
}

// --- start-up

void VexoManager::SendDeviceInfo() {
  if (!platformEnabled_) {
    // As the Offline choice, in the next update, when the boot loader has started listening.
    offlineResultDue_ = true;
    return;
  }
  databaseController->SendInitInfo(
      [this](const std::optional<DeviceConfig>& answer) { OnDeviceConfig(answer); });
}

// Takes the result of an identification; an empty answer means offline or failed. isInit becomes
// true only together with a config, which lets the tracking code dereference config after testing
// isInit alone.
void VexoManager::OnDeviceConfig(const std::optional<DeviceConfig>& answer) {
  config = answer;
  if (config) {
    // Unusable timings are replaced before anything reads them. An idleEventRequestFrequency of 0,
    // for example, would make OnUpdate send an event every frame; it becomes 30.
    const GameConfig defaults;
    GameConfig& timing = config->config;
    timing.idleEventRequestFrequency =
        Positive(timing.idleEventRequestFrequency, defaults.idleEventRequestFrequency);
    timing.notiRequestFrequency =
        Positive(timing.notiRequestFrequency, defaults.notiRequestFrequency);
    timing.getRewardFrequency = Positive(timing.getRewardFrequency, defaults.getRewardFrequency);
    timing.remindSignInFrequency =
        Positive(timing.remindSignInFrequency, defaults.remindSignInFrequency);
  }
  isInit = answer.has_value();
  onInitialized.Raise(isInit);
  // Listeners hear one result each. A later identification, such as the one DoSignIn starts,
  // reaches only those added since.
  onInitialized.Clear();
  // Runs after an empty answer too, so a stored session comes back even when the device starts
  // offline.
  RestoreSession();
}

void VexoManager::RestoreSession() {
  const std::string access = ReadToken(keys::kAccessToken);
  const std::string refresh = ReadToken(keys::kRefreshToken);
  // The access token decides: a refresh token on its own does not restore a session.
  if (access.empty()) return;
  loginData = LoginData{GameStore().GetString(keys::kNickName, "Visitor"), access, refresh};
  onSignedIn.Raise(*loginData);
}

void VexoManager::OnStatusChanged(GameStatus status, bool showMessage) {
  // Only the log line depends on a change. The message below is shown whenever the caller asks,
  // even if the status is the same as before.
  if (status != gameStatus) {
    gameStatus = status;
    Logger::Log(std::string("NEW STATUS ") + StatusName(status));
  }
  if (!showMessage) return;
  if (status == GameStatus::Maintenance) ShowMessage(kMaintenanceText);
  if (status == GameStatus::ComingSoon) ShowMessage(kComingSoonText);
}

void VexoManager::ShowMessage(const std::string& text) {
  if (WelcomePanel::Instance) WelcomePanel::Instance->SetUp(text);
}

// --- session

void VexoManager::SignIn() {
  // With the platform off the identification gives an empty answer, so DoSignIn would wait for
  // isInit without end.
  if (!platformEnabled_) {
    ShowMessage(kOfflineSignInText);
    return;
  }
  // A repeated press replaces the running attempt, so two coroutines do not wait side by side and
  // drive the same panels.
  if (signInC) StopRoutine(signInC);
  signInC = StartRoutine(DoSignIn());
}

// Identifies the device if needed, then verifies the stored token or, without one, the server
// status, and finally preloads the page. A rejected token is cleared but does not end the routine:
// the page still opens so that the player can sign in again.
engine::Routine VexoManager::DoSignIn() {
  if (!isInit || distinctId.empty()) {
    // Reset first, so the wait below ends on the new answer and not on the old flag.
    isInit = false;
    SendDeviceInfo();
    // A named awaiter: GCC 12 frees a temporary one twice.
    const engine::WaitUntil identified{[this] { return isInit; }};
    co_await identified;
  }
  if (!ReadToken(keys::kAccessToken).empty()) {
    if (CheckConnectionPanel::Instance) CheckConnectionPanel::Instance->SetUp();
    co_await engine::WaitRealSeconds{1};
    if (!InternetHandler::IsInternetAvailable()) {
      if (CheckConnectionPanel::Instance) {
        // The panel keeps this callback after the routine has returned, so it captures the manager
        // and none of the coroutine's locals. Retry passes true and begins a new sign-in from the
        // top.
        CheckConnectionPanel::Instance->SetNoConnection([this](bool again) {
          Logger::Log("RETRY 237");
          if (again) {
            SignIn();
          } else {
            Logger::Log("OFF LINR SIGN OUT");
            if (CheckConnectionPanel::Instance) CheckConnectionPanel::Instance->Close();
          }
        });
      }
      co_return;
    }
    if (CheckConnectionPanel::Instance) CheckConnectionPanel::Instance->Close();
    co_await engine::WaitSeconds{0.4f};
    // Shared with the callback, because the answer can arrive after a new SignIn has stopped this
    // routine; a reference to a local could then dangle.
    auto verified = std::make_shared<bool>(false);
    databaseController->VerifyAccessToken([this, verified](bool valid) {
      *verified = true;
      if (!valid) {
        // Cleared before the event, so a listener that asks the manager finds no session.
        // ClearAccessToken itself raises nothing and shows no message, unlike OnSignOut.
        ClearAccessToken();
        onSignedOut.Raise();
      }
    });
    // A named awaiter: GCC 12 frees a temporary one twice.
    const engine::WaitUntil checked{[verified] { return *verified; }};
    co_await checked;
  } else if (InternetHandler::IsInternetAvailable()) {
    // Has three states: empty while waiting, then true or false. The wait ends on either answer,
    // and false ends the sign-in.
    auto answer = std::make_shared<std::optional<bool>>();
    databaseController->VerifyServerStatus([answer](bool ok) { *answer = ok; });
    // A named awaiter: GCC 12 frees a temporary one twice.
    const engine::WaitUntil statusKnown{[answer] { return answer->has_value(); }};
    co_await statusKnown;
    if (!**answer) co_return;
  }
  // Tested again because the connection may have dropped during the waits above, and because an
  // offline player without a token comes straight here.
  if (!InternetHandler::IsInternetAvailable()) {
    ShowMessage(kOfflineSignInText);
    co_return;
  }
  if (LoadingPanel::Instance) LoadingPanel::Instance->SetUp();
  co_await engine::WaitRealSeconds{1};
  // The routine ends once the preload is started; this callback closes the loading panel and shows
  // either the page or the time-out text.
  PreloadSignInPage([this](bool loaded) {
    if (LoadingPanel::Instance) LoadingPanel::Instance->Close();
    if (loaded) {
      webView->ShowWebView();
    } else {
      ShowMessage(kPageTimedOutText);
    }
  });
}

void VexoManager::OnSignIn(const LoginData& login) {
  // Has to come before SetAccessToken, which does nothing while there is no loginData.
  loginData = login;
  SetAccessToken(login.accessToken, login.refreshToken);
  GameStore().SetString(keys::kNickName, login.userName);
  ShowMessage("Welcome!\n" + login.userName);
  // Raised last, when the tokens and the name are already stored.
  onSignedIn.Raise(*loginData);
}

void VexoManager::OnSignOut() {
  // A repeated sign-out stops here, so the event and the message come once per session.
  if (!loginData) return;
  DeleteToken(keys::kAccessToken);
  DeleteToken(keys::kRefreshToken);
  GameStore().DeleteKey(keys::kNickName);
  loginData.reset();
  onSignedOut.Raise();
  ShowMessage(kSignedOutText);
}

void VexoManager::SetAccessToken(const std::string& accessToken, const std::string& refreshToken) {
  // New tokens that arrive after a sign-out are dropped, so they do not bring the ended session
  // back at the next start.
  if (!loginData) return;
  loginData->accessToken = accessToken;
  loginData->refreshToken = refreshToken;
  WriteToken(keys::kAccessToken, accessToken);
  WriteToken(keys::kRefreshToken, refreshToken);
}

// Stores empty tokens instead of deleting the keys; RestoreSession and DoSignIn take an empty
// access token as no session. The stored nickname stays, whereas OnSignOut removes it.
void VexoManager::ClearAccessToken() {
  loginData.reset();
  WriteToken(keys::kAccessToken, "");
  WriteToken(keys::kRefreshToken, "");
}

void VexoManager::VerifyToken() {
  Logger::Log("VERIFY TOKEN");
  if (platformEnabled_) databaseController->VerifyAccessToken([](bool) {});
}

// --- play tracking

void VexoManager::StartSession() {
  if (!isInit) return;
  canTrack = true;
  // A full interval, because the event for this moment is sent just below.
  time = config->config.idleEventRequestFrequency;
  // The first session reports Start and later ones Play, so isStarted may be set only after this
  // choice.
  currentAction = actionKeys[static_cast<int>(isStarted ? ActionType::Play : ActionType::Start)];
  TrackEvent();
  isStarted = true;
}

void VexoManager::RegisterValidAction(ActionType type) {
  if (!isInit || gameStatus != GameStatus::Ready) return;
  // Return is not counted as play: from 3, a Play gives 4 and a Return leaves 4. The count stops
  // at the largest int instead of overflowing.
  if (type != ActionType::Return && validActionCount < std::numeric_limits<int>::max()) {
    ++validActionCount;
  }
  // The enum value is the index, so the order of actionKeys must follow ActionType.
  currentAction = actionKeys[static_cast<int>(type)];
}

void VexoManager::SendTrackEvent(ActionType type) {
  // A second End in a row is dropped. Another action registered in between lets the next End
  // through.
  if (type == ActionType::End && currentAction == actionKeys[static_cast<int>(ActionType::End)]) {
    return;
  }
  RegisterValidAction(type);
  TrackEvent();
  // Stops the periodic events of OnUpdate until StartSession turns them on again.
  if (type == ActionType::End) canTrack = false;
}

void VexoManager::TrackEvent() {
  if (!isInit || gameStatus != GameStatus::Ready) return;
  databaseController->TrackEvent(validActionCount, currentAction, IsChallengeJoined(),
                                 currentScore);
}

// TrackEvent sends the count without clearing it, so the count keeps growing until this call.
// Going back to Play also lets SendTrackEvent send a new End.
void VexoManager::ResetValidAction() {
  validActionCount = 0;
  currentAction = actionKeys[static_cast<int>(ActionType::Play)];
}

void VexoManager::OnUpdate() {
  if (offlineResultDue_) {
    // Cleared before the call, so a SendDeviceInfo made by one of its listeners sets the flag for
    // the next update and is not lost.
    offlineResultDue_ = false;
    OnDeviceConfig(std::nullopt);
  }
  if (!isInit || !canTrack || gameStatus != GameStatus::Ready) return;
  // Runs only while tracking is on and the status is Ready; otherwise the countdown stands still.
  // An interval of 30 at 60 frames a second lasts about 1800 updates.
  time -= world().time().deltaTime;
  if (time > 0) return;
  TrackEvent();
  time = config->config.idleEventRequestFrequency;
}

void VexoManager::OnApplicationResume() {
  SendTrackEvent(ActionType::Return);
}

// --- web view and notifications

void VexoManager::PreloadSignInPage(std::function<void(bool)> onLoaded) {
  webView->PreloadLoginPage(ProfilePageAddress(), std::move(onLoaded));
}

void VexoManager::CheckNewNoti() {
  if (gameStatus != GameStatus::Ready) return;
  const double now = world().time().timeSinceLevelLoad();
  const double every =
      config ? config->config.notiRequestFrequency : GameConfig{}.notiRequestFrequency;
  // CheckNoti is asked only once the interval has passed, and the time is noted only when it
  // returns true, so after a false the next call may try again at once.
  if (now - lastCheckNotiTime > every && databaseController->CheckNoti()) {
    lastCheckNotiTime = now;
  }
}

// Chooses one of three cases: online and signed in checks for rewards, online and signed out
// reminds on the platform's interval, and offline or unidentified reminds on the fixed slower one.
// The last times are kept in the store as wall-clock times, so the intervals span restarts.
void VexoManager::CheckAndShowPushNotification() {
  using namespace std::chrono;
  const GameConfig timing = config ? config->config : GameConfig{};
  const auto now = system_clock::now();
  const auto since = [&](system_clock::time_point then) {
    return duration<double, std::milli>(now - then).count();
  };
  const auto showReminder = [this, now] {
    Logger::Log("SHOW LOGIN NOTI");
    // Noted even when there is no popup to show, so the next reminder still waits a full interval.
    SetLastCheckLoginTime(now);
    if (NotificationLoginPopup::Instance) NotificationLoginPopup::Instance->SetUp();
  };
  const bool reachable = InternetHandler::IsInternetAvailable();
  if (reachable && isInit && IsSignedIn()) {
    const auto last = lastCheckRewardNotiTime();
    Logger::Log("REWARD NOTI: " + engine::store::FormatDateTime(now) + " - " +
                engine::store::FormatDateTime(last) + " > " +
                std::to_string(timing.getRewardFrequency / 1000));
    if (gameStatus != GameStatus::Ready) return;
    // Both sides are milliseconds: with the default 120000, a check 90 seconds ago is too recent
    // and one 121 seconds ago is due.
    if (since(last) > timing.getRewardFrequency) {
      Logger::Log("SHOW REWARD NOTI");
      databaseController->CheckRewardNoti([this](const RewardData& reward) {
        // An answer with all counts at zero leaves the stored time alone, so the next call asks
        // again without waiting out the interval.
        if (!reward.IsLegit()) return;
        SetLastCheckRewardNotiTime(std::chrono::system_clock::now());
        if (NotificationPopup::Instance) NotificationPopup::Instance->SetUp(reward);
      });
    }
  } else if (reachable && isInit) {
    const auto last = lastCheckLoginTime();
    Logger::Log("LOGIN NOTI: " + engine::store::FormatDateTime(now) + " - " +
                engine::store::FormatDateTime(last) + " > " +
                std::to_string(timing.remindSignInFrequency / 1000));
    if (since(last) > timing.remindSignInFrequency) showReminder();
  } else {
    // In seconds here, unlike the cases above. Twenty seconds after the last reminder the online
    // case with its default of 6000 ms would remind again, while this one waits for 60.
    const double seconds = since(lastCheckLoginTime()) / 1000;
    Logger::Log(" LOGIN NOTI2 : " + std::to_string(seconds));
    if (seconds > kOfflineReminderSeconds) showReminder();
  }
}

void VexoManager::CallNotification(const NotiData& notiData) {
  if (notiService) notiService->Set(notiData.title, notiData.description);
}

// --- date-time keys

std::chrono::system_clock::time_point VexoManager::ReadDateTime(std::string_view key) {
  auto& store = GameStore();
  if (const auto stored = store.GetDateTime(key)) return *stored;
  const auto now = std::chrono::system_clock::now();
  store.SetDateTime(key, now);
  return now;
}

std::chrono::system_clock::time_point VexoManager::lastCheckLoginTime() {
  return ReadDateTime(keys::kLastCheckLoginTime);
}

void VexoManager::SetLastCheckLoginTime(std::chrono::system_clock::time_point when) {
  GameStore().SetDateTime(keys::kLastCheckLoginTime, when);
}

std::chrono::system_clock::time_point VexoManager::lastCheckRewardNotiTime() {
  return ReadDateTime(keys::kLastCheckRewardNotiTime);
}

void VexoManager::SetLastCheckRewardNotiTime(std::chrono::system_clock::time_point when) {
  GameStore().SetDateTime(keys::kLastCheckRewardNotiTime, when);
}

}  // namespace game
