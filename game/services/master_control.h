#pragma once
// The game's side of the advertising service: rewarded and interstitial advertisements with
// their pacing, the games-played counter, opening addresses outside the game, and vibration.

#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/pause_stack.h"
#include "engine/core/schema.h"
#include "game/services/ad_pacing.h"
#include "game/services/ad_presenter.h"
#include "game/services/analytics_service.h"
#include "game/services/house_ad_overlay.h"

namespace game {

struct AdsController {
  // Levels started since the application started.
  int countGame = 0;
};

class MasterControl : public engine::Component {
  ENGINE_COMPONENT(MasterControl)
 public:
  static MasterControl* Instance;

  AdsController adsController;
  // The desktop's ads; a presenter set in code (tests) takes its place.
  engine::Ref<HouseAdOverlay> houseAd;
  // When interstitials may come up (ad_pacing.h, docs/services.md).
  AdPacing pacing;
  // Seconds a vibration shakes the screen on the desktop.
  float shakeSeconds = 0.25f;

  static void Describe(engine::TypeBuilder<MasterControl>& type);

  void OnCreated() override;
  void OnDestroyed() override;
  void OnUpdate() override;

  // `callback(true)` once the reward is earned, `callback(false)` otherwise; in a later frame.
  void ShowRewardedAd(std::function<void(bool)> callback);
  // May show an interstitial, as the pacing decides: never during play, never over another
  // ad or the platform's web view, not before a few levels are finished, at most one per gap;
  // one asked for at a win waits until the win panel has shown its stars.
  void ShowInterstitialAd(std::nullptr_t);
  static bool OpenURL(std::string_view address);
  // A short vibration; on the desktop the main camera shakes.
  void Vibrate();

  void SetPresenter(std::unique_ptr<AdPresenter> presenter) { presenter_ = std::move(presenter); }
  AdPresenter* presenter() const { return presenter_ ? presenter_.get() : houseAd.get(); }
  // Tells whether the platform's web view is on screen (set by the platform client).
  void SetWebViewShown(std::function<bool()> shown) { webViewShown_ = std::move(shown); }
  // Where the game stands and how many levels the player has finished (set by the hub).
  struct Situation {
    AdMoment moment = AdMoment::Menu;
    int levelsFinished = 0;
  };
  void SetSituation(std::function<Situation()> situation) { situation_ = std::move(situation); }
  // An interstitial asked for at a win is waiting for the win panel's stars.
  bool interstitialWaiting() const { return waitingForStars_; }

 private:
  engine::Routine DoShake();
  // An advertisement on screen stops the game under it until it closes.
  void SyncAdPause();
  Situation CurrentSituation() const;
  // Runs the pacing decision and shows the interstitial when it says so.
  void TryInterstitial();

  std::unique_ptr<AdPresenter> presenter_;
  std::function<bool()> webViewShown_;
  std::function<Situation()> situation_;
  bool waitingForStars_ = false;
  std::function<void(bool)> declinedReward_;
  // When the last advertisement came up; the first interstitial waits a full gap too.
  double lastAd_ = 0;
  engine::PauseStack::Hold adHold_;
};

}  // namespace game
