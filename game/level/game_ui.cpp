/*
 * Opens one of three level panels, keeps its labels, bars and stars in step with the run, and
 * turns taps on skip and hint into calls on the controller, the advertisement service or the hint
 * ghost. Each panel opener fills in its starting values and ends in Active, which resets the parts
 * the modes share and switches the screen on. The ink modes share one path: OpenInkPanel stores
 * the open panel's bar, label and stars, and ChangeInk later writes through those stored
 * references, so a panel must be opened before ink changes can show on it.
 */
#include "game/level/game_ui.h"

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/resources.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "game/level/game_controller.h"
#include "game/level/level_manager.h"
#include "game/platform_client/vexo_manager.h"
#include "game/progress/pref_info.h"
#include "game/services/master_control.h"
#include "game/shared/number_text.h"
#include "game/shell/controller.h"

namespace game {
namespace {

// A label the scene leaves unassigned loses only its own text; callers need no check of their own.
void SetText(const engine::Ref<engine::Label>& label, std::string text) {
  if (label) label->SetText(std::move(text));
}

void SetFill(engine::Image* image, float amount) {
  if (image) image->fillAmount = amount;
}

void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool shown) {
  for (const auto& object : objects) {
    if (object) object->SetActive(shown);
  }
}

}  // namespace

GameUI* GameUI::Instance = nullptr;

void GameUI::Describe(engine::TypeBuilder<GameUI>& type) {
  DescribeScene(type);
  type.Field("effectM1", &GameUI::effectM1)
      .Field("gameOverObj", &GameUI::gameOverObj)
      .Field("levelTmp", &GameUI::levelTmp)
      .Field("timeTmp", &GameUI::timeTmp)
      .Field("shapeTmp", &GameUI::shapeTmp)
      .Field("targetTmp", &GameUI::targetTmp)
      .Field("timingTmp", &GameUI::timingTmp)
      .Field("modeUI", &GameUI::modeUI)
      .Field("timeImg", &GameUI::timeImg)
      .Field("clockwiseImg", &GameUI::clockwiseImg)
      .Field("targetM1Anim", &GameUI::targetM1Anim)
      .Field("inkM3Img", &GameUI::inkM3Img)
      .Field("inkM3Tmp", &GameUI::inkM3Tmp)
      .Field("hintTxtM23", &GameUI::hintTxtM23)
      .Field("listStarsM3", &GameUI::listStarsM3)
      .Field("listStarsFadeM3", &GameUI::listStarsFadeM3)
      .Field("timingTmpM3", &GameUI::timingTmpM3)
      .Field("inkM4Img", &GameUI::inkM4Img)
      .Field("inkM4Tmp", &GameUI::inkM4Tmp)
      .Field("bottleImg", &GameUI::bottleImg)
      .Field("targetTmpM4", &GameUI::targetTmpM4)
      .Field("targetImg", &GameUI::targetImg)
      .Field("listStarsM4", &GameUI::listStarsM4)
      .Field("listStarsFadeM4", &GameUI::listStarsFadeM4)
      .Field("hintGhost", &GameUI::hintGhost)
      .Method("OnClickSkip", &GameUI::OnClickSkip)
      .Method("OnClickHint", &GameUI::OnClickHint)
      .Method("Deactive", &GameUI::Deactive);
}

void GameUI::OnDisabled() {
  // ShowModePanel only switches panels on, so this loop is what keeps one mode's panel from
  // staying up under the next.
  for (std::size_t i = 0; i < modeUI.size() && i < 5; ++i) {
    if (modeUI[i]) modeUI[i]->SetActive(false);
  }
  Scene::OnDisabled();
}

GameUI::~GameUI() {
  // Another screen may have taken over Instance by now; without the test, this destructor would
  // clear that one's registration.
  if (Instance == this) Instance = nullptr;
}

void GameUI::OnBack() {
  if (Controller::Instance) Controller::Instance->OnClickHomeBtn();
  Scene::OnBack();
}

void GameUI::ShowModePanel(std::size_t index) {
  if (index < modeUI.size() && modeUI[index]) modeUI[index]->SetActive(true);
}

// Makes this panel the one ChangeInk works on and returns it to full: every star lit, every faded
// twin hidden. That reset also undoes the fades of an earlier attempt, which ChangeInk itself
// never reverses.
void GameUI::OpenInkPanel(engine::Image* bar, engine::Label* label,
                          const std::vector<engine::Ref<engine::GameObject>>& stars,
                          const std::vector<engine::Ref<engine::GameObject>>& faded) {
  currentInkImg.Reset(bar);
  currentInkTmp.Reset(label);
  listTempStar = stars;
  listTempStarFade = faded;
  SetText(currentInkTmp, "100%");
  SetFill(bar, 1);
  ShowAll(listTempStar, true);
  ShowAll(listTempStarFade, false);
}

void GameUI::ActiveM23() {
  ShowModePanel(0);
  OpenInkPanel(inkM3Img.get(), inkM3Tmp.get(), listStarsM3, listStarsFadeM3);
  Active();
}

void GameUI::ActiveM1(const std::string& target) {
  ShowModePanel(1);
  const GameController* run = GameController::Instance;
  if (targetTmp) {
    targetTmp->gameObject().SetActive(true);
    targetTmp->SetText(target);
  }
  SetText(shapeTmp, "0/" + std::to_string(run ? run->numberOfShape : 0));
  SetText(timeTmp, ToDecimal(run ? run->currentTime : 0));
  SetClock(1);
  // SetClock(1) has just turned the hand to 1 x 360 + 45 = 405 degrees; this puts it at 0 for the
  // start, so it has to come second.
  if (clockwiseImg) clockwiseImg->SetLocalRotation(0);
  SetTargetHintAnimation(run && run->currentLevel < 3);
  Active();
}

void GameUI::ActiveM4() {
  // Drops the pulse delay of an earlier opening, so it cannot hold back the first target's
  // animation.
  timeDelay = 0;
  ShowModePanel(2);
  OpenInkPanel(inkM4Img.get(), inkM4Tmp.get(), listStarsM4, listStarsFadeM4);
  const GameController* run = GameController::Instance;
  SetText(targetTmpM4, "0/" + std::to_string(run ? run->numberOfTarget : 0));
  // The bottle is a second gauge for the same ink: ChangeInk fills it and the bar with one value.
  SetFill(bottleImg.get(), 1);
  Active();
}

// "AD" at zero tells the player what the next tap costs, matching the branch OnClickHint takes
// then. Calling this also replaces a "NONE" left by LoadHint.
void GameUI::ShowHintCount() {
  const int hints = PrefInfo::GetHint();
  SetText(hintTxtM23, hints == 0 ? "AD" : std::to_string(hints));
}

void GameUI::Active() {
  ShowHintCount();
  // A hint belongs to the level it was asked in; an advertisement that never answered does not
  // keep the counter from working in the next one.
  if (hintGhost) hintGhost->Hide();
  hintAdPending_ = false;
  SetText(timingTmpM3, "");
  const GameController* run = GameController::Instance;
  SetText(levelTmp, "LEVEL " + std::to_string(run ? run->currentLevel : 0));
  // Comes last, so the labels already hold this level's values when the screen is switched on.
  gameObject().SetActive(true);
}

void GameUI::Deactive() {
  if (VexoManager::Instance) VexoManager::Instance->SendTrackEvent(ActionType::End);
  gameObject().SetActive(false);
}

// `percent` is a fraction from 0 to 1 despite its name: 0.456 fills the bar to 0.456 and is
// written as "46%".
void GameUI::ChangeInk(float percent, int star) {
  SetFill(bottleImg.get(), percent);
  SetFill(currentInkImg.get(), percent);
  SetText(currentInkTmp, std::to_string(std::lround(percent * 100)) + "%");
  // A lost star is swapped for its faded look and never comes back within the level. A rating
  // that drops from three to one at once fades both.
  const auto fade = [&](std::size_t index) {
    if (index < listTempStar.size() && listTempStar[index]) listTempStar[index]->SetActive(false);
    if (index < listTempStarFade.size() && listTempStarFade[index]) {
      listTempStarFade[index]->SetActive(true);
    }
  };
  // Ratings map to indexes counted from the end: 3 fades nothing, 2 fades index 2, 1 fades indexes
  // 2 and 1. Index 0 is never faded, so a rating of 0 looks like 1.
  if (star <= 2) fade(2);
  if (star <= 1) fade(1);
}

void GameUI::ChangeValueOfTarget(int x) {
  const GameController* run = GameController::Instance;
  SetText(targetTmpM4, std::to_string(x) + "/" + std::to_string(run ? run->numberOfTarget : 0));
  const double now = world().time().time;
  // The count is written on every call, but the pulse starts at most once per half second. With
  // calls at 10.0, 10.3 and 10.6, the first sets the limit to 10.5, the second changes only the
  // text and the third pulses again.
  if (now > timeDelay) {
    timeDelay = static_cast<float>(now + 0.5);
    if (auto* animator = targetImg ? targetImg->GetComponent<engine::Animator>() : nullptr) {
      animator->SetTrigger("isScale");
    }
  }
}

void GameUI::ChangeTimeText(float timee) {
  SetText(timeTmp, ToDecimal(timee));
}

void GameUI::OnClickSkip() {
  if (Controller::Instance && Controller::Instance->isTest) {
    SkipReward();
    return;
  }
  if (!MasterControl::Instance) return;
  engine::Ref<GameUI> self(this);
  // The answer may arrive well after the tap, so the callback tests its own reference to the
  // screen before using it. An advertisement closed without a reward skips nothing.
  MasterControl::Instance->ShowRewardedAd([self](bool rewarded) {
    if (rewarded && self) self->SkipReward();
  });
}

void GameUI::SkipReward() {
  const GameController* run = GameController::Instance;
  if (!run) return;
  // Mode and level go into the events before OnSkipLevel runs, so they name the level being
  // skipped and not whatever the controller moves on to.
  const std::string mode(ModeName(run->currentMode));
  AnalyticsService::LogEvent("ADS_REWARDED_SKIP" + mode);
  AnalyticsService::LogEvent("Skip_Level_" + mode + "_" + std::to_string(run->currentLevel));
  GameController::Instance->OnSkipLevel();
}

void GameUI::OnClickHint() {
  const GameController* run = GameController::Instance;
  if (!run || !run->isIngame || hintAdPending_) return;
  // A replay still on screen swallows the tap; otherwise a double tap would spend two hints on one
  // solution.
  if (!hintGhost || hintGhost->showing()) return;
  std::vector<HintStroke> strokes;
  // Loading comes before any payment, so a missing or unreadable solution costs neither a stored
  // hint nor an advertisement.
  if (!LoadHint(strokes)) return;
  const int hints = PrefInfo::GetHint();
  if (hints > 0) {
    PrefInfo::SetHint(hints - 1);
    ShowHintCount();
    hintGhost->Show(strokes);
    return;
  }
  if (Controller::Instance && Controller::Instance->isTest) {
    hintGhost->Show(strokes);
    return;
  }
  if (!MasterControl::Instance) return;
  // Set only once an advertisement will really be asked for, because just its answer or the next
  // Active clears the flag. Setting it before the check above could leave the button dead for the
  // rest of the level.
  hintAdPending_ = true;
  engine::Ref<GameUI> self(this);
  const int level = run->currentLevel;
  const GameMode mode = run->currentMode;
  // Shared by all copies of the callback, so a second answer from the same advertisement is
  // ignored.
  auto answered = std::make_shared<bool>(false);
  MasterControl::Instance->ShowRewardedAd([self, strokes, level, mode, answered](bool rewarded) {
    if (*answered || !self) return;
    *answered = true;
    // Released whatever the answer, so a declined advertisement can be asked for again.
    self->hintAdPending_ = false;
    const GameController* now = GameController::Instance;
    // The advertisement paid for this level's hint; another level (or none) gets nothing.
    const bool sameLevel = now && now->currentLevel == level && now->currentMode == mode &&
                           self->gameObject().activeInHierarchy();
    if (rewarded && sameLevel && self->hintGhost) self->hintGhost->Show(strokes);
  });
}

// The caller must have made sure a GameController exists. No camera, no file and a LoadError all
// end the same way, with empty strokes and "NONE" on the counter. Points are computed for the
// camera and screen as they are at the tap.
bool GameUI::LoadHint(std::vector<HintStroke>& strokes) {
  const GameController* run = GameController::Instance;
  const engine::Camera* camera = engine::Camera::Main(world());
  const std::filesystem::path file = SolutionPathOf(
      world().resources().PathOf(LevelManager::ResourcePath(run->currentLevel, run->currentMode)));
  if (camera && std::filesystem::exists(file)) {
    try {
      strokes = HintStrokesOf(engine::ReadJsonFile(file), file.string(), *camera, world().screen());
    } catch (const engine::LoadError& error) {
      engine::log::Error("HINT: {}", error.what());
      strokes.clear();
    }
  }
  if (strokes.empty()) {
    SetText(hintTxtM23, "NONE");
    return false;
  }
  return true;
}

void GameUI::SetTimingText(const std::string& text) {
  SetText(timingTmp, text);
}
void GameUI::SetTimeText(const std::string& text) {
  SetText(timeTmp, text);
}
void GameUI::SetShapeText(const std::string& text) {
  SetText(shapeTmp, text);
}

void GameUI::SetClock(float fraction) {
  SetFill(timeImg.get(), fraction);
  // Half the time left, 0.5, gives 0.5 x 360 + 45 = 225 degrees.
  if (clockwiseImg) clockwiseImg->SetLocalRotation(fraction * 360 + 45);
}

void GameUI::SetTargetHintAnimation(bool on) {
  if (targetM1Anim) targetM1Anim->SetEnabled(on);
}

void GameUI::ShowRirevEzWinEffect() {
  if (effectM1) effectM1->SetActive(true);
}

void GameUI::ShowGameOverCaption() {
  if (gameOverObj) gameOverObj->SetActive(true);
}

void GameUI::ShowCountdownLabels(bool shown) {
  // The list holds addresses of the fields, so the first dereference reaches the reference itself,
  // whose test skips an unassigned label.
  for (const auto* label : {&timingTmp, &timingTmpM3}) {
    if (*label) (*label)->gameObject().SetActive(shown);
  }
}

void GameUI::HideAttemptCaptions() {
  for (const auto* caption : {&effectM1, &gameOverObj}) {
    if (*caption) (*caption)->SetActive(false);
  }
}

}  // namespace game
