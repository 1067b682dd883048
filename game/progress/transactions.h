#pragma once
// The progress changes that hand out or take coins, stars or items in more than one write (a
// win, a shop purchase, the check-in, the free gift, the end-of-level gift) and the item
// writes (equipping, the starter items). Each is one function and one store transaction,
// reading what it builds on inside that transaction, so a crash never leaves coins taken
// without the item or a claim counted without its reward. Single additions of coins (a
// doubling, the coin offer) are PrefInfo::AddCoin.
// A store failure (full disk, store held by another game, damage) is logged, remembered for
// the run's outcome (SaveFailures) and thrown on as StoreError with nothing written; the
// caller tells the player and never shows the change as done.

#include <chrono>
#include <optional>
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
// marks the item owned. False, with nothing written, when the coins do not cover the price or
// the item is owned already.
bool BuyItem(typeButton type, int number);

// Makes an owned item the equipped one of its kind.
void EquipItem(typeButton type, int number);

// Number 0 of both kinds owned, as every player has them.
void OwnStarterItems();

// One daily check-in claim of a reward entry. A pen or effect already owned is paid as
// kRefundForOwnedItem coins instead (`refunded`); "all" grants and equips both without that
// test. Also stores the claim time and counts the claim (the seventh completes the cycle).
struct DayReward {
  TypeReward type = TypeReward::coin;
  int coins = 0;
  int pen = 0;
  int effect = 0;
};
struct ClaimOutcome {
  int day = 0;  // days claimed now
  bool refunded = false;
};
ClaimOutcome ClaimDailyReward(const DayReward& reward, std::chrono::system_clock::time_point now);

// Free gift coins (also the end-of-level gift's coins when nothing is left to give): the
// coins, the claim time that restarts the two-hour wait and, unless `doubled`, one more
// counted claim. Returns the claim count.
int ClaimFreeGift(int coins, bool doubled);

// The end-of-level gift is opened: one more gift counted, the bar restarts from the levels
// completed now with an interval 5 longer, and `item` (when given) is owned and equipped.
// Returns the gift count.
struct Item {
  typeButton type = typeButton::Pen;
  int number = 0;
};
int ClaimEndGameGift(const std::optional<Item>& item);

// What failed to save during this run, oldest first; a headless run that has any ends with a
// failure status. ClearSaveFailures starts a new run (tests).
const std::vector<std::string>& SaveFailures();
void ClearSaveFailures();

}  // namespace game
