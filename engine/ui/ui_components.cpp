/*
 * Adds the UI component types to the global type registry. A new component needs its own Add line
 * and include here; UiGraphic has none because it is abstract and cannot be created.
 */
#include "engine/ui/ui_components.h"

#include "engine/core/type_info.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"

namespace engine {

void RegisterUiComponents() {
  TypeRegistry& registry = TypeRegistry::Global();
  registry.Add<RectTransform>();
  registry.Add<Canvas>();
  registry.Add<SafeAreaFitter>();
  registry.Add<RectMask>();
  registry.Add<Image>();
  registry.Add<Label>();
  registry.Add<Button>();
  registry.Add<ScrollRect>();
  registry.Add<GridLayoutGroup>();
}

}  // namespace engine
