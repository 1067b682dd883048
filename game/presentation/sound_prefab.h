#pragma once
// The sound catalogue designers fill: which clip plays for each SFX name, the coin clips and the
// music backgrounds (entry 0 is the theme). Clips are named as the audio service knows them.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "game/shared/game_types.h"

namespace game {

class SoundPrefab : public engine::Component {
  ENGINE_COMPONENT(SoundPrefab)
 public:
  // The effect catalogue as two parallel lists: entry i plays clip clipNames[i] for clipSfx[i].
  std::vector<SFX> clipSfx;
  std::vector<std::string> clipNames;
  std::vector<std::string> coinClips;
  std::vector<std::string> coinSingleClips;
  std::vector<std::string> backGrounds{"theme"};

  static void Describe(engine::TypeBuilder<SoundPrefab>& type) {
    type.Field("clipSfx", &SoundPrefab::clipSfx)
        .Field("clipNames", &SoundPrefab::clipNames)
        .Field("coinClips", &SoundPrefab::coinClips)
        .Field("coinSingleClips", &SoundPrefab::coinSingleClips)
        .Field("backGrounds", &SoundPrefab::backGrounds);
  }

  // The clip of the last entry for `name`; "" (nothing plays) when no entry has it.
  std::string GetClip(SFX name) const;
  // Background `id`; -1 means entry 0. "" when there is no such entry.
  std::string GetBG(int id) const;
  std::string GetCoinClip() const { return Pick(coinClips); }
  std::string GetCoinSingleClip() const { return Pick(coinSingleClips); }

 private:
  static std::string Pick(const std::vector<std::string>& clips);
};

}  // namespace game
