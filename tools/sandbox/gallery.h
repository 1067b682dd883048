#pragma once
// The gallery scene: a bit of everything the engine draws, for eyes and for the smoke test.

#include <functional>

#include "engine/core/world.h"

namespace inkfall::sandbox {

struct GalleryHooks {
  // Called when a gallery button is clicked (the program plays a click sound).
  std::function<void()> onClick;
};

// Builds the scene into `world` (which has a Renderer and a UiInput).
void BuildGallery(engine::World& world, GalleryHooks hooks);

}  // namespace inkfall::sandbox
