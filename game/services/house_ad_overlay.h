#pragma once
// The desktop's advertisements: a full-screen panel for the game's own house ads. A rewarded
// one counts down and grants its reward only when the player waits it out before closing it;
// closing it earlier gives none. An interstitial can be closed at once.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/services/ad_presenter.h"

namespace game {

class HouseAdOverlay : public engine::Component, public AdPresenter {
  ENGINE_COMPONENT(HouseAdOverlay)
 public:
  // The panel shown while an ad runs (this object's first child).
  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::Label> countdownTmp;
  engine::Ref<engine::Label> closeTmp;
  // Real seconds a rewarded ad must run before it pays.
  float rewardSeconds = 5;

  static void Describe(engine::TypeBuilder<HouseAdOverlay>& type);

  void ShowRewarded(std::function<void(bool)> done) override;
  void ShowInterstitial() override;
  bool showing() const override { return panel && panel->activeSelf(); }
  void OnUpdate() override;
  // The panel's close button.
  void Close();

  float secondsLeft() const { return remaining_; }

 private:
  void Open();
  void ShowCountdown();

  std::function<void(bool)> done_;
  float remaining_ = 0;
};

}  // namespace game
