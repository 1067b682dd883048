/*
 * Keeps the session tokens as store secrets and moves a clear value into sealed form when it is
 * first read.
 */
#include "game/platform_client/token_store.h"

#include "engine/log/log.h"
#include "game/progress/game_store.h"

namespace game {

std::string ReadToken(std::string_view key) {
  auto& store = GameStore();
  if (store.HasKey(key)) {
    const std::string clear = store.GetString(key);
    store.Batch([&] {
      // Sealed before the clear copy is deleted, so the value is held throughout.
      store.SetSecret(key, clear);
      store.DeleteKey(key);
    });
    engine::log::Info("platform: the clear \"{}\" of an older store is now kept sealed", key);
    return clear;
  }
  return store.GetSecret(key).value_or("");
}

void WriteToken(std::string_view key, std::string_view value) {
  GameStore().SetSecret(key, value);
}

void DeleteToken(std::string_view key) {
  auto& store = GameStore();
  // Both forms go, or the next ReadToken would bring back a leftover clear value.
  store.DeleteSecret(key);
  store.DeleteKey(key);
}

}  // namespace game
