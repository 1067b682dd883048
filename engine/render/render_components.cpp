/*
 * Adds the module's component types to the global TypeRegistry, one Add call per type, so a new
 * component type in this module needs its own line here to be registered with the others.
 */
#include "engine/render/render_components.h"

#include "engine/core/type_info.h"
#include "engine/render/line_renderer.h"
#include "engine/render/liquid_composite.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/stick_figure.h"

namespace engine {

void RegisterRenderComponents() {
  TypeRegistry& registry = TypeRegistry::Global();
  registry.Add<CameraTarget>();
  registry.Add<SpriteRenderer>();
  registry.Add<LineRenderer>();
  registry.Add<ParticleSystem>();
  registry.Add<LiquidComposite>();
  registry.Add<BoneShape>();
  registry.Add<StickFigure>();
}

}  // namespace engine
