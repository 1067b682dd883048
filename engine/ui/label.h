#pragma once
// A rich-text label (see rich_text.h for the mark-up) laid out inside its rectangle.

#include <string>
#include <vector>

#include "engine/core/schema.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_graphic.h"

ENGINE_ENUM_NAMES(engine::TextAlignment, "TopLeft", "Top", "TopRight", "Left", "Center", "Right",
                  "BottomLeft", "Bottom", "BottomRight");

namespace engine {

class Label : public UiGraphic {
  ENGINE_COMPONENT(Label)
 public:
  Label() { raycastTarget = false; }

  std::string text;
  std::string font = "DejaVuSans";
  // In canvas units.
  float fontSize = 36;
  TextAlignment alignment = TextAlignment::TopLeft;
  bool wordWrap = true;
  float lineSpacing = 1;
  // Inline icons for <sprite=N>: 0 star, 1 coin.
  std::vector<std::string> spriteSet{"icons/star", "icons/coin"};

  static void Describe(TypeBuilder<Label>& type) {
    type.Field("text", &Label::text)
        .Field("font", &Label::font)
        .Field("fontSize", &Label::fontSize)
        .Field("color", &Label::color)
        .Field("alignment", &Label::alignment)
        .Field("wordWrap", &Label::wordWrap)
        .Field("lineSpacing", &Label::lineSpacing)
        .Field("spriteSet", &Label::spriteSet)
        .Field("raycastTarget", &Label::raycastTarget)
        .Method("SetText", &Label::SetText);
  }

  void SetText(std::string value) { text = std::move(value); }
  // Laid out in screen pixels for the label's current rectangle and canvas scale.
  const TextLayout& Layout(Graphics& graphics);
  void DrawUi(UiDrawContext& context) override;

 private:
  struct CacheKey {
    std::string text, font;
    float fontSize = 0, scale = 0, width = 0, lineSpacing = 0;
    TextAlignment alignment = TextAlignment::TopLeft;
    bool wordWrap = false;
    friend bool operator==(const CacheKey&, const CacheKey&) = default;
  };
  CacheKey cacheKey_;
  bool cached_ = false;
  TextLayout layout_;
};

// A DejaVu face for a designer's font name: existing DejaVu names as they are, names with
// "Bold" the bold face, anything else the regular face.
std::string ResolveFontName(const std::string& name);

// Measures with SDL_ttf through a Graphics' font cache; sizes are pixels.
class GraphicsTextMeasurer : public TextMeasurer {
 public:
  explicit GraphicsTextMeasurer(Graphics& graphics) : graphics_(graphics) {}
  float Width(const std::string& font, float size, std::string_view text) override;
  float LineHeight(const std::string& font, float size) override;
  float Ascent(const std::string& font, float size) override;

 private:
  Graphics& graphics_;
};

}  // namespace engine
