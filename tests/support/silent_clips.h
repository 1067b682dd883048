#pragma once
// Silent clips for scene tests, so that asking for a sound plays it and the silent backend
// records the effect, and the volumes a clip was played at.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/world.h"

namespace test_support {

// 441 samples are a hundredth of a second.
inline void AddSilentClips(engine::World& world, std::initializer_list<const char*> names,
                           std::size_t samples = 441) {
  for (const char* name : names) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->samples.assign(samples, 0);
    world.GetSystem<engine::Audio>()->AddClip(clip);
  }
}

inline std::vector<float> EffectVolumes(const engine::SilentAudioBackend& sound,
                                        const std::string& clip) {
  std::vector<float> volumes;
  for (const auto& event : sound.EventsOf(engine::AudioCommand::PlayEffect)) {
    if (event.clip == clip) volumes.push_back(event.volume);
  }
  return volumes;
}

}  // namespace test_support
