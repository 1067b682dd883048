/*
 * Holds the process-wide store behind one slot and builds the keys that depend on a mode, level or
 * item number. SetGameStore must run before the first GameStore call. Values are found again only
 * by the exact key text, so changing a spelling here cuts players off from what they saved.
 */
#include "game/progress/game_store.h"

#include <stdexcept>

namespace game {
namespace {

std::unique_ptr<engine::store::KeyValueStore>& Slot() {
  static std::unique_ptr<engine::store::KeyValueStore> store;
  return store;
}

std::string Join(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string key;
  key.reserve(a.size() + b.size() + c.size());
  key.append(a).append(b).append(c);
  return key;
}

std::string ModeNumber(GameMode mode) {
  return std::to_string(static_cast<int>(mode) + 1);
}

}  // namespace

engine::store::KeyValueStore& GameStore() {
  if (!Slot()) throw std::logic_error("the game store is not open");
  return *Slot();
}

// Assigning destroys the previous store, so a reference obtained from GameStore must not be kept
// across this call.
void SetGameStore(std::unique_ptr<engine::store::KeyValueStore> store) {
  Slot() = std::move(store);
}

bool HasGameStore() {
  return Slot() != nullptr;
}

namespace keys {

std::string ModeStar(GameMode mode) {
  return Join(ModeName(mode), "Star");
}
std::string LevelStar(GameMode mode, int level) {
  return Join(ModeName(mode), "LevelStar", std::to_string(level));
}
std::string ModeLevel(GameMode mode) {
  return Join(ModeName(mode), "Level");
}
std::string TotalLevelUnlock(GameMode mode) {
  return Join("TotalLevelUnlock", ModeName(mode));
}
std::string UnlockLevelStar(GameMode mode) {
  return Join("UnlockLevel", ModeName(mode), "Star");
}
std::string Notice(GameMode mode) {
  return Join("Notice", ModeNumber(mode));
}
std::string IQUnlockMode(GameMode mode) {
  return Join("IQUnlockMode", ModeNumber(mode));
}
// Every type other than Pen gets the effect prefix; Equipped splits the same way.
std::string Owned(typeButton type, int number) {
  return Join(type == typeButton::Pen ? kPenPrefix : kEffectPrefix, std::to_string(number));
}
std::string Equipped(typeButton type) {
  return std::string(type == typeButton::Pen ? kCurrentPen : kCurrentEffect);
}

}  // namespace keys
}  // namespace game
