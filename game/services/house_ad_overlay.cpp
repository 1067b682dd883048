/*
 * Runs one overlay for both kinds of advertisement, told apart by whether a callback is held. A
 * rewarded one counts down in OnUpdate and reports through Close; an interstitial starts at zero
 * with no callback, so it has no countdown and reports nothing.
 */
#include "game/services/house_ad_overlay.h"

#include <cmath>

#include "engine/core/world.h"

namespace game {

void HouseAdOverlay::Describe(engine::TypeBuilder<HouseAdOverlay>& type) {
  type.Field("panel", &HouseAdOverlay::panel)
      .Field("countdownTmp", &HouseAdOverlay::countdownTmp)
      .Field("closeTmp", &HouseAdOverlay::closeTmp)
      .Field("rewardSeconds", &HouseAdOverlay::rewardSeconds)
      .Method("Close", &HouseAdOverlay::Close);
}

void HouseAdOverlay::Open() {
  if (panel) panel->SetActive(true);
  ShowCountdown();
}

void HouseAdOverlay::ShowRewarded(std::function<void(bool)> done) {
  done_ = std::move(done);
  remaining_ = rewardSeconds;
  Open();
}

void HouseAdOverlay::ShowInterstitial() {
  done_ = {};
  remaining_ = 0;
  Open();
}

void HouseAdOverlay::ShowCountdown() {
  if (!countdownTmp) return;
  if (!done_) {
    countdownTmp->SetText("Draw. Fall. Solve.");
  } else if (remaining_ > 0) {
    // Rounds up, so 0.4 seconds left still reads 1 and never 0 before the reward is earned.
    countdownTmp->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(remaining_))));
  } else {
    countdownTmp->SetText("<color=#F7C81C>Reward earned!</color>");
  }
  if (closeTmp) closeTmp->SetText(done_ && remaining_ > 0 ? "SKIP" : "CLOSE");
}

void HouseAdOverlay::OnUpdate() {
  if (!showing() || remaining_ <= 0) return;
  // Real time: an ad runs on while the game is paused under it.
  remaining_ = std::max(0.f, remaining_ - world().time().unscaledDeltaTime);
  ShowCountdown();
}

void HouseAdOverlay::Close() {
  if (panel) panel->SetActive(false);
  // The callback is taken out and the member emptied before the call, so a callback that opens
  // another advertisement does not have its new state wiped.
  auto done = std::move(done_);
  done_ = {};
  if (done) done(remaining_ <= 0);
}

}  // namespace game
