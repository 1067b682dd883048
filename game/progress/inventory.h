#pragma once
// The pens and draw effects the player owns and has equipped, and every store write that
// hands out coins or items (purchases and claims). Each action is one function and one store
// transaction, so a crash never leaves coins taken without the item, or a claim counted
// without its reward.

#include <chrono>
#include <functional>
#include <vector>

#include "game/shared/game_types.h"

namespace game::inventory {

bool IsOwned(typeButton type, int number);
int EquippedItem(typeButton type);
// Numbers 1 .. total - 1 not owned yet, ascending (number 0 is always owned).
std::vector<int> Unowned(typeButton type, int total);
// Marks number 0 of both kinds owned, as a fresh player has them.
void OwnStarterItems();
void Equip(typeButton type, int number);
// Owned from now on, and equipped when `equip`.
void Grant(typeButton type, int number, bool equip);

// Random buy: `price` coins for item `number`, the price raised for the next buy. False, and
// nothing written, when the coins do not reach the price.
bool Buy(typeButton type, int number, int price);

// Free gift (or coins of the end-of-level gift): the coins, the claim time that restarts the
// two-hour wait and, unless `doubled`, one more counted claim. Returns the claim count.
int ClaimFreeGift(int coins, bool doubled);

// What a check-in day grants; filled from the designer's daily list.
struct DayReward {
  TypeReward type = TypeReward::coin;
  int coins = 0;
  int pen = 0;
  int effect = 0;
};
// Outcome of a check-in claim.
struct DayClaim {
  int day = 0;                // days claimed now
  bool alreadyOwned = false;  // the item was owned; 500 coins were given instead
};
inline constexpr int kAlreadyOwnedCoins = 500;
// Grants the day's reward, stores the claim time and counts the day (the seventh completes
// the check-in).
DayClaim ClaimDay(const DayReward& reward, std::chrono::system_clock::time_point now);
// Whether a check-in claimed at `last` may claim again at `now`: a later calendar day in
// local time. A clock set back never opens a day.
bool IsLaterDay(std::chrono::system_clock::time_point last,
                std::chrono::system_clock::time_point now);

}  // namespace game::inventory

namespace game::inventory {

// A uniform draw of an index in [0, count) for the random buy and the item gift; tests set
// their own (an empty function restores the seeded default).
int PickIndex(int count);
void SetPicker(std::function<int(int count)> picker);

}  // namespace game::inventory
