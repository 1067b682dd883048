#pragma once
// Clips what its object's children draw (and can be hit) to its rectangle.

#include "engine/core/component.h"
#include "engine/core/schema.h"

namespace engine {

class RectMask : public Component {
  ENGINE_COMPONENT(RectMask)
 public:
  static void Describe(TypeBuilder<RectMask>&) {}
};

}  // namespace engine
