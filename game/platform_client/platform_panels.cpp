/*
 * Shows, hides and animates the platform's canvas panels and passes status lines on to a list of
 * labels. Callers reach a panel through its static Instance, fill it with SetUp or
 * SetNoConnection, and close it through ClosePanel. The connection panel also keeps the caller's
 * callback, so its two buttons answer whoever set it up last. A destructor clears Instance only
 * while it still points at the dying object, so a panel registered later stays reachable.
 */
#include "game/platform_client/platform_panels.h"

namespace game {

CheckConnectionPanel* CheckConnectionPanel::Instance = nullptr;
LoadingPanel* LoadingPanel::Instance = nullptr;
WelcomePanel* WelcomePanel::Instance = nullptr;
BlurBackGround* BlurBackGround::Instance = nullptr;
StatusText* StatusText::Instance = nullptr;

namespace {

constexpr const char* kCheckingText = "Checking for connection.";
constexpr const char* kNoConnectionText = "Connect to the Internet to earn money with Tandrel";

void Show(engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

// Turns the icon by rot.z degrees per call and ignores x and y. With the default of 2 a full turn
// takes 180 updates, so the speed follows the frame rate.
void Spin(engine::Ref<engine::GameObject>& icon, const engine::Vec3& rot) {
  if (!icon || !icon->activeInHierarchy()) return;
  icon->SetLocalRotation(icon->localRotation() + rot.z);
}

}  // namespace

void ClosePanel(engine::Ref<engine::Animator>& anim, engine::GameObject& panel) {
  // The trigger is used only on a visible panel. One hidden by itself or by a parent is
  // deactivated directly, so it stays hidden when the parent is shown again.
  if (anim && panel.activeInHierarchy()) {
    anim->SetTrigger("Close");
  } else {
    panel.SetActive(false);
  }
}

// --- connection panel

void CheckConnectionPanel::Describe(engine::TypeBuilder<CheckConnectionPanel>& type) {
  type.Field("anim", &CheckConnectionPanel::anim)
      .Field("text", &CheckConnectionPanel::text)
      .Field("retryBtn", &CheckConnectionPanel::retryBtn)
      .Field("offlineBtn", &CheckConnectionPanel::offlineBtn)
      .Field("loadingIcon", &CheckConnectionPanel::loadingIcon)
      .Field("rot", &CheckConnectionPanel::rot)
      .Method("Retry", &CheckConnectionPanel::Retry)
      .Method("StartOfflineMode", &CheckConnectionPanel::StartOfflineMode)
      .Method("Close", &CheckConnectionPanel::Close)
      .Method("Deactive", &CheckConnectionPanel::Deactive);
}

CheckConnectionPanel::~CheckConnectionPanel() {
  if (Instance == this) Instance = nullptr;
}

// Shows the checking state. Called without an argument it also empties the stored callback, so a
// handler from an earlier SetNoConnection can no longer run.
void CheckConnectionPanel::SetUp(std::function<void(bool)> callback) {
  if (text) text->text = kCheckingText;
  gameObject().SetActive(true);
  retryCallBack = std::move(callback);
  Show(loadingIcon, true);
  Show(retryBtn, false);
  Show(offlineBtn, false);
}

void CheckConnectionPanel::SetNoConnection(std::function<void(bool)> callback) {
  if (!gameObject().activeSelf()) gameObject().SetActive(true);
  if (text) text->text = kNoConnectionText;
  retryCallBack = std::move(callback);
  Show(offlineBtn, true);
  Show(retryBtn, true);
  Show(loadingIcon, false);
}

// Returns to the checking look before the callback runs, so a callback that calls SetNoConnection
// at once has the last word on which buttons show.
void CheckConnectionPanel::Retry() {
  Show(retryBtn, false);
  Show(offlineBtn, false);
  Show(loadingIcon, true);
  // The callback may set up the panel anew: call a copy.
  if (auto callback = retryCallBack) callback(true);
}

void CheckConnectionPanel::StartOfflineMode() {
  Close();
  if (auto callback = retryCallBack) callback(false);
}

// Tells the two visible states apart by the Retry button, which SetNoConnection turns on and SetUp
// and Retry turn off. The panel is tested as well, because the button keeps its own flag while the
// panel is hidden.
bool CheckConnectionPanel::offersRetry() const {
  return gameObject().activeInHierarchy() && retryBtn && retryBtn->activeSelf();
}

void CheckConnectionPanel::OnUpdate() {
  Spin(loadingIcon, rot);
}

// --- loading panel

void LoadingPanel::Describe(engine::TypeBuilder<LoadingPanel>& type) {
  type.Field("anim", &LoadingPanel::anim)
      .Field("loadingIcon", &LoadingPanel::loadingIcon)
      .Field("rot", &LoadingPanel::rot)
      .Method("Close", &LoadingPanel::Close)
      .Method("Deactive", &LoadingPanel::Deactive);
}

LoadingPanel::~LoadingPanel() {
  if (Instance == this) Instance = nullptr;
}

void LoadingPanel::SetUp() {
  gameObject().SetActive(true);
}

void LoadingPanel::OnUpdate() {
  Spin(loadingIcon, rot);
}

// --- message panel

void WelcomePanel::Describe(engine::TypeBuilder<WelcomePanel>& type) {
  type.Field("anim", &WelcomePanel::anim)
      .Field("text", &WelcomePanel::text)
      .Method("Close", &WelcomePanel::Close)
      .Method("Deactive", &WelcomePanel::Deactive);
}

WelcomePanel::~WelcomePanel() {
  if (Instance == this) Instance = nullptr;
}

void WelcomePanel::SetUp(const std::string& message) {
  if (text) text->text = message;
  gameObject().SetActive(true);
}

// --- blur backdrop

BlurBackGround::~BlurBackGround() {
  if (Instance == this) Instance = nullptr;
}

void BlurBackGround::SetActive(bool active) {
  if (Instance) Instance->gameObject().SetActive(active);
}

// --- status labels

void StatusText::Describe(engine::TypeBuilder<StatusText>& type) {
  type.Field("text", &StatusText::text);
}

StatusText::~StatusText() {
  if (Instance == this) Instance = nullptr;
}

void StatusText::Log(int index, const std::string& msg) {
  if (Instance) Instance->LogMessage(index, msg);
}

void StatusText::LogMessage(int index, const std::string& msg) {
  // Messages for a missing label are dropped: with two labels, 0 and 1 are written while -1 and 2
  // are ignored.
  if (index < 0 || index >= static_cast<int>(text.size()) || !text[index]) return;
  text[index]->text = msg;
}

}  // namespace game
