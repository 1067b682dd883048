/*
 * Applies the progress rules on top of store keys: counters add through AddInt, which stops at the
 * ends of int, and several linked writes share a Batch. New stars run from SetStarLevel through
 * SetTotalStar to SetTotalLevelUnlock, which may open a block in any mode; a completed level runs
 * through SetCurrentLevel, which sets the star requirement that check uses. Store a win's stars
 * before calling SetCurrentLevel, as its IQ gain depends on them. The clock, the random source and
 * Links() are process-wide state that other code can replace.
 */
#include "game/progress/pref_info.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <optional>
#include <random>

#include "engine/log/log.h"
#include "engine/store/date_time.h"
#include "game/progress/saturating.h"

namespace game {
namespace {

using std::chrono::system_clock;
namespace store = engine::store;

store::KeyValueStore& S() {
  return GameStore();
}

constexpr GameMode kModes[] = {GameMode::HitBadMan,  GameMode::CandyRush,  GameMode::RirevEz,
                               GameMode::HitTheStar, GameMode::OpenTheBox, GameMode::GreenColor};
// Fails the build when kModeCount changes without this list, which SetTotalStar walks to open
// blocks.
static_assert(std::size(kModes) == kModeCount);

// The fallback must equal the default of the matching getter, or the first add starts from the
// wrong number: an absent block count reads as 20, so adding 20 stores 40.
void AddInt(std::string_view key, int add, int fallback = 0) {
  S().SetInt(key, SaturatingSum(S().GetInt(key, fallback), add));
}

int ModeIndex(GameMode mode) {
  return static_cast<int>(mode);
}

PrefInfo::Clock& ClockSlot() {
  static PrefInfo::Clock clock;
  return clock;
}

PrefInfo::Random& RandomSlot() {
  static PrefInfo::Random random;
  return random;
}

}  // namespace

system_clock::time_point PrefInfo::Now() {
  return ClockSlot() ? ClockSlot()() : system_clock::now();
}

namespace {

float Draw(float lo, float hi) {
  if (RandomSlot()) return RandomSlot()(lo, hi);
  static std::mt19937 engine{std::random_device{}()};
  // The next float above hi makes the draw's closed upper end reachable.
  std::uniform_real_distribution<float> uniform(
      lo, std::nextafter(hi, std::numeric_limits<float>::max()));
  // Rounding inside the distribution can return its upper bound, which lies just above hi.
  return std::min(uniform(engine), hi);
}

// Whole seconds (fraction dropped) since the last free-gift claim, or none when there is no
// readable claim.
std::optional<long long> SecondsSinceFreeGift() {
  const auto claimed = S().GetDateTime(keys::kTimeClaimFreeGift);
  if (!claimed) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::seconds>(PrefInfo::Now() - *claimed).count();
}

void ClearLevelModeMax(GameMode mode) {
  if (auto* flags = PrefInfo::Links().levelModeMax) (*flags)[ModeIndex(mode)] = false;
}

void SetNewLevel(bool value) {
  if (bool* flag = PrefInfo::Links().isNewLevel) *flag = value;
}

}  // namespace

// The pointers in it are borrowed: whoever sets one must reset it to null before the target is
// destroyed, because later wins and unlocks write through it.
ProgressLinks& PrefInfo::Links() {
  static ProgressLinks links;
  return links;
}

void PrefInfo::SetClock(Clock clock) {
  ClockSlot() = std::move(clock);
}

void PrefInfo::SetRandom(Random random) {
  RandomSlot() = std::move(random);
}

// --- coins, hints, stars

void PrefInfo::AddCoin(int coin) {
  AddInt(keys::kCoin, coin);
}
int PrefInfo::GetCoin() {
  return S().GetInt(keys::kCoin);
}
void PrefInfo::SetHint(int hint) {
  S().SetInt(keys::kHint, hint);
}
int PrefInfo::GetHint() {
  return S().GetInt(keys::kHint);
}
int PrefInfo::GetTotalStar() {
  return S().GetInt(keys::kTotalStar);
}

void PrefInfo::SetTotalStar(int add) {
  AddInt(keys::kTotalStar, add);
  // The total is shared by all modes, so stars won in one can open a block in another.
  for (GameMode mode : kModes) {
    if (GetCurrentLevel(mode) >= GetTotalLevelUnlock(mode)) SetTotalLevelUnlock(mode);
  }
}

int PrefInfo::GetStarMode(GameMode mode) {
  return S().GetInt(keys::ModeStar(mode));
}
void PrefInfo::SetStarMode(int star, GameMode mode) {
  AddInt(keys::ModeStar(mode), star);
}
int PrefInfo::GetStarLevel(int level, GameMode mode) {
  // A level's best is 0 to 3 stars; anything else is a damaged value, and the coins of a win
  // are counted from it.
  return S().GetIntWithin(keys::LevelStar(mode, level), 0, 3);
}

void PrefInfo::SetStarLevel(int level, GameMode mode, int star) {
  const int old = GetStarLevel(level, mode);
  if (old >= star) return;
  // One transaction, so a crash never leaves the sums out of step with the level's best.
  S().Batch([&] {
    // From 1 star to 3 the gain is 2, so the sums count the level's best once however often it is
    // replayed.
    const int gain = SaturatingSum(star, -static_cast<long long>(old));
    SetStarMode(gain, mode);
    SetTotalStar(gain);
    S().SetInt(keys::LevelStar(mode, level), star);
  });
}

// --- levels and unlocking

int PrefInfo::GetCurrentLevel(GameMode mode) {
  return S().GetInt(keys::ModeLevel(mode));
}

void PrefInfo::SetCurrentLevel(int level, GameMode mode) {
  // Clears the mark of an earlier win first, so a replay that returns early below leaves it false.
  SetNewLevel(false);
  S().Batch([&] {
    const int current = GetCurrentLevel(mode);
    if (GetStarLevel(level, mode) > 0) SetIQ();
    // Only a level beyond the current one goes on; the return leaves the lambda and keeps the IQ
    // gain.
    if (current >= level) return;
    SetNewLevel(true);
    S().SetInt(keys::ModeLevel(mode), level);
    SetTotalUnlockedLevel();
    // Finishing level 20 with 45 total stars sets the requirement to 85, so the next block takes
    // 40 more stars won in any mode.
    if (level % kLevelBlock == 0) SetStarUnlockLevel(mode, SaturatingSum(GetTotalStar(), 40));
  });
}

int PrefInfo::GetTotalUnlockedLevel() {
  return S().GetInt(keys::kTotalCurrentLevel);
}
void PrefInfo::SetTotalUnlockedLevel() {
  AddInt(keys::kTotalCurrentLevel, 1);
}

int PrefInfo::GetTotalLevelUnlock(GameMode mode) {
  // In a test build this equals the limit, so SetTotalLevelUnlock returns at its first check and
  // writes nothing.
  if (Links().isTest) return Links().maxLevels[ModeIndex(mode)];
  return S().GetInt(keys::TotalLevelUnlock(mode), kLevelBlock);
}

void PrefInfo::SetTotalLevelUnlock(GameMode mode) {
  // Until maxLevels is filled, its zeros end the call here. Steps are whole blocks, so 40 open of
  // 50 levels becomes 60.
  if (GetTotalLevelUnlock(mode) >= Links().maxLevels[ModeIndex(mode)]) return;
  if (GetTotalStar() < GetStarUnlockLevel(mode)) return;
  SetNoticeMode(ModeIndex(mode));
  AddInt(keys::TotalLevelUnlock(mode), kLevelBlock, kLevelBlock);
  ClearLevelModeMax(mode);
}

int PrefInfo::GetStarUnlockLevel(GameMode mode) {
  return S().GetInt(keys::UnlockLevelStar(mode));
}
void PrefInfo::SetStarUnlockLevel(GameMode mode, int addStar) {
  S().SetInt(keys::UnlockLevelStar(mode), addStar);
}

// Skips the limit and star checks of SetTotalLevelUnlock and leaves the star requirement as it
// was.
void PrefInfo::SetStarUnlockLevelAdsReward(GameMode mode) {
  SetNoticeMode(ModeIndex(mode));
  AddInt(keys::TotalLevelUnlock(mode), kLevelBlock, kLevelBlock);
  ClearLevelModeMax(mode);
}

void PrefInfo::SetNoticeMode(int m) {
  S().SetInt(keys::Notice(static_cast<GameMode>(m)), 1);
}

// --- IQ

float PrefInfo::GetIQ() {
  return S().GetFloat(keys::kIQ, kStartIQ);
}
float PrefInfo::GetPrevIQ() {
  return S().GetFloat(keys::kPrevIQ, kStartIQ);
}

void PrefInfo::SetIQ() {
  // Drawn before the completion that triggered it is counted.
  const int completions = GetTotalUnlockedLevel();
  const float gain = completions < 100   ? Draw(0.35f, 0.45f)
                     : completions < 200 ? Draw(0.15f, 0.25f)
                                         : Draw(0.05f, 0.10f);
  // Read once, so PrevIQ and the new IQ start from the same value: 83 and a gain of 0.4 store 83
  // and 83.4.
  const float iq = GetIQ();
  S().Batch([&] {
    S().SetFloat(keys::kPrevIQ, iq);
    S().SetFloat(keys::kIQ, iq + gain);
  });
}

// --- daily check-in

void PrefInfo::SetCurrentDailyGiftIndex() {
  S().Batch([] {
    // The stored index runs from 0 to 6. The seventh claim makes it 7 here, which sets the
    // completion flag and starts again at 0, while the count of claimed days goes on growing.
    const int index = CurrentDailyIndex() + 1;
    if (index > 6) {
      if (!Complete7Day()) SetComplete7Day();
      S().SetInt(keys::kCurrentDailyIndex, 0);
    } else {
      S().SetInt(keys::kCurrentDailyIndex, index);
    }
    SetDayClaimed();
  });
}

int PrefInfo::CurrentDailyIndex() {
  return S().GetInt(keys::kCurrentDailyIndex);
}
bool PrefInfo::Complete7Day() {
  return S().GetInt(keys::kComplete7Day) != 0;
}
void PrefInfo::SetComplete7Day() {
  S().SetInt(keys::kComplete7Day, 1);
}
void PrefInfo::SetDayClaimed() {
  AddInt(keys::kDayClaimed, 1);
}
int PrefInfo::GetDayClaim() {
  return S().GetInt(keys::kDayClaimed);
}

void PrefInfo::SaveTimeLastLogin(const std::string& time) {
  const auto parsed = store::ParseDateTime(time);
  // Returning here leaves the time stored earlier in place.
  if (!parsed) {
    engine::log::Warn("PrefInfo: check-in time '{}' is not a store date-time; not saved", time);
    return;
  }
  S().SetDateTime(keys::kLastDayLogin, *parsed);
}

std::string PrefInfo::TimeLastDayLogin() {
  const auto time = S().GetDateTime(keys::kLastDayLogin);
  return time ? store::FormatDateTime(*time) : std::string();
}

bool PrefInfo::IsLaterDay(std::chrono::system_clock::time_point last,
                          std::chrono::system_clock::time_point now) {
  if (now - last < std::chrono::seconds(1)) return false;
  const auto localDate = [](std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    return std::array<int, 3>{local.tm_year, local.tm_mon, local.tm_mday};
  };
  // Arrays compare element by element, year first, so 31 December to 1 January is later by its
  // year.
  return localDate(now) > localDate(last);
}

// --- free gift

void PrefInfo::SetTimeClaimFreeGift() {
  S().SetDateTime(keys::kTimeClaimFreeGift, PrefInfo::Now());
}
void PrefInfo::SetClaimFreeGiftTime() {
  AddInt(keys::kClaimFreeGiftTime, 1);
}
int PrefInfo::GetClaimFreeGiftTime() {
  return S().GetInt(keys::kClaimFreeGiftTime);
}

bool PrefInfo::CanGetFreeGift() {
  const auto elapsed = SecondsSinceFreeGift();
  // Opens at 7200 whole seconds. No readable claim also opens it, while a negative elapsed time,
  // from a clock set back, keeps it shut.
  return !elapsed || *elapsed > kFreeGiftCooldown - 1;
}

int PrefInfo::GetSecGetFreeGift() {
  const auto elapsed = SecondsSinceFreeGift();
  // Makes the remaining time 00:00:00, in step with CanGetFreeGift being true.
  if (!elapsed) return kFreeGiftCooldown;
  return static_cast<int>(std::clamp<long long>(*elapsed, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

std::string PrefInfo::GetTimeGetFreeGift() {
  // A clock set back (or far forward) must not show more than the cooldown or a negative time.
  const int left = std::clamp(kFreeGiftCooldown - GetSecGetFreeGift(), 0, kFreeGiftCooldown);
  char text[16];
  // After 3725 seconds 3475 are left, shown as 00:57:55.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", left / 3600, left / 60 % 60, left % 60);
  return text;
}

// --- end-of-level gift

int PrefInfo::GetEndGameRewardTime() {
  return S().GetInt(keys::kEndGameRewardTime);
}
void PrefInfo::SetGetEndGameRewardTime() {
  AddInt(keys::kEndGameRewardTime, 1);
}
int PrefInfo::GetLastLevelClaimEndGameReward() {
  return S().GetInt(keys::kLastLevelClaimEndGameReward);
}
void PrefInfo::SetLastLevelClaimEndGameReward(int level) {
  S().SetInt(keys::kLastLevelClaimEndGameReward, level);
}
int PrefInfo::GetLevelClaimEndGAmeReward() {
  return S().GetInt(keys::kLevelClaimEndGameReward, 5);
}
void PrefInfo::SetLevelClaimEndGAmeReward() {
  AddInt(keys::kLevelClaimEndGameReward, 5, 5);
}

// --- random-buy price

int PrefInfo::GetBuyTimes() {
  return S().GetInt(keys::kBuyTimes);
}
void PrefInfo::SetBuyTimes() {
  AddInt(keys::kBuyTimes, 1);
}
int PrefInfo::GetPrices() {
  return S().GetInt(keys::kPrices, 500);
}

void PrefInfo::SetPrices() {
  S().Batch([] {
    // Counts this buy before the price is worked out, so the first one gives 500 + 50 * 1 + 250 =
    // 800 and the second 800 + 50 * 2 + 250 = 1150. The long long factor keeps the product from
    // overflowing int before the sum is clamped.
    SetBuyTimes();
    S().SetInt(keys::kPrices, SaturatingSum(GetPrices(), 50LL * GetBuyTimes() + 250));
  });
}

int PrefInfo::GetEquipped(typeButton type, const GameInfoPrefab* catalogue) {
  const std::string key = keys::Equipped(type);
  const int number = S().GetInt(key, 0);
  const int total = !catalogue                ? std::numeric_limits<int>::max()
                    : type == typeButton::Pen ? catalogue->totalPen
                                              : catalogue->totalEffect;
  // With a totalPen of 12 the highest valid number is 11; a stored 12 falls through to the repair.
  if (number >= 0 && number < total) return number;
  const char* item = type == typeButton::Pen ? "pen" : "effect";
  if (catalogue) {
    engine::log::Warn("store: {} is {}, but the catalogue has {} {}s: {} 0 is used", key, number,
                      total, item, item);
  } else {
    engine::log::Warn("store: {} is {}, not a {} number: {} 0 is used", key, number, item, item);
  }
  // Storing the repair means the next read finds 0 and does not warn again.
  S().SetInt(key, 0);
  return 0;
}

}  // namespace game
