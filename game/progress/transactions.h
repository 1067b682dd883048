#pragma once
// The progress changes that are several store writes: a win, a shop purchase and a check-in
// claim. Each lands whole or not at all (one store transaction), reading what it builds on
// inside the same transaction. A store failure (full disk, store held by another game, damage)
// is logged, remembered for the run's outcome (SaveFailures) and thrown on as StoreError with
// nothing written; the caller tells the player and never shows the change as done.

#include <chrono>
#include <string>
#include <vector>

#include "engine/store/store_error.h"
#include "game/shared/game_types.h"

namespace game {

inline constexpr int kCoinsPerStar = 10;
inline constexpr int kRefundForOwnedItem = 500;

// A win of `level` with `stars`: the level's best stars (and with it the mode's and total
// stars, and the blocks they open), the completion (current level, IQ) and the coins, 10 for
// each star above the best stored before this win. Returns the coins added.
int RecordWin(GameMode mode, int level, int stars);

// The shop's random buy of item `number`: charges the current price, raises the next price and
// marks the item owned. False, with nothing written, when the coins do not cover the price.
bool BuyItem(typeButton type, int number);

// One daily check-in claim of a reward entry. A pen or effect already owned is paid as
// kRefundForOwnedItem coins instead (`refunded`); "all" grants and equips both without that
// test. Also stores the claim time and counts the claim (the seventh completes the cycle).
struct ClaimOutcome {
  bool refunded = false;
};
ClaimOutcome ClaimDailyReward(TypeReward type, int coins, int pen, int effect,
                              std::chrono::system_clock::time_point now);

// What failed to save during this run, oldest first; a headless run that has any ends with a
// failure status. ClearSaveFailures starts a new run (tests).
const std::vector<std::string>& SaveFailures();
void ClearSaveFailures();

}  // namespace game
