/*
 * Keeps item ownership, the equipped numbers and the coin balance as integers in the progress
 * store and caches none of them here. Compound actions put their checks and writes in one Batch
 * lambda and reuse Grant and the PrefInfo setters inside it. A return in such a lambda leaves only
 * the lambda, so results travel out through captured locals.
 */
#include "game/progress/inventory.h"

#include <algorithm>
#include <ctime>
#include <random>

#include "game/progress/game_store.h"
#include "game/progress/pref_info.h"

namespace game::inventory {
namespace {

engine::store::KeyValueStore& S() {
  return GameStore();
}

std::tm LocalDate(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

// Held per source file: game::SetPicker in owned_items.cpp fills a different slot, so a test must
// set the picker of the namespace whose PickIndex it runs.
std::function<int(int)>& PickerSlot() {
  static std::function<int(int)> picker;
  return picker;
}

}  // namespace

int PickIndex(int count) {
  // Zero is not a usable index into an empty list, so callers must check for emptiness first. The
  // guard also keeps the bounds below, 0 and count - 1, in order.
  if (count <= 0) return 0;
  if (PickerSlot()) return std::clamp(PickerSlot()(count), 0, count - 1);
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, count - 1)(engine);
}

void SetPicker(std::function<int(int count)> picker) {
  PickerSlot() = std::move(picker);
}

bool IsOwned(typeButton type, int number) {
  return number == 0 || S().GetInt(keys::Owned(type, number)) == 1;
}

int EquippedItem(typeButton type) {
  return S().GetInt(keys::Equipped(type));
}

std::vector<int> Unowned(typeButton type, int total) {
  std::vector<int> numbers;
  for (int n = 1; n < total; ++n) {
    if (!IsOwned(type, n)) numbers.push_back(n);
  }
  return numbers;
}

void OwnStarterItems() {
  // The raw flags are read because IsOwned is true for number 0 whatever the store holds.
  if (S().GetInt(keys::Owned(typeButton::Pen, 0)) == 1 &&
      S().GetInt(keys::Owned(typeButton::Effect, 0)) == 1) {
    return;
  }
  S().Batch([] {
    S().SetInt(keys::Owned(typeButton::Effect, 0), 1);
    S().SetInt(keys::Owned(typeButton::Pen, 0), 1);
  });
}

void Equip(typeButton type, int number) {
  S().SetInt(keys::Equipped(type), number);
}

void Grant(typeButton type, int number, bool equip) {
  S().Batch([&] {
    S().SetInt(keys::Owned(type, number), 1);
    if (equip) S().SetInt(keys::Equipped(type), number);
  });
}

bool Buy(typeButton type, int number, int price) {
  bool bought = false;
  S().Batch([&] {
    const int coins = PrefInfo::GetCoin();
    // Refuses a negative price, which would add coins, and an owned item, which would take coins
    // for nothing. With 600 coins, a price of 500 leaves 100.
    if (price < 0 || coins < price || IsOwned(type, number)) return;
    S().SetInt(keys::kCoin, coins - price);
    PrefInfo::SetPrices();
    S().SetInt(keys::Owned(type, number), 1);
    bought = true;
  });
  return bought;
}

int ClaimFreeGift(int coins, bool doubled) {
  // A doubled claim returns this count; otherwise it is read again after the increment.
  int count = PrefInfo::GetClaimFreeGiftTime();
  S().Batch([&] {
    PrefInfo::SetTimeClaimFreeGift();
    if (!doubled) {
      PrefInfo::SetClaimFreeGiftTime();
      count = PrefInfo::GetClaimFreeGiftTime();
    }
    PrefInfo::AddCoin(coins);
  });
  return count;
}

DayClaim ClaimDay(const DayReward& reward, std::chrono::system_clock::time_point now) {
  DayClaim claim;
  S().Batch([&] {
    S().SetDateTime(keys::kLastDayLogin, now);
    // Number 0 counts as owned, so it pays coins too.
    auto grantOrPay = [&](typeButton type, int number) {
      if (IsOwned(type, number)) {
        PrefInfo::AddCoin(kAlreadyOwnedCoins);
        claim.alreadyOwned = true;
      } else {
        Grant(type, number, true);
      }
    };
    switch (reward.type) {
      case TypeReward::coin:
        PrefInfo::AddCoin(reward.coins);
        break;
      case TypeReward::pen:
        grantOrPay(typeButton::Pen, reward.pen);
        break;
      case TypeReward::effect:
        grantOrPay(typeButton::Effect, reward.effect);
        break;
      case TypeReward::all:
        Grant(typeButton::Pen, reward.pen, true);
        Grant(typeButton::Effect, reward.effect, true);
        break;
    }
    PrefInfo::SetCurrentDailyGiftIndex();
    // Read after the step above, so the count includes this claim.
    claim.day = PrefInfo::GetDayClaim();
  });
  return claim;
}

bool IsLaterDay(std::chrono::system_clock::time_point last,
                std::chrono::system_clock::time_point now) {
  // Also catches a clock set back, where the difference is negative.
  if (now - last < std::chrono::seconds(1)) return false;
  const std::tm a = LocalDate(last);
  const std::tm b = LocalDate(now);
  // From 31 January to 5 February the months decide, so the smaller day number does not matter.
  if (b.tm_year != a.tm_year) return b.tm_year > a.tm_year;
  if (b.tm_mon != a.tm_mon) return b.tm_mon > a.tm_mon;
  return b.tm_mday > a.tm_mday;
}

}  // namespace game::inventory
