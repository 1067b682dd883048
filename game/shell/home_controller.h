#pragma once
// The title screen the player returns to from everywhere: IQ, coins and stars, the character,
// the play button, the free gift with its two-hour countdown, the daily check-in with its
// notice dot, the shop and the settings. Every opening recomputes it from the store. Its back
// key does nothing.

#include <array>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/stick_figure.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/shared/game_types.h"
#include "game/shell/scene.h"

namespace game {

class HomeController : public Scene {
  ENGINE_COMPONENT(HomeController)
 public:
  static HomeController* Instance;

  // IQ last shown; the stored IQ replaces it at every opening.
  float Iq = 80;
  engine::Ref<engine::Label> iqTmp;
  engine::Ref<engine::Label> coinTmp;
  engine::Ref<engine::Label> starTmp;
  engine::Ref<engine::Label> timeGetFreeGiftTmp;
  // Per mode: its current level and its star sum, as the mode cards read them.
  std::array<int, kModeCount> listCurrentLevel{};
  std::array<int, kModeCount> listCurrentStar{};
  engine::Ref<engine::Animator> animFreeGift;
  engine::Ref<engine::GameObject> effectObj;
  engine::Ref<engine::Button> freeGiftBtn;
  engine::Ref<engine::Image> freeGiftImg;
  std::string freeGiftSprite;
  std::string freeGiftFadeSprite;
  engine::Ref<engine::GameObject> noticeImg;
  engine::Ref<engine::GameObject> dailyGiftBtnObj;
  // The character; it is shown and hidden with the screen.
  engine::Ref<engine::StickFigure> ske;
  std::vector<std::string> stickHome;
  // The screen's own music, when the designer gives it one.
  engine::Ref<engine::AudioSource> audioLoa;

  static void Describe(engine::TypeBuilder<HomeController>& type);
  void InitInstance() override { Instance = this; }
  ~HomeController() override;
  void OnBack() override {}
  // Every showing may poll the reward platform for a notification.
  void OnEnabled() override;
  void OnDisabled() override;

  void SetUp() { Active(); }
  void Active();
  void Deactive();
  void OnClickPlayBtn();
  void OnClickFreeGiftBtn();
  void SetUpGetFreeGift();
  void SetUpCantGetFreeGift();

 private:
  engine::Routine DoCountDown();
  void StartCountDown();
  void ShowCharacter(bool shown);

  engine::RoutineId countDown_ = 0;
};

}  // namespace game
