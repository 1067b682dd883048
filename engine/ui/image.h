#pragma once
// A UI picture: SVG art (or a plain colour when no sprite is set) stretched over its rectangle,
// optionally filled only in part: horizontally or vertically for bars, radially for clock dials.

#include <string>

#include "engine/core/schema.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ImageType, "Simple", "Filled");
ENGINE_ENUM_NAMES(engine::FillMethod, "Horizontal", "Vertical", "Radial360");

namespace engine {

class Image : public UiGraphic {
  ENGINE_COMPONENT(Image)
 public:
  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top,
  // 3 left.
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;

  static void Describe(TypeBuilder<Image>& type) {
    type.Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("imageType", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Method("SetNativeSize", &Image::SetNativeSize);
  }

  // Sizes the rectangle to the art's native size (in reference pixels = canvas units).
  void SetNativeSize();
  void DrawUi(UiDrawContext& context) override;
};

}  // namespace engine
