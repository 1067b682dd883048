#pragma once
// The liquid look: drops are drawn by their own camera into a render texture (a CameraTarget
// with `renderTexture` set and the drops' layer), and this step lays that texture over the
// scene through a material: where the drops' soft discs add up past "_Cutoff" the pixel takes
// the main colour "_Color", with a darker rim, so neighbouring drops melt into one body.
//
// Material properties: "_LiquidTex" (render texture name), "_Color", "_Cutoff" (0..1). The
// fields below are their starting values.

#include <string>
#include <vector>

#include "engine/core/schema.h"
#include "engine/render/drawable.h"

namespace engine {

class LiquidComposite : public WorldDrawable {
  ENGINE_COMPONENT(LiquidComposite)
 public:
  std::string liquidTexture = "LiquidTex";
  Color color{0.23f, 0.55f, 0.95f, 0.9f};
  float cutoff = 0.5f;
  // Rim colour as a share of the main colour (1: no rim).
  float rimShade = 0.7f;
  Material material;

  static void Describe(TypeBuilder<LiquidComposite>& type) {
    type.Field("liquidTexture", &LiquidComposite::liquidTexture)
        .Field("color", &LiquidComposite::color)
        .Field("cutoff", &LiquidComposite::cutoff)
        .Field("rimShade", &LiquidComposite::rimShade)
        .Field("sortingOrder", &LiquidComposite::sortingOrder);
  }

  void OnCreated() override;
  void Draw(DrawContext& context) override;

 private:
  std::vector<std::uint32_t> source_;
  std::vector<std::uint32_t> shaded_;
};

}  // namespace engine
