/*
 * Turns each progress event into one batched store write. The public functions hand a lambda to
 * Transaction, which runs it through the store's Batch. The lambdas report through captured
 * locals, and these are returned only once the batch has gone through, because a StoreError is
 * rethrown past the return. Failure texts gather in one process-wide list that SaveFailures
 * exposes and ClearSaveFailures empties.
 */
#include "game/progress/transactions.h"

#include <algorithm>
#include <functional>

#include "engine/log/log.h"
#include "game/progress/game_store.h"
#include "game/progress/owned_items.h"
#include "game/progress/pref_info.h"
#include "game/progress/saturating.h"

namespace game {
namespace {

std::vector<std::string>& Failures() {
  static std::vector<std::string> failures;
  return failures;
}

// Catches StoreError alone; another exception from the lambda passes through without being logged
// or remembered. The bare rethrow keeps the original exception object for the caller.
void Transaction(const std::string& what, const std::function<void()>& writes) {
  try {
    GameStore().Batch(writes);
  } catch (const engine::store::StoreError& error) {
    const std::string failure = what + " was not saved: " + error.what();
    engine::log::Error("progress: {}", failure);
    Failures().push_back(failure);
    throw;
  }
}

// Inside a transaction.
void Grant(typeButton type, int number) {
  GameStore().SetInt(keys::Owned(type, number), 1);
  GameStore().SetInt(keys::Equipped(type), number);
}

}  // namespace

int RecordWin(GameMode mode, int level, int stars) {
  int coinAdd = 0;
  Transaction("the win of " + std::string(ModeName(mode)) + " level " + std::to_string(level), [&] {
    // From the best stored before this win, inside the same transaction.
    const long long gained =
        std::max(0LL, static_cast<long long>(stars) - PrefInfo::GetStarLevel(level, mode));
    // With a stored best of 1, a win with 3 stars gains 2 and pays 20 coins; a replay with fewer
    // stars than the best gains 0. The product is taken in long long and narrowed to int by
    // SaturatingSum. The old best has to be read before SetStarLevel replaces it.
    coinAdd = SaturatingSum(0, gained * kCoinsPerStar);
    PrefInfo::SetStarLevel(level, mode, stars);
    PrefInfo::SetCurrentLevel(level, mode);
    PrefInfo::AddCoin(coinAdd);
  });
  return coinAdd;
}

bool BuyItem(typeButton type, int number) {
  bool bought = false;
  Transaction("the purchase of " + keys::Owned(type, number), [&] {
    // Reset inside the lambda, so the result describes this run of it alone.
    bought = false;
    const int price = PrefInfo::GetPrices();
    const int coins = PrefInfo::GetCoin();
    // Leaving here ends the batch before its first write. The price test also keeps the balance
    // from going negative: 700 coins at a price of 500 leave 200.
    if (coins < price || IsOwned(type, number)) return;
    // Raises the price for the next purchase; the charge below uses the price read before this.
    PrefInfo::SetPrices();
    GameStore().SetInt(keys::kCoin, coins - price);
    GameStore().SetInt(keys::Owned(type, number), 1);
    bought = true;
  });
  return bought;
}

void EquipItem(typeButton type, int number) {
  Transaction("equipping " + keys::Owned(type, number),
              [&] { GameStore().SetInt(keys::Equipped(type), number); });
}

void OwnStarterItems() {
  // Written only once: opening the shop every time must not touch the store.
  if (GameStore().GetInt(keys::Owned(typeButton::Pen, 0)) == 1 &&
      GameStore().GetInt(keys::Owned(typeButton::Effect, 0)) == 1) {
    // Both flags must be set to skip the write, so a save holding just one of them gets both.
    return;
  }
  Transaction("the starter pen and effect", [] {
    GameStore().SetInt(keys::Owned(typeButton::Effect, 0), 1);
    GameStore().SetInt(keys::Owned(typeButton::Pen, 0), 1);
  });
}

ClaimOutcome ClaimDailyReward(const DayReward& reward, std::chrono::system_clock::time_point now) {
  ClaimOutcome outcome;
  Transaction("the daily check-in claim", [&] {
    outcome = {};
    GameStore().SetDateTime(keys::kLastDayLogin, now);
    const auto grantOrRefund = [&](typeButton kind, int number) {
      if (IsOwned(kind, number)) {
        PrefInfo::AddCoin(kRefundForOwnedItem);
        outcome.refunded = true;
      } else {
        Grant(kind, number);
      }
    };
    switch (reward.type) {
      case TypeReward::coin:
        PrefInfo::AddCoin(reward.coins);
        break;
      case TypeReward::pen:
        grantOrRefund(typeButton::Pen, reward.pen);
        break;
      case TypeReward::effect:
        grantOrRefund(typeButton::Effect, reward.effect);
        break;
      case TypeReward::all:
        Grant(typeButton::Pen, reward.pen);
        Grant(typeButton::Effect, reward.effect);
        break;
    }
    PrefInfo::SetCurrentDailyGiftIndex();
    // Read after the claim was counted, so the day includes this one.
    outcome.day = PrefInfo::GetDayClaim();
  });
  return outcome;
}

int ClaimFreeGift(int coins, bool doubled) {
  int count = 0;
  Transaction("the free gift claim", [&] {
    PrefInfo::SetTimeClaimFreeGift();
    if (!doubled) PrefInfo::SetClaimFreeGiftTime();
    count = PrefInfo::GetClaimFreeGiftTime();
    // The amount is added as given: `doubled` affects only the count, and the caller passes coins
    // already multiplied.
    PrefInfo::AddCoin(coins);
  });
  return count;
}

int ClaimEndGameGift(const std::optional<Item>& item) {
  int count = 0;
  Transaction("the end-of-level gift", [&] {
    PrefInfo::SetGetEndGameRewardTime();
    count = PrefInfo::GetEndGameRewardTime();
    PrefInfo::SetLastLevelClaimEndGameReward(PrefInfo::GetTotalUnlockedLevel());
    PrefInfo::SetLevelClaimEndGAmeReward();
    // Without an item only the gift is counted here; its coins are paid later through
    // ClaimFreeGift.
    if (item) Grant(item->type, item->number);
  });
  return count;
}

const std::vector<std::string>& SaveFailures() {
  return Failures();
}

void ClearSaveFailures() {
  Failures().clear();
}

}  // namespace game
