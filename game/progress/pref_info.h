#pragma once
// PrefInfo: the game's gateway to the progress it keeps between runs (coins, stars, levels, IQ,
// block unlocking, daily check-in, free gift, end-of-level gift, random-buy price). Stateless:
// every read goes to GameStore() and every write is visible at once; absent keys read as the
// defaults a fresh installation starts with.

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "game/progress/game_store.h"
#include "game/shared/game_info_prefab.h"
#include "game/shared/game_types.h"

namespace game {

// State of other game classes that progress rules read or write. Set by the hub
// (isTest, levelModeMax), the level loader (maxLevels) and the win panel (isNewLevel) when
// they start; until then the defaults hold: not a test build, no mode has levels to open,
// and the flags are not written.
struct ProgressLinks {
  bool isTest = false;                                   // unlock every mode and level
  std::array<int, kModeCount> maxLevels{};               // levels each mode has
  std::array<bool, kModeCount>* levelModeMax = nullptr;  // "all open levels played" marks
  bool* isNewLevel = nullptr;                            // the last win was a first completion
};

class PrefInfo {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  // Uniform draw from the closed range [lo, hi].
  using Random = std::function<float(float lo, float hi)>;

  // Key names the check-in and free-gift screens also use.
  static constexpr std::string_view CurrentDailyIndexStr = keys::kCurrentDailyIndex;
  static constexpr std::string_view DayClaimed = keys::kDayClaimed;
  static constexpr std::string_view Complete7DayStr = keys::kComplete7Day;
  static constexpr std::string_view LastDayLoginStr = keys::kLastDayLogin;
  static constexpr std::string_view freeGiftTime = keys::kTimeClaimFreeGift;

  static constexpr int kLevelBlock = 20;          // levels opened at a time
  static constexpr int kFreeGiftCooldown = 7200;  // seconds between free gifts
  static constexpr float kStartIQ = 83;

  static ProgressLinks& Links();
  // Empty functions restore the defaults (the system clock; a seeded std::mt19937).
  static void SetClock(Clock clock);
  static void SetRandom(Random random);
  // The clock the progress rules read (the check-in and the free gift share it).
  static std::chrono::system_clock::time_point Now();

  // --- coins, hints, stars
  static void AddCoin(int coin);
  static int GetCoin();
  static void SetHint(int hint);
  static int GetHint();
  static int GetTotalStar();
  // Adds to the total, then opens the next block of every mode whose open levels are all done.
  static void SetTotalStar(int add);
  static int GetStarMode(GameMode mode);
  static void SetStarMode(int star, GameMode mode);  // adds
  static int GetStarLevel(int level, GameMode mode);
  // Keeps the level's best; an improvement adds its difference to the mode's and total stars.
  static void SetStarLevel(int level, GameMode mode, int star);

  // --- levels and unlocking
  static int GetCurrentLevel(GameMode mode);
  // Records a completion: an IQ gain when the level has stars (replays too), and for a first
  // completion the new current level, the completion count and, every 20 levels, the star
  // requirement of the next block.
  static void SetCurrentLevel(int level, GameMode mode);
  static int GetTotalUnlockedLevel();
  static void SetTotalUnlockedLevel();  // adds 1
  static int GetTotalLevelUnlock(GameMode mode);
  // Opens the next block when the mode has levels left and the total stars meet the requirement.
  static void SetTotalLevelUnlock(GameMode mode);
  static int GetStarUnlockLevel(GameMode mode);
  static void SetStarUnlockLevel(GameMode mode, int addStar);  // the new requirement itself
  // Opens the next block unconditionally, after a rewarded advertisement.
  static void SetStarUnlockLevelAdsReward(GameMode mode);
  static void SetNoticeMode(int m);

  // --- IQ
  static float GetIQ();
  static float GetPrevIQ();
  // One gain, smaller as completions grow: <100 [0.35, 0.45], <200 [0.15, 0.25], else
  // [0.05, 0.10]; the old value is kept as PrevIQ for the count-up.
  static void SetIQ();

  // --- daily check-in
  static void SetCurrentDailyGiftIndex();  // one claim; the seventh completes the cycle
  static int CurrentDailyIndex();
  static bool Complete7Day();
  static void SetComplete7Day();
  static void SetDayClaimed();
  static int GetDayClaim();
  // Date-time text in the store's format; an unparseable text is not stored and reads as "".
  static void SaveTimeLastLogin(const std::string& time);
  static std::string TimeLastDayLogin();
  // A check-in claimed at `last` may claim again at `now`: a later calendar day in local time
  // (the whole date, so the 5th of the next month is a later day). A clock set back never
  // opens a day.
  static bool IsLaterDay(std::chrono::system_clock::time_point last,
                         std::chrono::system_clock::time_point now);

  // --- free gift
  static void SetTimeClaimFreeGift();
  static void SetClaimFreeGiftTime();
  static int GetClaimFreeGiftTime();
  static bool CanGetFreeGift();
  // Whole seconds since the last claim; with no readable claim, the full cooldown.
  static int GetSecGetFreeGift();
  static std::string GetTimeGetFreeGift();  // "hh:mm:ss" left, clamped to 00:00:00..02:00:00

  // --- end-of-level gift
  static int GetEndGameRewardTime();
  static void SetGetEndGameRewardTime();
  static int GetLastLevelClaimEndGameReward();
  static void SetLastLevelClaimEndGameReward(int level);
  static int GetLevelClaimEndGAmeReward();
  static void SetLevelClaimEndGAmeReward();  // adds 5

  // --- random-buy price
  static int GetBuyTimes();
  static void SetBuyTimes();
  static int GetPrices();
  static void SetPrices();  // 500, 800, 1150, 1550, 2000, ...

  // --- equipment
  // The equipped pen or draw effect ("CurrentPen" / "CurrentEffect"). A stored number outside
  // 0 .. total - 1 (`totalPen` / `totalEffect` of the catalogue; no catalogue: only below 0) is
  // logged with its key and value and stored and read as 0, which is always owned.
  static int GetEquipped(typeButton type, const GameInfoPrefab* catalogue);
};

}  // namespace game
