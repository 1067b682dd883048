#pragma once
// The game's sound service: effects by SFX name obeying the sound switch ("SoundOn"), and the
// music obeying the music switch ("MusicOn"), on the engine's audio. A clip is named after its
// SFX value ("finishgame"); the theme is the music clip "theme".

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "game/shared/game_types.h"

namespace engine {
class Audio;
}

namespace game {

class SoundManager : public engine::Component {
  ENGINE_COMPONENT(SoundManager)
 public:
  static SoundManager* Instance;
  // Added to the volume of every effect played by name.
  float volAdd = 0;

  static void Describe(engine::TypeBuilder<SoundManager>& type) {
    type.Field("volAdd", &SoundManager::volAdd);
  }

  void OnCreated() override;
  void OnDestroyed() override;

  // Plays `name` at volAdd + vol + 0.15, now or after `time` seconds of scaled time; nothing
  // while the sound switch is off when it is requested.
  void PlaySFX(SFX name, float vol, float time = 0);
  // Only the theme is music: looping when the music switch is on, else started paused.
  void PlayMusic(SFX name, float vol);

 private:
  engine::Audio* audio() const;
  engine::Routine DoPlayLater(SFX name, float volume, float time);
};

}  // namespace game
