/*
 * One call adds Camera to the global type registry.
 */
#include "engine/core/core_components.h"

#include "engine/core/camera.h"

namespace engine {

void RegisterCoreComponents() {
  TypeRegistry::Global().Add<Camera>();
}

}  // namespace engine
