#include "game/services/master_control.h"

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/device/url_opener.h"
#include "engine/log/log.h"
#include "game/platform_client/vexo_manager.h"
#include "game/platform_client/web_view_manager.h"
#include "game/shared/pause_reasons.h"

namespace game {

MasterControl* MasterControl::Instance = nullptr;

void MasterControl::Describe(engine::TypeBuilder<MasterControl>& type) {
  type.Field("houseAd", &MasterControl::houseAd)
      .Field("shakeSeconds", &MasterControl::shakeSeconds);
}

void MasterControl::OnCreated() {
  if (!Instance) Instance = this;
  // Unless told otherwise, the platform's web view is the one that must not be covered.
  if (!webViewShown_) {
    webViewShown_ = [] {
      const VexoManager* platform = VexoManager::Instance;
      return platform && platform->webView && platform->webView->shown();
    };
  }
}

void MasterControl::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

void MasterControl::OnUpdate() {
  if (declinedReward_) {
    auto callback = std::move(declinedReward_);
    declinedReward_ = {};
    callback(false);
  }
  if (presenter_) presenter_->Tick();
  if (waitingForStars_) {
    // Decided again once the stars are shown; a win left before that drops its advertisement.
    const AdMoment moment = CurrentSituation().moment;
    if (moment == AdMoment::WinPanelShown) {
      TryInterstitial();
    } else if (moment != AdMoment::WinStarting) {
      waitingForStars_ = false;
    }
  }
  SyncAdPause();
}

void MasterControl::SyncAdPause() {
  const AdPresenter* ads = presenter();
  const bool showing = ads && ads->showing();
  if (showing && !adHold_.held()) {
    adHold_ = world().pauses().Push(std::string(kAdvertisement));
  } else if (!showing) {
    adHold_.Release();
  }
}

void MasterControl::ShowRewardedAd(std::function<void(bool)> callback) {
  if (!callback) return;
  AdPresenter* ads = presenter();
  if (!ads || ads->showing()) {
    engine::log::Warn("rewarded advertisement not shown: {}",
                      ads ? "another one is on screen" : "no advertisement is available");
    declinedReward_ = std::move(callback);
    return;
  }
  lastAd_ = world().time().realtimeSinceStartup;
  ads->ShowRewarded(std::move(callback));
  SyncAdPause();
}

void MasterControl::ShowInterstitialAd(std::nullptr_t) {
  waitingForStars_ = false;
  TryInterstitial();
}

MasterControl::Situation MasterControl::CurrentSituation() const {
  return situation_ ? situation_() : Situation{};
}

void MasterControl::TryInterstitial() {
  AdPresenter* ads = presenter();
  const Situation situation = CurrentSituation();
  AdRequest request;
  request.moment = situation.moment;
  request.now = world().time().realtimeSinceStartup;
  request.lastAd = lastAd_;
  request.levelsFinished = situation.levelsFinished;
  request.overlayShown = !ads || ads->showing() || (webViewShown_ && webViewShown_());
  const AdVerdict verdict = DecideInterstitial(pacing, request);
  // A win's advertisement waits only while its win is still on its way to the panel.
  waitingForStars_ = verdict.decision == AdDecision::WaitForStars;
  if (verdict.decision != AdDecision::Show) {
    if (!waitingForStars_) engine::log::Diagnostic("interstitial not shown: {}", verdict.why);
    return;
  }
  lastAd_ = request.now;
  ads->ShowInterstitial();
  SyncAdPause();
}

bool MasterControl::OpenURL(std::string_view address) {
  return engine::device::OpenUrl(address);
}

void MasterControl::Vibrate() {
  StartRoutine(DoShake());
}

engine::Routine MasterControl::DoShake() {
  engine::Camera* camera = engine::Camera::Main(world());
  if (!camera) co_return;
  engine::Ref<engine::GameObject> view(&camera->gameObject());
  const engine::Vec3 rest = view->localPosition();
  const double end = world().time().realtimeSinceStartup + shakeSeconds;
  for (int frame = 0; view && world().time().realtimeSinceStartup < end; ++frame) {
    const float offset = 0.06f * (frame % 2 == 0 ? 1.f : -1.f);
    view->SetLocalPosition({rest.x + offset, rest.y, rest.z});
    co_await engine::NextFrame{};
  }
  if (view) view->SetLocalPosition(rest);
}

}  // namespace game
