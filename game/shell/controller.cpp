/*
 * Moves the game between the home screen, a level and the win panel. Level starts pass
 * CheckPlayable first and then run as a single DoSetUpGame routine, whose id in levelStart_ stays
 * nonzero until the start ends or is cancelled. That id lets StopLevelStart cancel the fade and
 * lets AdMomentNow count it as play. The first Controller created becomes Instance; it lends
 * PrefInfo a pointer to its own data and withdraws it when destroyed.
 */
#include "game/shell/controller.h"

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "game/level/level_manager.h"
#include "game/presentation/sound_manager.h"
#include "game/progress/pref_info.h"
#include "game/progress/saturating.h"
#include "game/rewards/win_game_panel.h"
#include "game/services/master_control.h"
#include "game/shell/dialogs.h"
#include "game/shell/home_controller.h"
#include "game/shell/max_level_panel.h"
#include "game/shell/mode_controller.h"
#include "game/shell/pause_panel.h"
#include "game/shell/scene_manager_tarn.h"

namespace game {
namespace {

// Takes the first tintable component on the first child. A null result is fine for the callers,
// since SetBlack ignores it and the level start then runs its timing without a visible fade.
engine::Tintable* FadeImage(engine::GameObject* loading) {
  if (!loading || loading->childCount() == 0) return nullptr;
  for (const auto& component : loading->GetChild(0).components()) {
    if (auto* tintable = dynamic_cast<engine::Tintable*>(component.get())) return tintable;
  }
  return nullptr;
}

void SetBlack(engine::Tintable* image, float alpha) {
  if (image) image->SetTint({0, 0, 0, alpha});
}

}  // namespace

Controller* Controller::Instance = nullptr;

void Controller::Describe(engine::TypeBuilder<Controller>& type) {
  type.Field("gameInfoPref", &Controller::gameInfoPref)
      .Field("homeController", &Controller::homeController)
      .Field("gameController", &Controller::gameController)
      .Field("topPanel", &Controller::topPanel)
      .Field("homeBtnObj", &Controller::homeBtnObj)
      .Field("settingBtnObj", &Controller::settingBtnObj)
      .Field("loadingObj", &Controller::loadingObj)
      .Field("winPanel", &Controller::winPanel)
      .Field("pausePanel", &Controller::pausePanel)
      .Field("noInternetPanel", &Controller::noInternetPanel)
      .Field("ratePanel", &Controller::ratePanel)
      .Field("pleaseWaitPanel", &Controller::pleaseWaitPanel)
      .Field("thankPanel", &Controller::thankPanel)
      .Field("coinTmp", &Controller::coinTmp)
      .Field("starTmp", &Controller::starTmp)
      .Field("BgImg", &Controller::BgImg)
      .Field("BgImgg", &Controller::BgImgg)
      .Field("BG", &Controller::BG)
      .Field("defaultIQUnlockLevel", &Controller::defaultIQUnlockLevel)
      .Field("isTest", &Controller::isTest)
      .Method("OnClickHomeBtn", &Controller::OnClickHomeBtn)
      .Method("OnClickPlayBtn", &Controller::OnClickPlayBtn)
      .Method("OnChangeBG", &Controller::OnChangeBG)
      .Method("ClickSound", &Controller::ClickSound);
}

bool Controller::InTestMode() {
  return Instance && Instance->isTest;
}

const GameInfoPrefab* Controller::Catalogue() {
  return Instance ? Instance->gameInfoPref.get() : nullptr;
}

void Controller::OnCreated() {
  if (!Instance) {
    Instance = this;
    PrefInfo::Links().isTest = isTest;
    // This points into the hub itself, so OnDestroyed has to reset it before the object goes away.
    PrefInfo::Links().levelModeMax = &levelModeMax;
    PrefInfo::Links().isNewLevel = &WinGamePanel::isNewLevel;
  }
  world().time().targetFrameRate = 60;
  // The link is made once, here, so MasterControl must already exist when the hub is created. The
  // function looks up Instance on every call instead of capturing this, and so still answers after
  // the hub is destroyed: the menu, with no levels finished.
  if (Instance == this && MasterControl::Instance) {
    MasterControl::Instance->SetSituation([] {
      const Controller* hub = Controller::Instance;
      MasterControl::Situation situation;
      if (!hub || !HasGameStore()) return situation;
      situation.levelsFinished = PrefInfo::GetTotalUnlockedLevel();
      situation.moment = hub->AdMomentNow();
      return situation;
    });
  }
}

AdMoment Controller::AdMomentNow() const {
  // The visible win panel is asked before the attempt state, because it alone can tell whether the
  // stars have been shown. A won attempt whose panel is not up yet counts as WinStarting below.
  if (winPanel && winPanel->gameObject().activeSelf()) {
    return winPanel->starsShown() ? AdMoment::WinPanelShown : AdMoment::WinStarting;
  }
  if (!gameController) return AdMoment::Menu;
  switch (gameController->attempt) {
    case AttemptState::Won:
      return AdMoment::WinStarting;
    case AttemptState::Starting:
    case AttemptState::Playing:
    case AttemptState::Lost:
    case AttemptState::Restarting:
      return AdMoment::Play;
    // No attempt does not yet mean the menu: the check after the switch still counts a game over
    // or a running level start as play.
    case AttemptState::None:
      break;
  }
  // A RirevEz game over keeps its level on screen until RETRY or home.
  return gameController->isGameOver || levelStart_ != 0 ? AdMoment::Play : AdMoment::Menu;
}

void Controller::OnDestroyed() {
  // A second Controller never became Instance, and destroying it must not cut the links of the one
  // in use.
  if (Instance != this) return;
  Instance = nullptr;
  PrefInfo::Links().levelModeMax = nullptr;
  PrefInfo::Links().isNewLevel = nullptr;
}

void Controller::OnStart() {
  if (SoundManager::Instance) SoundManager::Instance->PlayMusic(SFX::theme, 0.2f);
  OnClickHomeBtn();
  if (starTmp) starTmp->SetText(std::to_string(PrefInfo::GetTotalStar()));
  coin = PrefInfo::GetCoin();
  if (coinTmp) coinTmp->SetText(std::to_string(coin));
}

void Controller::OnClickHomeBtn() {
  // The running start is cancelled before the level is cleared; otherwise its routine could go on
  // to load a level behind the home screen.
  StopLevelStart();
  if (gameController) gameController->Clear();
  if (SceneManagerTarn::Instance) SceneManagerTarn::Instance->Clean();
  if (homeController) homeController->SetUp();
}

bool Controller::CheckPlayable(int level, GameMode mode) {
  LevelManager* loader = gameController ? gameController->levelManager.get() : nullptr;
  std::string error;
  // Without a loader the level passes this check, and the result of gameController->SetUp in
  // DoSetUpGame decides instead.
  if (!loader || loader->CanLoad(level, mode, &error)) return true;
  engine::log::Error("level {} of {} cannot be played: {}", level, ModeName(mode), error);
  if (MessagePanel::Instance) {
    MessagePanel::Instance->SetUp("LEVEL UNAVAILABLE", std::string(kLevelUnavailableText));
  }
  return false;
}

void Controller::OnClickPlayBtn(int mode) {
  const auto gameMode = static_cast<GameMode>(mode);
  const int done = PrefInfo::GetCurrentLevel(gameMode);
  const LevelManager* loader = LevelManager::Instance;
  // The level to start is done + 1. With 7 done, 10 unlocked and 12 in the mode, level 8 starts;
  // with 7 done and 7 in the mode, the coming-soon dialog appears.
  if (done >= PrefInfo::GetTotalLevelUnlock(gameMode) ||
      (loader && done >= loader->LevelCount(gameMode))) {
    if (ComingSoonPanel::Instance) ComingSoonPanel::Instance->SetUp();
    return;
  }
  // Checked before the background and the mode screen change, so a refused level leaves the
  // player's screen as it was.
  if (!CheckPlayable(done + 1, gameMode)) return;
  OnChangeBG(mode + 1);
  if (ModeController::Instance) ModeController::Instance->Deactive();
  StartLevelStart(done + 1, gameMode);
}

void Controller::SetUpNew(int level, GameMode mode) {
  if (!CheckPlayable(level, mode)) return;
  StartLevelStart(level, mode);
}

void Controller::PlayNextLevel(int finished, GameMode mode) {
  const auto index = static_cast<std::size_t>(mode);
  const LevelManager* loader = LevelManager::Instance;
  const int max = loader && index < loader->maxLevels.size() ? loader->maxLevels[index] : 0;
  // With 30 levels and 10 unlocked, finishing 9 starts level 10, finishing 10 leads to the block
  // offer, and finishing 30 to the coming-soon dialog. A mode missing from maxLevels has a max of
  // 0 and takes the last path.
  if (finished < max && finished < PrefInfo::GetTotalLevelUnlock(mode)) {
    SetUpNew(finished + 1, mode);
    return;
  }
  // Over the mode screen: the block offer while the mode has more levels, else coming soon.
  OnClickHomeBtn();
  if (HomeController::Instance) HomeController::Instance->OnClickPlayBtn();
  if (finished < max) {
    if (MaxLevelPanel::Instance) {
      MaxLevelPanel::Instance->SetUp("GOOD JOB!", PrefInfo::GetStarUnlockLevel(mode), mode, false);
    }
  } else if (ComingSoonPanel::Instance) {
    ComingSoonPanel::Instance->SetUp();
  }
}

void Controller::StartLevelStart(int level, GameMode mode) {
  StopLevelStart();
  levelStart_ = StartRoutine(DoSetUpGame(level, mode));
}

void Controller::StopLevelStart() {
  if (levelStart_ != 0) StopRoutine(levelStart_);
  levelStart_ = 0;
  // A stopped routine does not reach its own closing lines, so the overlay has to be hidden here
  // or it would stay over the screen.
  if (loadingObj) loadingObj->SetActive(false);
}

// Fades to black, loads the level behind the black image, fades back and then starts play. Alpha
// rises by 3 and falls by 4 per second of game time, so the fades take about a third and a quarter
// of a second.
engine::Routine Controller::DoSetUpGame(int level, GameMode mode) {
  engine::Ref<engine::GameObject> loading = loadingObj;
  if (loading) loading->SetActive(true);
  engine::Tintable* image = FadeImage(loading.get());
  float alpha = 0;
  SetBlack(image, alpha);
  while (alpha < 1) {
    alpha += 3 * world().time().deltaTime;
    SetBlack(image, alpha);
    co_await engine::NextFrame{};
  }
  // The last step can overshoot, for example from 0.98 to 1.03, so alpha is set to exactly 1
  // before the way back.
  alpha = 1;
  SetBlack(image, alpha);
  const bool ready = gameController && gameController->SetUp(level, mode);
  SetBlack(image, alpha);
  while (alpha > 0) {
    alpha -= 4 * world().time().deltaTime;
    SetBlack(image, alpha);
    co_await engine::NextFrame{};
  }
  alpha = 0;
  SetBlack(image, alpha);
  // Play waits for the end of the fade, so the attempt does not begin while the level is still
  // partly hidden.
  if (ready) {
    gameController->BeginPlay();
  } else {
    // The level broke between the check and the load; show why over the home screen.
    OnClickHomeBtn();
    if (MessagePanel::Instance && gameController && gameController->levelManager) {
      MessagePanel::Instance->SetUp("LEVEL UNAVAILABLE", gameController->levelManager->lastError());
    }
  }
  if (loading) loading->SetActive(false);
  levelStart_ = 0;
}

void Controller::OnChangeBG(int bgIndex) {
  // An index without a background keeps the present one, which lets BG be shorter than the number
  // of modes.
  if (bgIndex < 0 || bgIndex >= static_cast<int>(BG.size())) return;
  if (BgImgg) BgImgg->sprite = BG[bgIndex];
  if (BgImg) BgImg->sprite = BG[bgIndex];
}

void Controller::OnChangeCoin(int amount) {
  // Memory and store take the same amount here; the coin label is not redrawn by this method.
  coin = SaturatingSum(coin, amount);
  PrefInfo::AddCoin(amount);
}

void Controller::ClickSound() {
  if (SoundManager::Instance) SoundManager::Instance->PlaySFX(SFX::clickSFX, 0.28f, 0);
}

void Controller::ShowRate(int level, int star, int coinAdd) {
  StartRoutine(DoShowRate(level, star, coinAdd));
}

// Shows the rate prompt, the thanks and the win panel one after the other, each waiting until the
// one before is inactive. The waits test the reference as well, so a destroyed panel does not hold
// up the win panel.
engine::Routine Controller::DoShowRate(int level, int star, int coinAdd) {
  engine::Ref<RatePanel> rate = ratePanel;
  if (rate) {
    rate->SetUp();
    while (rate && rate->gameObject().activeSelf()) co_await engine::NextFrame{};
  }
  // Read after the prompt has closed, because OnClickRateNow stores the 1 as it closes; a prompt
  // closed without that click leaves the stored value unchanged.
  if (GameStore().GetInt(keys::kRate, 0) == 1 && thankPanel) {
    engine::Ref<engine::GameObject> thanks = thankPanel;
    thanks->SetActive(true);
    while (thanks && thanks->activeSelf()) co_await engine::NextFrame{};
  }
  if (winPanel) winPanel->SetUp(level, star, coinAdd);
}

void Controller::SetModeState(int i, int /*totalStar*/) {
  if (i < 0 || i >= kModeCount) return;
  const auto mode = static_cast<GameMode>(i);
  if (isTest) {
    modeState[i] = true;
  } else {
    const int fallback =
        i < static_cast<int>(defaultIQUnlockLevel.size()) ? defaultIQUnlockLevel[i] : 0;
    // A threshold in the store takes precedence over the designers' default. With a threshold of
    // 80, an IQ of 80 unlocks the mode and 79.5 does not.
    const int threshold = GameStore().GetInt(keys::IQUnlockMode(mode), fallback);
    modeState[i] = PrefInfo::GetIQ() >= static_cast<float>(threshold);
  }
  const LevelManager* loader = LevelManager::Instance;
  // Comes last so that a mode without levels stays locked even with the test switch on.
  if (loader && i < static_cast<int>(loader->maxLevels.size()) && loader->maxLevels[i] == 0) {
    modeState[i] = false;
  }
}

}  // namespace game
