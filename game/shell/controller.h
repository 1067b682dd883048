#pragma once
// The hub: starts every level through one fade-to-black routine, goes home from anywhere,
// keeps the in-memory coins in step with the store, decides which modes are unlocked, and puts
// the rate prompt in front of the win panel when it is due.

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/level/game_controller.h"
#include "game/services/ad_pacing.h"
#include "game/shared/game_info_prefab.h"
#include "game/shared/game_types.h"

namespace game {

class HomeController;
class WinGamePanel;
class PausePanel;
class NoInternetPanel;
class RatePanel;

class Controller : public engine::Component {
  ENGINE_COMPONENT(Controller)
 public:
  static Controller* Instance;

  engine::Ref<GameInfoPrefab> gameInfoPref;
  engine::Ref<HomeController> homeController;
  engine::Ref<GameController> gameController;
  engine::Ref<engine::GameObject> topPanel;
  engine::Ref<engine::GameObject> homeBtnObj;
  engine::Ref<engine::GameObject> settingBtnObj;
  // Its first child carries the full-screen image the level start fades.
  engine::Ref<engine::GameObject> loadingObj;
  engine::Ref<WinGamePanel> winPanel;
  engine::Ref<PausePanel> pausePanel;
  engine::Ref<NoInternetPanel> noInternetPanel;
  engine::Ref<RatePanel> ratePanel;
  engine::Ref<engine::GameObject> pleaseWaitPanel;
  engine::Ref<engine::GameObject> thankPanel;
  engine::Ref<engine::Label> coinTmp;
  engine::Ref<engine::Label> starTmp;
  engine::Ref<engine::SpriteRenderer> BgImg;
  engine::Ref<engine::Image> BgImgg;
  // 0: home; mode + 1: that mode's background.
  std::vector<std::string> BG;
  std::array<bool, kModeCount> levelModeMax{};
  std::array<bool, kModeCount> modeState{};
  std::vector<int> defaultIQUnlockLevel = std::vector<int>(kModeCount, 0);
  int coin = 0;
  // Wins since the application started.
  int currentLevel = 0;
  // Designers' switch: every mode and level open, rewarded results without ads.
  bool isTest = false;

  static void Describe(engine::TypeBuilder<Controller>& type);
  // The hub's pen and draw-effect catalogue; null without a hub or a catalogue.
  static const GameInfoPrefab* Catalogue();
  // Whether the hub runs with the designers' switch on; false without a hub.
  static bool InTestMode();

  void OnCreated() override;
  void OnStart() override;
  void OnDestroyed() override;

  void OnClickHomeBtn();
  void OnClickPlayBtn(int mode);
  // Starts a level with the fade. One start runs at a time: a new one replaces a running one.
  void SetUpNew(int level, GameMode mode);
  // After `finished` (won or skipped): the next level when it exists and is open, otherwise
  // the mode screen with the level-block offer, or the coming-soon dialog after the mode's
  // last level.
  void PlayNextLevel(int finished, GameMode mode);
  void OnChangeBG(int bgIndex);
  void OnChangeCoin(int amount);
  void ClickSound();
  void ShowRate(int level, int star, int coinAdd);
  void SetModeState(int i, int totalStar);
  // Where the game stands, for the advertisements' pacing.
  AdMoment AdMomentNow() const;
  void DisplayTop(bool) {}
  bool IsPointerOverUIObject() const { return false; }

 private:
  // False (with the message dialog showing why) when the level cannot be played; the player
  // stays where they are.
  bool CheckPlayable(int level, GameMode mode);
  engine::Routine DoSetUpGame(int level, GameMode mode);
  void StartLevelStart(int level, GameMode mode);
  // Ends a running level start and takes its black overlay away.
  void StopLevelStart();
  engine::Routine DoShowRate(int level, int star, int coinAdd);

  engine::RoutineId levelStart_ = 0;
};

}  // namespace game
