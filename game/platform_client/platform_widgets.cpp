/*
 * Connects components placed in the game's screens to the platform manager and fits rectangles to
 * the safe area. The status icon listens to the manager's static sign-in events from its start
 * until it is destroyed. The button handlers forward to VexoManager::Instance and do nothing
 * without one. The fitters and the label centring act once, in OnStart.
 */
#include "game/platform_client/platform_widgets.h"

#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/platform_client/platform_log.h"
#include "game/platform_client/vexo_manager.h"

namespace game {
namespace {

// Both fitters: the safe area, the bottom edge to 0, the top edge down by half the top band.
void FitToSafeArea(engine::Component& fitter, engine::Rect& rect, engine::Vec2* min,
                   engine::Vec2* max) {
  const engine::Screen& screen = fitter.world().screen();
  rect = screen.safeArea;
  DeviceLog("SAFE AREA: (" + std::to_string(rect.width) + ", " + std::to_string(rect.height) +
            ") ");
  auto* box = fitter.gameObject().GetComponent<engine::RectTransform>();
  // Without a RectTransform the rectangle is still recorded and logged, but min and max keep their
  // old values.
  if (!box) return;
  box->SetOffsetMin({box->offsetMin().x, 0});
  // The safe area's y counts from the bottom. For a height of 2400 and a safe area of y 60 and
  // height 2240, the band is 100 and the top offset becomes -50.
  const float topBand = static_cast<float>(screen.height) - rect.height - rect.y;
  box->SetOffsetMax({box->offsetMax().x, -0.5f * topBand});
  if (min) *min = box->offsetMin();
  if (max) *max = box->offsetMax();
}

}  // namespace

void VexoStatusIcon::OnStart() {
  img = gameObject().GetComponent<engine::Image>();
  signedInHandler_ =
      VexoManager::onSignedIn.Add([this](const LoginData& login) { OnSignedIn(login); });
  signedOutHandler_ = VexoManager::onSignedOut.Add([this] { OnSignedOut(); });
  // Starts from the signed-out sprite and then asks the manager, because a session restored before
  // this component started raised its event too early to be heard.
  OnSignedOut();
  if (VexoManager::Instance && VexoManager::Instance->IsSignedIn())
    OnSignedIn(*VexoManager::Instance->GetLoginData());
}

void VexoStatusIcon::OnDestroyed() {
  // The events are static and the handlers capture this object, so one left behind would call into
  // a destroyed component.
  VexoManager::onSignedIn.Remove(signedInHandler_);
  VexoManager::onSignedOut.Remove(signedOutHandler_);
}

void VexoStatusIcon::OnSignedIn(const LoginData&) {
  if (img) img->sprite = loggedInSprite;
}

void VexoStatusIcon::OnSignedOut() {
  if (img) img->sprite = notLoggedInSprite;
}

void VexoLoginButton::Login() {
  if (VexoManager::Instance) VexoManager::Instance->SignIn();
}

void VexoListenner::Login() {
  if (VexoManager::Instance) VexoManager::Instance->SignIn();
}

void VexoListenner::ShowLeaderBoard() {
  if (VexoManager::Instance) VexoManager::Instance->ShowLeaderBoard();
}

void VexoListenner::AddValidAction() {
  if (VexoManager::Instance) VexoManager::Instance->RegisterValidAction(ActionType::Play);
}

void VexoListenner::CallNoti() {
  if (VexoManager::Instance) VexoManager::Instance->CheckNewNoti();
}

void SafeAreaDetector::OnStart() {
  FitToSafeArea(*this, rect, nullptr, nullptr);
}

void SafeAreaHandler::OnStart() {
  FitToSafeArea(*this, rect, &min, &max);
}

void TextMeshHandler::OnStart() {
  if (auto* label = gameObject().GetComponent<engine::Label>()) {
    label->alignment = engine::TextAlignment::Center;
  }
}

}  // namespace game
