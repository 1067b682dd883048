#pragma once
// The screen over a level while it is played: level number, hint counter, the mode's panel
// (ink bar and stars; the RirevEz clock, strokes and task; the HitTheStar targets and ink
// bottle), a countdown label for level elements, and the back and skip buttons.

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/level/hint_ghost.h"
#include "game/shell/scene.h"

namespace game {

class GameUI : public Scene {
  ENGINE_COMPONENT(GameUI)
 public:
  static GameUI* Instance;

  engine::Ref<engine::GameObject> effectM1;
  // RirevEz: says the attempt is over and RETRY restarts it.
  engine::Ref<engine::GameObject> gameOverObj;
  engine::Ref<engine::Label> levelTmp;
  engine::Ref<engine::Label> timeTmp;
  engine::Ref<engine::Label> shapeTmp;
  engine::Ref<engine::Label> targetTmp;
  engine::Ref<engine::Label> timingTmp;
  // 0: ink panel (HitBadMan, CandyRush), 1: RirevEz panel, 2: HitTheStar panel.
  std::vector<engine::Ref<engine::GameObject>> modeUI;
  engine::Ref<engine::Image> timeImg;
  engine::Ref<engine::GameObject> clockwiseImg;
  // The RirevEz task hint; it animates on the first two levels until the clock starts.
  engine::Ref<engine::Animator> targetM1Anim;
  engine::Ref<engine::Image> inkM3Img;
  engine::Ref<engine::Label> inkM3Tmp;
  engine::Ref<engine::Label> hintTxtM23;
  std::vector<engine::Ref<engine::GameObject>> listStarsM3;
  std::vector<engine::Ref<engine::GameObject>> listStarsFadeM3;
  engine::Ref<engine::Label> timingTmpM3;
  engine::Ref<engine::Image> inkM4Img;
  engine::Ref<engine::Label> inkM4Tmp;
  engine::Ref<engine::Image> bottleImg;
  engine::Ref<engine::Label> targetTmpM4;
  engine::Ref<engine::GameObject> targetImg;
  std::vector<engine::Ref<engine::GameObject>> listStarsM4;
  std::vector<engine::Ref<engine::GameObject>> listStarsFadeM4;
  // Where a hint's recorded solution is replayed over the level.
  engine::Ref<HintGhost> hintGhost;

  // --- run-time: the open panel's ink bar, label and star sets
  engine::Ref<engine::Image> currentInkImg;
  engine::Ref<engine::Label> currentInkTmp;
  std::vector<engine::Ref<engine::GameObject>> listTempStar;
  std::vector<engine::Ref<engine::GameObject>> listTempStarFade;
  float timeDelay = 0;

  static void Describe(engine::TypeBuilder<GameUI>& type);

  void InitInstance() override { Instance = this; }
  void OnDisabled() override;
  ~GameUI() override;
  void OnBack() override;

  void ActiveM23();
  void ActiveM1(const std::string& target);
  void ActiveM4();
  void Active();
  void Deactive();
  void ChangeInk(float percent, int star);
  void ChangeValueOfTarget(int x);
  void ChangeTimeText(float timee);
  void OnClickSkip();
  void SkipReward();
  // The hint counter's button: the level's recorded solution as a ghost, for one stored hint or,
  // with none left, a rewarded advertisement. A level without a solution spends nothing.
  void OnClickHint();

  // --- what the level run writes on this screen
  void SetTimingText(const std::string& text);
  void SetTimeText(const std::string& text);
  void SetShapeText(const std::string& text);
  // The clock dial filled to `fraction` and its hand turned to fraction x 360 + 45 degrees.
  void SetClock(float fraction);
  void SetTargetHintAnimation(bool on);
  void ShowRirevEzWinEffect();
  void ShowGameOverCaption();
  // The win and game-over captions belong to one attempt and go with it.
  void HideAttemptCaptions();
  // The elements' countdown labels count during play only: an ending takes them off the level
  // (a count that reached its win would stand there as a large "0"), a new attempt brings them
  // back.
  void ShowCountdownLabels(bool shown);

 private:
  void OpenInkPanel(engine::Image* bar, engine::Label* label,
                    const std::vector<engine::Ref<engine::GameObject>>& stars,
                    const std::vector<engine::Ref<engine::GameObject>>& faded);
  void ShowModePanel(std::size_t index);
  void ShowHintCount();
  // The level's solution as ghost strokes; false (and the counter says so) when there is none.
  bool LoadHint(std::vector<HintStroke>& strokes);

  // A rewarded advertisement for a hint is showing; another tap waits for its answer.
  bool hintAdPending_ = false;
};

}  // namespace game
