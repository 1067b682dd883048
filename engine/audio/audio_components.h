#pragma once
// Registers the audio module's component types for loading from data.

namespace engine {
void RegisterAudioComponents();
}
