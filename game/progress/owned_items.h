#pragma once
// What the player owns of the pens and draw effects, and the random draw the shop's buy and
// the end-of-level gift make among what is not owned yet. Reads only; the writes are in
// transactions.h.

#include <functional>
#include <vector>

#include "game/shared/game_types.h"

namespace game {

// Number 0 of each kind is always owned.
bool IsOwned(typeButton type, int number);
// Numbers 1 .. total - 1 not owned yet, ascending.
std::vector<int> Unowned(typeButton type, int total);

// A uniform draw of an index in [0, count) for the random buy and the item gift; tests set
// their own (an empty function restores the seeded default).
int PickIndex(int count);
void SetPicker(std::function<int(int count)> picker);

}  // namespace game
