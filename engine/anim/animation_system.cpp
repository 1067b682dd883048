#include "engine/anim/animation_system.h"

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/resources.h"

namespace engine {

void AnimationSystem::Animate(float deltaTime) {
  // The list changes only with the tree, so the search runs again only then; only this function
  // changes it. References, because an animation event may destroy animators mid-walk.
  if (animatorsRevision_ != world_.structureRevision()) {
    animators_.clear();
    for (Animator* animator : world_.FindComponents<Animator>()) animators_.emplace_back(animator);
    animatorsRevision_ = world_.structureRevision();
  }
  for (const auto& animator : animators_) {
    if (!animator || !animator->isActiveAndEnabled()) continue;
    const bool unscaled = animator->updateMode == AnimatorUpdateMode::UnscaledTime;
    animator->Advance(unscaled ? world_.time().unscaledDeltaTime : deltaTime);
  }
}

std::shared_ptr<const AnimatorController> AnimationSystem::LoadController(
    std::string_view resource) {
  auto found = cache_.find(resource);
  if (found != cache_.end()) return found->second;
  Resources& resources = world_.resources();
  FieldContext context;
  context.file = resources.PathOf(resource).string();
  auto controller = ParseAnimatorController(resources.LoadJson(resource), context);
  cache_.emplace(std::string(resource), controller);
  return controller;
}

}  // namespace engine
