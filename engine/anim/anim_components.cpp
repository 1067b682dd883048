/*
 * Puts Animator into the process-wide type registry through one call.
 */
#include "engine/anim/anim_components.h"

#include "engine/anim/animator.h"

namespace engine {

void RegisterAnimComponents() {
  TypeRegistry::Global().Add<Animator>();
}

}  // namespace engine
