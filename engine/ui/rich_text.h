#pragma once
// Rich-text labels: the mark-up the game's texts carry, parsed into styled runs, and the
// layout of those runs into wrapped, aligned lines.
//
//   <size=60> ... </size>       font size (also <size=150%>)
//   <color=#F7C81C> ... </color>  colour (#RRGGBB, #RRGGBBAA or a few names: white, black,
//                                 red, green, blue, yellow, orange)
//   <font="Name"> ... </font>   font family (DejaVu file names; names with "Bold" pick the
//                                 bold face; unknown names fall back to DejaVuSans)
//   <b> ... </b>                bold
//   <sprite=N>                  inline icon N of the label's sprite set (0 star, 1 coin)
//   <br>, a newline             line break
// Tags nest; a closing tag restores what was in force before its opening tag. Anything that
// is not a known tag is shown as written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextStyle {
  float size = 36;
  std::string font = "DejaVuSans";
};

struct RichRun {
  enum class Kind { Text, Sprite, LineBreak };
  Kind kind = Kind::Text;
  std::string text;
  float size = 36;
  std::optional<Color> color;  // none: the label's colour
  std::string font;
  int sprite = -1;
  friend bool operator==(const RichRun&, const RichRun&) = default;
};

std::vector<RichRun> ParseRichText(std::string_view markup, const TextStyle& base);
// The text without mark-up (sprites become nothing, breaks "\n").
std::string PlainText(const std::vector<RichRun>& runs);

enum class TextAlignment {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight
};

// Font metrics in the same units as run sizes.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual float Width(const std::string& font, float size, std::string_view text) = 0;
  virtual float LineHeight(const std::string& font, float size) = 0;
  virtual float Ascent(const std::string& font, float size) = 0;
};

struct PlacedRun {
  RichRun run;
  // Top-left of the piece inside the text block (y grows downwards), and its size.
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  int line = 0;
};

struct TextLayout {
  std::vector<PlacedRun> pieces;
  std::vector<float> lineWidths;
  float width = 0;   // widest line
  float height = 0;  // all lines
};

// Lines wrap at `wrapWidth` (0: only at breaks) and are aligned horizontally inside
// `boxWidth`; vertical alignment is left to the caller, who knows the box height.
TextLayout LayoutRichText(const std::vector<RichRun>& runs, TextMeasurer& measurer, float wrapWidth,
                          float boxWidth, TextAlignment alignment, float lineSpacing = 1);

// 0 left / top, 0.5 centre, 1 right / bottom.
float HorizontalShare(TextAlignment alignment);
float VerticalShare(TextAlignment alignment);

}  // namespace engine
