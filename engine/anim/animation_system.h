#pragma once
// Advances every live Animator once a frame, in the world's animate phase, with scaled time (or
// real time for animators set to UnscaledTime). Controllers loaded from resources are parsed
// once and shared.
//
//   world.AddSystem<engine::AnimationSystem>(world);

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/world.h"

namespace engine {

class AnimationSystem final : public EngineSystem {
 public:
  explicit AnimationSystem(World& world) : world_(world) {}

  void Animate(float deltaTime) override;
  // Throws LoadError naming the file and the place in it.
  std::shared_ptr<const AnimatorController> LoadController(std::string_view resource);

 private:
  World& world_;
  std::uint64_t animatorsRevision_ = ~0ull;
  std::vector<Ref<Animator>> animators_;
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache_;
};

}  // namespace engine
