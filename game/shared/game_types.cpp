/*
 * Looks up enumerator names by value in the tables declared with ENGINE_ENUM_NAMES.
 */
#include "game/shared/game_types.h"

namespace game {
namespace {

template <class E>
std::string_view NameOf(E value) {
  // A negative value turns into a huge index, so it gives "?" too.
  const auto index = static_cast<std::size_t>(value);
  const auto& names = engine::EnumNames<E>::names;
  return index < std::size(names) ? names[index] : std::string_view("?");
}

}  // namespace

std::string_view ModeName(GameMode mode) {
  return NameOf(mode);
}
std::string_view SfxName(SFX sfx) {
  return NameOf(sfx);
}
std::string_view TypeButtonName(typeButton type) {
  return NameOf(type);
}

}  // namespace game
