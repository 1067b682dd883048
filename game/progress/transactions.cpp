#include "game/progress/transactions.h"

#include <algorithm>
#include <functional>

#include "engine/log/log.h"
#include "game/progress/game_store.h"
#include "game/progress/pref_info.h"
#include "game/progress/saturating.h"

namespace game {
namespace {

std::vector<std::string>& Failures() {
  static std::vector<std::string> failures;
  return failures;
}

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

void Grant(typeButton type, int number) {
  GameStore().SetInt(keys::Owned(type, number), 1);
  GameStore().SetInt(keys::Equipped(type), number);
}

bool Owns(typeButton type, int number) {
  return GameStore().GetInt(keys::Owned(type, number)) == 1;
}

}  // namespace

int RecordWin(GameMode mode, int level, int stars) {
  int coinAdd = 0;
  Transaction("the win of " + std::string(ModeName(mode)) + " level " + std::to_string(level), [&] {
    // From the best stored before this win, inside the same transaction.
    const long long gained =
        std::max(0LL, static_cast<long long>(stars) - PrefInfo::GetStarLevel(level, mode));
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
    const int price = PrefInfo::GetPrices();
    const int coins = PrefInfo::GetCoin();
    if (coins < price) return;
    PrefInfo::SetPrices();
    GameStore().SetInt(keys::kCoin, coins - price);
    GameStore().SetInt(keys::Owned(type, number), 1);
    bought = true;
  });
  return bought;
}

ClaimOutcome ClaimDailyReward(TypeReward type, int coins, int pen, int effect,
                              std::chrono::system_clock::time_point now) {
  ClaimOutcome outcome;
  Transaction("the daily check-in claim", [&] {
    outcome = {};
    GameStore().SetDateTime(keys::kLastDayLogin, now);
    const auto grantOrRefund = [&](typeButton kind, int number) {
      if (Owns(kind, number)) {
        PrefInfo::AddCoin(kRefundForOwnedItem);
        outcome.refunded = true;
      } else {
        Grant(kind, number);
      }
    };
    switch (type) {
      case TypeReward::coin:
        PrefInfo::AddCoin(coins);
        break;
      case TypeReward::pen:
        grantOrRefund(typeButton::Pen, pen);
        break;
      case TypeReward::effect:
        grantOrRefund(typeButton::Effect, effect);
        break;
      case TypeReward::all:
        Grant(typeButton::Pen, pen);
        Grant(typeButton::Effect, effect);
        break;
    }
    PrefInfo::SetCurrentDailyGiftIndex();
  });
  return outcome;
}

const std::vector<std::string>& SaveFailures() {
  return Failures();
}

void ClearSaveFailures() {
  Failures().clear();
}

}  // namespace game
