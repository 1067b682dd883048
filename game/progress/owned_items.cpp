/*
 * Answers which items are owned from flags in the progress store and draws a random index, by
 * default from a generator seeded once on first use.
 */
#include "game/progress/owned_items.h"

#include <algorithm>
#include <random>

#include "game/progress/game_store.h"

namespace game {
namespace {

std::function<int(int)>& PickerSlot() {
  static std::function<int(int)> picker;
  return picker;
}

}  // namespace

bool IsOwned(typeButton type, int number) {
  return number == 0 || GameStore().GetInt(keys::Owned(type, number)) == 1;
}

std::vector<int> Unowned(typeButton type, int total) {
  std::vector<int> numbers;
  for (int n = 1; n < total; ++n) {
    if (!IsOwned(type, n)) numbers.push_back(n);
  }
  return numbers;
}

int PickIndex(int count) {
  if (count <= 0) return 0;
  // The clamp keeps an index from a set picker inside the list, so 7 for a count of 5 becomes 4.
  if (PickerSlot()) return std::clamp(PickerSlot()(count), 0, count - 1);
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(0, count - 1)(engine);
}

void SetPicker(std::function<int(int count)> picker) {
  PickerSlot() = std::move(picker);
}

}  // namespace game
