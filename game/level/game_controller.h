#pragma once
// Runs one level from set-up to its end: loads it, keeps the mode's counters (ink, targets,
// strokes, the RirevEz clock) and the provisional stars, and runs the win and lose flows.
//
// An attempt has one state, owned here (see docs/architecture.md, "The attempt"):
//
//   None --PrepareLevel--> Starting --BeginPlay--> Playing --first ending--> Won | Lost
//   Won --win panel--> None      Lost --restart--> Restarting --PrepareLevel--> Starting
//   any --Clear (home, a new start)--> None
//
// Every ending reaches it through the level map's one idempotent call (LevelMap::EndAttempt),
// which asks ClaimEnding: the first ending of an attempt wins, any later one is ignored.

#include <string>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "game/level/attempt.h"
#include "game/level/level_manager.h"
#include "game/shared/game_types.h"

namespace game {

class LevelMap;

class GameController : public engine::Component {
  ENGINE_COMPONENT(GameController)
 public:
  static GameController* Instance;

  engine::Ref<LevelManager> levelManager;
  int currentLevel = 0;
  GameMode currentMode = GameMode::HitBadMan;
  bool isIngame = false;
  bool isLevelDone = false;
  bool isCountDown = false;
  int currentShape = 0;
  int numberOfShape = 0;
  float currentTime = 0;
  float numberOfTime = 0;
  int numberOfInk = 0;
  int currentInk = 0;
  int currentTarget = 0;
  int numberOfTarget = 0;
  int delayVerToEffect = 5;
  int currentEffect = 0;
  int currentPen = 0;
  int gameStar = 0;
  engine::Ref<engine::GameObject> penObj;
  int nextLevelRate = 10;
  float timeDelayAnim = 0.1f;
  float timeDelayAnimm = 0.1f;

  // --- what the current attempt came to (for reports and replays)
  AttemptState attempt = AttemptState::None;
  // RirevEz: the attempt was lost and the level stays on screen until RETRY or home.
  bool isGameOver = false;
  LevelResult lastResult = LevelResult::None;
  // Strokes finished in this attempt, whatever the mode.
  int strokes = 0;
  // Scaled time at which this attempt was prepared.
  double attemptStartTime = 0;
  // The stars the last win was worth.
  int lastWinStars = 0;

  static void Describe(engine::TypeBuilder<GameController>& type);

  void OnStart() override;
  void OnUpdate() override;
  void OnDestroyed() override;

  void Init();
  void Active() { gameObject().SetActive(true); }
  void Deactive() { gameObject().SetActive(false); }
  // From the hub's level-start routine. False when the level cannot be played (see
  // LevelManager::lastError); nothing of the previous state is then changed.
  bool SetUp(int level, GameMode mode);
  void Clear();
  bool PrepareLevel(int level, GameMode mode);
  void Retry();
  void OnClickReplayBtn();
  void OnClickPause();
  void OnSkipLevel();

  // The hub's fade-out is over: the attempt that was starting is now played.
  void BeginPlay();
  // Whether the player may draw now: the attempt is being played and nothing over the level
  // (a dialog, an advertisement, the platform's page) takes the input.
  bool PlayerMayPlay() const;
  // Keeps isIngame true exactly while the player may play (after a pause or overlay ends).
  void SyncIngame();
  // The level map on screen, or null.
  LevelMap* CurrentMap() const;

  // --- for level maps and elements
  // The level is won. Goes through the level map's ending, so it counts only as the first
  // ending of the attempt.
  void FinishLevel();
  // RirevEz: the lose wait is over; the level stays on screen and RETRY restarts it. Called
  // while the attempt is played, it loses the attempt through the map first.
  void GameOver();
  void OnGetTargetLevel();
  // A lose routine restarts the level: the attempt ended in a loss.
  void RestartAfterLose();
  // The level map's ending asks here first: true (and the attempt becomes Won or Lost) only for
  // the first ending of an attempt that is starting or played.
  bool ClaimEnding(LevelResult outcome);
  // After a claimed win: vibration, the win firework and sound, and the win routine.
  void RunWinFlow();

  // --- for the stroke drawing
  void CalculateInk(int ver);
  void PenActive();
  void ResetTimeAnim();
  void StartCountDown();
  void OnEndDraw();

  static std::string ToFormThree(int level);
  // The star rating of an ink ratio (ink left / ink granted).
  static int StarsForInk(float ratio);
  // RirevEz stars: one, plus one for time left, plus one for no more strokes than allowed.
  static int StarsForRirevEz(float timeLeft, int shapes, int shapesAllowed);

 private:
  engine::Routine DoCountDown();
  engine::Routine DoWin();
  engine::Routine DoGameOverWait();
  void RecordWin(int star, int& coinAdd);
  void SetAttempt(AttemptState state);
  // Goes the way the win panel's next button goes: the next level when it exists and is
  // open, else home with the coming-soon dialog.
  void GoToNextLevel();
  void SetPenVisible(bool visible);
  // The equipped pen's picture from the hub's catalogue, and its drawing animation on or off.
  void ApplyPenSprite();
  void SetPenAnimating(bool animating);
};

}  // namespace game
