/*
 * Moves a level attempt through its states and lets each state decide which calls still count.
 * PrepareLevel loads the map and fills the mode's counters from it, BeginPlay opens play, and the
 * stroke callbacks then spend ink, count shapes and start the clock. An ending must win
 * ClaimEnding before a win or lose flow runs. Those flows are routines on this component, so
 * Retry, OnSkipLevel and Clear stop them before changing the state, or an old ending would act on
 * the next attempt.
 */
#include "game/level/game_controller.h"

#include <algorithm>
#include <cstdio>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/sprite_renderer.h"
#include "game/level/game_ui.h"
#include "game/level/level_maps.h"
#include "game/platform_client/vexo_manager.h"
#include "game/presentation/effect_manager.h"
#include "game/presentation/sound_manager.h"
#include "game/progress/game_store.h"
#include "game/progress/pref_info.h"
#include "game/progress/saturating.h"
#include "game/progress/transactions.h"
#include "game/rewards/win_game_panel.h"
#include "game/services/master_control.h"
#include "game/shared/pause_reasons.h"
#include "game/shell/controller.h"
#include "game/shell/dialogs.h"
#include "game/shell/pause_panel.h"

namespace game {

GameController* GameController::Instance = nullptr;

void GameController::Describe(engine::TypeBuilder<GameController>& type) {
  type.Field("levelManager", &GameController::levelManager)
      .Field("delayVerToEffect", &GameController::delayVerToEffect)
      .Field("penObj", &GameController::penObj)
      .Field("nextLevelRate", &GameController::nextLevelRate)
      .Field("timeDelayAnim", &GameController::timeDelayAnim)
      .Field("timeDelayAnimm", &GameController::timeDelayAnimm)
      .Method("Init", &GameController::Init)
      .Method("Clear", &GameController::Clear)
      .Method("Retry", &GameController::Retry)
      .Method("OnClickReplayBtn", &GameController::OnClickReplayBtn)
      .Method("OnClickPause", &GameController::OnClickPause)
      .Method("OnSkipLevel", &GameController::OnSkipLevel)
      .Method("FinishLevel", &GameController::FinishLevel)
      .Method("GameOver", &GameController::GameOver)
      .Method("OnGetTargetLevel", &GameController::OnGetTargetLevel);
}

void GameController::OnStart() {
  Instance = this;
  Init();
}

void GameController::OnDestroyed() {
  // Clears the pointer only if it is still this object's, so a controller that started later keeps
  // its registration.
  if (Instance == this) Instance = nullptr;
}

void GameController::Init() {
  if (levelManager) levelManager->Init();
}

std::string GameController::ToFormThree(int level) {
  char text[16];
  // Pads to three digits: 7 becomes "007", while 1234 keeps all four. The buffer has room for any
  // 32-bit int with its sign.
  std::snprintf(text, sizeof text, "%03d", level);
  return text;
}

int GameController::StarsForInk(float ratio) {
  // Both limits are strict, so exactly 0.35 earns two stars and exactly 0.7 earns three. An
  // overspent, negative ratio still earns one.
  if (ratio < 0.35f) return 1;
  if (ratio < 0.7f) return 2;
  return 3;
}

int GameController::StarsForRirevEz(float timeLeft, int shapes, int shapesAllowed) {
  // With 4 seconds left and 3 strokes where 2 are allowed this gives 1 + 1 + 0 = 2. The result
  // stays within 1 to 3.
  return 1 + (timeLeft > 0 ? 1 : 0) + (shapes <= shapesAllowed ? 1 : 0);
}

// Changes of state go through here so that isLevelDone and isIngame stay in step with attempt. The
// state is stored first because SyncIngame reads it through PlayerMayPlay.
void GameController::SetAttempt(AttemptState state) {
  attempt = state;
  isLevelDone = state == AttemptState::Won || state == AttemptState::Lost ||
                state == AttemptState::Restarting;
  SyncIngame();
}

void GameController::SyncIngame() {
  isIngame = PlayerMayPlay();
}

bool GameController::PlayerMayPlay() const {
  if (attempt != AttemptState::Playing) return false;
  // A designer freeze stops the level's motion, not the player: drawing is how it ends.
  return !world().pauses().HoldsAnyBut(kDesignerFreeze);
}

LevelMap* GameController::CurrentMap() const {
  return levelManager ? levelManager->selectedLevelMap.get() : nullptr;
}

void GameController::BeginPlay() {
  // A late or repeated call finds another state and does nothing, so an attempt that already ended
  // is not reopened.
  if (attempt != AttemptState::Starting) return;
  SetAttempt(AttemptState::Playing);
  if (LevelMap* map = CurrentMap()) map->BeginAttempt();
}

bool GameController::SetUp(int level, GameMode mode) {
  if (MasterControl::Instance) ++MasterControl::Instance->adsController.countGame;
  if (VexoManager::Instance) VexoManager::Instance->StartSession();
  if (levelManager && levelManager->selectedLevelMap) Clear();
  return PrepareLevel(level, mode);
}

void GameController::Clear() {
  // Stopping the routines lets go of the win freeze they hold.
  StopAllRoutines();
  SetPenVisible(false);
  SetAttempt(AttemptState::None);
  isGameOver = false;
  if (GameUI::Instance) GameUI::Instance->HideAttemptCaptions();
  if (LevelMap* map = CurrentMap()) map->Deactive();
}

void GameController::SetPenVisible(bool visible) {
  if (penObj) penObj->SetActive(visible);
}

void GameController::ApplyPenSprite() {
  const GameInfoPrefab* catalogue =
      Controller::Instance ? Controller::Instance->gameInfoPref.get() : nullptr;
  auto* sprite = penObj ? penObj->GetComponent<engine::SpriteRenderer>() : nullptr;
  // A missing catalogue or an index outside the list leaves the previous picture in place.
  if (!catalogue || !sprite || currentPen < 0 ||
      currentPen >= static_cast<int>(catalogue->listPens.size())) {
    return;
  }
  sprite->sprite = catalogue->listPens[currentPen];
}

void GameController::SetPenAnimating(bool animating) {
  if (auto* animator = penObj ? penObj->GetComponent<engine::Animator>() : nullptr) {
    animator->SetEnabled(animating);
  }
}

// Clear comes first so that routines and captions of the last attempt are gone before any counter
// is reset. The counters are filled after the map has loaded because their limits come from it.
bool GameController::PrepareLevel(int level, GameMode mode) {
  Clear();
  const GameInfoPrefab* catalogue =
      Controller::Instance ? Controller::Instance->gameInfoPref.get() : nullptr;
  currentEffect = PrefInfo::GetEquipped(typeButton::Effect, catalogue);
  currentPen = PrefInfo::GetEquipped(typeButton::Pen, catalogue);
  ApplyPenSprite();
  currentMode = mode;
  currentLevel = level;
  lastResult = LevelResult::None;
  strokes = 0;
  attemptStartTime = world().time().time;
  // Failing here leaves the attempt at None, as Clear set it, so a later BeginPlay has no effect.
  if (!levelManager || !levelManager->SetUp(level, static_cast<int>(mode))) return false;
  if (GameUI::Instance) {
    GameUI::Instance->SetTimingText("");
    GameUI::Instance->ShowCountdownLabels(true);
  }
  AnalyticsService::LogEvent("Level_" + std::string(ModeName(mode)) + "_" +
                             ToFormThree(currentLevel));
  LevelMap* map = levelManager->selectedLevelMap.get();
  GameUI* hud = GameUI::Instance;
  switch (mode) {
    case GameMode::HitBadMan:
    case GameMode::CandyRush:
    case GameMode::OpenTheBox: {
      // A map of another type casts to null, and the ink then starts at 0 instead of reading a
      // wrong object.
      auto* inkMap = dynamic_cast<InkLevelMap*>(map);
      gameStar = 0;
      numberOfInk = currentInk = inkMap ? inkMap->numberOfInk : 0;
      if (hud) hud->ActiveM23();
      break;
    }
    case GameMode::RirevEz: {
      auto* drawMap = dynamic_cast<DrawLevelMap*>(map);
      isCountDown = false;
      currentShape = 0;
      numberOfShape = drawMap ? drawMap->numberOfShape : 0;
      // The clock starts full, not empty, so a win before the countdown begins still earns the
      // star for time left.
      numberOfTime = currentTime = drawMap ? static_cast<float>(drawMap->numberOfTime) : 0;
      if (hud) hud->ActiveM1(drawMap ? drawMap->target : "");
      break;
    }
    case GameMode::HitTheStar: {
      auto* starMap = dynamic_cast<HitTheStarLevelMap*>(map);
      gameStar = 0;
      currentTarget = 0;
      numberOfInk = currentInk = starMap ? starMap->numberOfInk : 0;
      numberOfTarget = starMap ? starMap->target : 0;
      if (hud) hud->ActiveM4();
      break;
    }
    case GameMode::GreenColor:
      break;
  }
  // The hub's fade-out ends in BeginPlay.
  SetAttempt(AttemptState::Starting);
  return true;
}

void GameController::Retry() {
  // A pending win, countdown or game-over routine must not run on into the restarted level.
  StopAllRoutines();
  SetAttempt(AttemptState::Restarting);
  if (Controller::Instance) Controller::Instance->SetUpNew(currentLevel, currentMode);
}

void GameController::RestartAfterLose() {
  // A lose routine that wakes after the level was restarted or left finds another state and must
  // not restart it again.
  if (attempt != AttemptState::Lost) return;
  lastResult = LevelResult::Lose;
  Retry();
}

void GameController::OnClickReplayBtn() {
  // After a RirevEz game over the level stays on screen; RETRY is the way on.
  const bool playable = attempt == AttemptState::Playing || attempt == AttemptState::Starting;
  if (!playable && !isGameOver) return;
  isGameOver = false;
  Retry();
  if (MasterControl::Instance) MasterControl::Instance->ShowInterstitialAd(nullptr);
}

void GameController::OnClickPause() {
  if (attempt != AttemptState::Playing || !PausePanel::Instance) return;
  PausePanel::Instance->SetUp();
  // Refreshes isIngame at once, so nothing reads the old value before the next OnUpdate.
  SyncIngame();
}

void GameController::OnSkipLevel() {
  const bool skippable =
      attempt == AttemptState::Playing || attempt == AttemptState::Starting || isGameOver;
  if (!skippable) return;
  // Also ends the game-over wait, which would otherwise set lastResult to Lose after the skip.
  StopAllRoutines();
  SetAttempt(AttemptState::Restarting);
  PrefInfo::SetCurrentLevel(currentLevel, currentMode);
  if (Controller::Instance) Controller::Instance->PlayNextLevel(currentLevel, currentMode);
}

void GameController::CalculateInk(int ver) {
  // Ink is spent only on strokes of an attempt in play.
  if (attempt != AttemptState::Playing) return;
  // Ink may fall below zero; only the displayed bar is clamped. With 200 granted and 90 left,
  // spending 30 gives 60 / 200 = 0.3, which is one star.
  currentInk -= ver;
  if (currentMode == GameMode::RirevEz) return;
  const float ratio =
      numberOfInk != 0 ? static_cast<float>(currentInk) / static_cast<float>(numberOfInk) : 0.f;
  gameStar = StarsForInk(ratio);
  if (GameUI::Instance) GameUI::Instance->ChangeInk(std::max(ratio, 0.f), gameStar);
}

void GameController::OnGetTargetLevel() {
  ++currentTarget;
  if (GameUI::Instance) GameUI::Instance->ChangeValueOfTarget(currentTarget);
  // Further hits after the last target call FinishLevel again, which is harmless because only the
  // first ending is claimed.
  if (currentTarget >= numberOfTarget) FinishLevel();
}

void GameController::PenActive() {
  timeDelayAnim = timeDelayAnimm;
  SetPenVisible(true);
}

void GameController::ResetTimeAnim() {
  timeDelayAnim = timeDelayAnimm;
  SetPenAnimating(true);
}

void GameController::OnUpdate() {
  // Overlays (advertisements, the platform's page) come and go without telling the level.
  SyncIngame();
  if (!penObj || !penObj->activeSelf()) return;
  // The pen animates only while ResetTimeAnim keeps refilling this timer: with timeDelayAnimm at
  // 0.1, it stops once more than 0.1 seconds pass without a call.
  timeDelayAnim -= world().time().deltaTime;
  if (timeDelayAnim < 0) SetPenAnimating(false);
}

void GameController::StartCountDown() {
  // isCountDown stays true after the clock runs out, so later strokes cannot refill the time
  // within the same attempt.
  if (isCountDown || attempt != AttemptState::Playing) return;
  if (LevelMap* map = CurrentMap()) map->LiftDesignerFreeze();
  isCountDown = true;
  if (GameUI::Instance) GameUI::Instance->SetTargetHintAnimation(false);
  StartRoutine(DoCountDown());
}

engine::Routine GameController::DoCountDown() {
  currentTime = numberOfTime;
  while (currentTime > 0) {
    currentTime -= world().time().deltaTime;
    const float fraction = numberOfTime > 0 ? currentTime / numberOfTime : 0;
    if (GameUI::Instance) {
      GameUI::Instance->SetClock(fraction);
      GameUI::Instance->ChangeTimeText(currentTime);
    }
    co_await engine::NextFrame{};
  }
  // The last step usually passes zero, for example 0.01 - 0.02 = -0.01, so the time and its text
  // are set to exactly 0 here.
  currentTime = 0;
  if (GameUI::Instance) GameUI::Instance->SetTimeText("0");
}

void GameController::OnEndDraw() {
  ++strokes;
  if (currentMode == GameMode::RirevEz) {
    ++currentShape;
    if (GameUI::Instance) {
      GameUI::Instance->SetShapeText(std::to_string(currentShape) + "/" +
                                     std::to_string(numberOfShape));
    }
  }
  SetPenVisible(false);
  if (VexoManager::Instance) VexoManager::Instance->RegisterValidAction(ActionType::Play);
  // A finished stroke sets a level frozen for it going; it never undoes a pause or a win freeze.
  if (attempt == AttemptState::Playing) {
    if (LevelMap* map = CurrentMap()) map->LiftDesignerFreeze();
  }
}

bool GameController::ClaimEnding(LevelResult outcome) {
  // Starting counts too, so a level that ends before BeginPlay still gets its result. Once the
  // state is Won or Lost, a second claim fails here.
  if (attempt != AttemptState::Starting && attempt != AttemptState::Playing) return false;
  SetAttempt(outcome == LevelResult::Win ? AttemptState::Won : AttemptState::Lost);
  if (GameUI::Instance) GameUI::Instance->ShowCountdownLabels(false);
  return true;
}

void GameController::FinishLevel() {
  if (LevelMap* map = CurrentMap()) {
    map->Finish();
  } else if (ClaimEnding(LevelResult::Win)) {
    RunWinFlow();
  }
}

namespace {

// How long the level-complete effect plays before the win panel opens over it.
constexpr float kCompleteEffectBeforePanelSeconds = 0.8f;

void VibrateIfSwitchedOn() {
  // A player who never touched the setting has no stored value, and the default of 1 means
  // vibration is on.
  if (GameStore().GetInt(keys::kVibration, 1) == 1 && MasterControl::Instance) {
    MasterControl::Instance->Vibrate();
  }
}

}  // namespace

void GameController::RunWinFlow() {
  VibrateIfSwitchedOn();
  // The win shows at the winning contact itself; the panel comes only after the celebration.
  if (EffectManager::Instance) EffectManager::Instance->PlayWinGameFireWork();
  if (currentMode != GameMode::RirevEz && SoundManager::Instance) {
    SoundManager::Instance->PlaySFX(SFX::finishgame, 0.35f);
  }
  StartRoutine(DoWin());
}

void GameController::RecordWin(int star, int& coinAdd) {
  try {
    // The prefix is needed: a plain RecordWin would find this method and not the free function
    // that saves the win.
    coinAdd = game::RecordWin(currentMode, currentLevel, star);
  } catch (const engine::store::StoreError&) {
    // Logged and kept for the run's outcome by RecordWin; the player hears it was not saved.
    coinAdd = 0;
    if (MessagePanel::Instance) {
      MessagePanel::Instance->SetUp("NOT SAVED", "This win could not be saved. Try again later.");
    }
    // Returning here keeps the coins and level in memory unchanged, so they do not run ahead of
    // what was saved.
    return;
  }
  if (Controller::Instance) {
    Controller::Instance->coin = SaturatingSum(Controller::Instance->coin, coinAdd);
    ++Controller::Instance->currentLevel;
  }
}

engine::Routine GameController::DoWin() {
  int star = 1;
  int coinAdd = 0;
  if (MasterControl::Instance) MasterControl::Instance->ShowInterstitialAd(nullptr);
  if (currentMode != GameMode::RirevEz) {
    star = gameStar;
    // Saved before the wait, so leaving the level during the celebration stops this routine
    // without losing the win.
    RecordWin(star, coinAdd);
    co_await engine::WaitSeconds{1.5f};
  } else {
    // Rated before the freeze and the waits, while currentTime still holds the time at the win.
    star = StarsForRirevEz(currentTime, currentShape, numberOfShape);
    engine::PauseStack::Hold freeze = world().pauses().Push(std::string(kWinFreeze));
    if (GameUI::Instance) GameUI::Instance->ShowRirevEzWinEffect();
    RecordWin(star, coinAdd);
    // This wait uses real time because the freeze holds the level's time. The hold is released
    // before the scaled wait below, which could not run out under it.
    co_await engine::WaitRealSeconds{1.5f};
    freeze.Release();
    gameStar = star;
  }
  // The level-complete burst plays over the level, not under the panel that would hide it.
  if (EffectManager::Instance) EffectManager::Instance->DisplayCompleteTut();
  co_await engine::WaitSeconds{kCompleteEffectBeforePanelSeconds};
  // Clear stops this component's routines, this one included, so no further wait may follow. The
  // stars and coins are kept in locals for the panel.
  Clear();
  if (GameUI::Instance) GameUI::Instance->Deactive();
  lastWinStars = star;
  lastResult = LevelResult::Win;
  const bool rated = GameStore().GetInt(keys::kRate, 0) != 0;
  const int showRateAt = GameStore().GetInt(keys::kLevelShowRate, nextLevelRate);
  // The level compared is HitBadMan's, whatever mode was just won, and the rating prompt takes the
  // place of the win panel.
  if (!rated && showRateAt == PrefInfo::GetCurrentLevel(GameMode::HitBadMan)) {
    GameStore().SetInt(keys::kLevelShowRate, nextLevelRate);
    nextLevelRate = 0;
    if (Controller::Instance) Controller::Instance->ShowRate(currentLevel, star, coinAdd);
  } else if (Controller::Instance && Controller::Instance->winPanel) {
    Controller::Instance->winPanel->SetUp(currentLevel, star, coinAdd);
  }
}

void GameController::GameOver() {
  if (attempt == AttemptState::Starting || attempt == AttemptState::Playing) {
    // Wired straight to a designer event: lose through the map, whose wait comes back here.
    if (LevelMap* map = CurrentMap()) map->Lose();
    return;
  }
  // The map's callback arrives with the attempt Lost. The isGameOver test keeps a repeated call
  // from vibrating and starting the wait twice.
  if (attempt != AttemptState::Lost || isGameOver) return;
  isGameOver = true;
  VibrateIfSwitchedOn();
  if (GameUI::Instance) GameUI::Instance->ShowGameOverCaption();
  StartRoutine(DoGameOverWait());
}

engine::Routine GameController::DoGameOverWait() {
  co_await engine::WaitRealSeconds{3};
  // Only the result is set, as the level stays on screen. A retry or Clear within the three
  // seconds stops the routine, and no loss is recorded here.
  lastResult = LevelResult::Lose;
}

}  // namespace game
