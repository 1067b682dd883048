#pragma once
// The game's sound service on the engine's audio: effects named by SFX obeying the sound switch
// ("SoundOn", read when an effect is requested), music obeying the music switch ("MusicOn", read
// at every music operation), cross-fades between music clips, and effects that duck the music.
// Without a catalogue every SFX plays the clip of its own name and the theme is "theme".

#include <string>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "game/presentation/sound_prefab.h"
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
  engine::Ref<SoundPrefab> soundPrefab;
  // A music cross-fade is running.
  bool isChanging = false;

  static void Describe(engine::TypeBuilder<SoundManager>& type);

  void OnCreated() override;
  void OnDestroyed() override;

  // Plays `name` at volAdd + vol, now or after `time` seconds of scaled time.
  void PlaySFX(SFX name, float vol, float time = 0);
  // Plays a clip at vol + 0.15 when the sound switch is on at the time of the request.
  void PlaySFX(const std::string& clip, float vol, float time = 0);
  void StopSFX();
  // Only the theme is music by name.
  void PlayMusic(SFX name, float vol);
  void PlayMusicInt(int index, float vol);
  // Puts `clip` on the music player: looping and playing with the music switch on, else
  // started and paused at once so that ContinueMusic resumes it.
  void PlayMusic(const std::string& clip, float vol);
  void PauseMusic();
  void ContinueMusic();
  void StopMusic();
  bool IsMusicPlaying() const;
  // Sets the music volume; returns the one before.
  float ChangeVolumn(float vol);
  void ChangeMusic(SFX name, float vol, bool noFade, bool useTime);
  void ChangeMusicInt(int index, float vol, bool noFade, bool useTime);
  // Plays an effect with the music paused until the effect's length has passed or `holder` is
  // no longer active, whichever comes first.
  void PlayWithOutBG(engine::GameObject* holder, SFX name, float vol);

 private:
  engine::Audio* audio() const;
  std::string ClipFor(SFX name) const;
  std::string Background(int id) const;
  void SwitchMusic(const std::string& clip, float vol, bool noFade, bool useTime);
  engine::Routine DoPlayLater(std::string clip, float volume, float time);
  engine::Routine DoCrossFade(std::string clip, float vol);
  engine::Routine DoDuck(engine::Ref<engine::GameObject> holder, float length);
};

}  // namespace game
