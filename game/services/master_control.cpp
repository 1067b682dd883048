/*
 * Passes advertisement requests to the active presenter and keeps game time stopped while an ad is
 * on screen. A show request takes the pause at once through SyncAdPause, and OnUpdate repeats that
 * check every frame, which is how the pause ends after the ad closes. A rewarded request that
 * cannot be shown is stored and answered with false from a later update, so the caller is not
 * called back inside its own request.
 */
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
      .Field("interstitialInterval", &MasterControl::interstitialInterval)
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
    // Moved out and cleared before the call: the callback may ask for another ad, and a refusal
    // then stores a new callback that clearing afterwards would wipe.
    auto callback = std::move(declinedReward_);
    declinedReward_ = {};
    callback(false);
  }
  // A presenter set in code is ticked here, while houseAd runs on its own OnUpdate.
  if (presenter_) presenter_->Tick();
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
  lastInterstitial_ = world().time().realtimeSinceStartup;
  ads->ShowRewarded(std::move(callback));
  SyncAdPause();
}

void MasterControl::ShowInterstitialAd(std::nullptr_t) {
  AdPresenter* ads = presenter();
  if (!ads || ads->showing()) return;
  if (webViewShown_ && webViewShown_()) return;
  const double now = world().time().realtimeSinceStartup;
  // With an interval of 60, an ad at second 100 blocks interstitials until second 160; rewarded
  // ads restart this gap too.
  if (now - lastInterstitial_ < interstitialInterval) return;
  lastInterstitial_ = now;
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
  // Swings 0.06 to either side of the stored rest position, so offsets do not add up. The view is
  // tested again after each wait in case the camera object is gone.
  for (int frame = 0; view && world().time().realtimeSinceStartup < end; ++frame) {
    const float offset = 0.06f * (frame % 2 == 0 ? 1.f : -1.f);
    view->SetLocalPosition({rest.x + offset, rest.y, rest.z});
    co_await engine::NextFrame{};
  }
  if (view) view->SetLocalPosition(rest);
}

}  // namespace game
