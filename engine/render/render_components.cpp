#include "engine/render/render_components.h"

#include "engine/core/type_info.h"
#include "engine/render/line_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

void RegisterRenderComponents() {
  TypeRegistry& registry = TypeRegistry::Global();
  registry.Add<CameraTarget>();
  registry.Add<SpriteRenderer>();
  registry.Add<LineRenderer>();
}

}  // namespace engine
