/*
 * Makes AudioSource known to the global type registry.
 */
#include "engine/audio/audio_components.h"

#include "engine/audio/audio_source.h"

namespace engine {

void RegisterAudioComponents() {
  TypeRegistry::Global().Add<AudioSource>();
}

}  // namespace engine
