#include "game/presentation/sound_manager.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/progress/game_store.h"

namespace game {

SoundManager* SoundManager::Instance = nullptr;

void SoundManager::OnCreated() {
  if (!Instance) Instance = this;
}

void SoundManager::OnDestroyed() {
  if (Instance == this) Instance = nullptr;
}

engine::Audio* SoundManager::audio() const {
  return world().GetSystem<engine::Audio>();
}

void SoundManager::PlaySFX(SFX name, float vol, float time) {
  if (GameStore().GetInt(keys::kSoundOn, 1) != 1) return;
  const float volume = volAdd + vol + 0.15f;
  if (time != 0) {
    StartRoutine(DoPlayLater(name, volume, time));
    return;
  }
  if (engine::Audio* output = audio()) output->PlayOneShot(SfxName(name), volume);
}

engine::Routine SoundManager::DoPlayLater(SFX name, float volume, float time) {
  co_await engine::WaitSeconds{time};
  if (engine::Audio* output = audio()) output->PlayOneShot(SfxName(name), volume);
}

void SoundManager::PlayMusic(SFX name, float vol) {
  engine::Audio* output = audio();
  if (name != SFX::theme || !output) return;
  const bool musicOn = GameStore().GetInt(keys::kMusicOn, 1) == 1;
  output->PlayMusic(SfxName(SFX::theme), vol, /*loop=*/musicOn);
  if (!musicOn) output->PauseMusic();
}

}  // namespace game
