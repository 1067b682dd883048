/*
 * Lays out rich text in screen pixels and draws it piece by piece, as text textures or inline
 * icons. DrawUi asks Layout for the placed pieces; Layout parses and measures again only when one
 * of its inputs has changed. Measuring and drawing both go through ResolveFontName and PixelSize,
 * and must keep doing so, or the drawn glyphs would no longer fit the widths they were laid out
 * with.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/core/game_object.h"

namespace engine {

namespace {
std::string ResolveUncached(const std::string& name) {
  if (name.empty()) return "DejaVuSans";
  if (name.rfind("DejaVu", 0) == 0 &&
      std::filesystem::exists("/usr/share/fonts/truetype/dejavu/" + name + ".ttf")) {
    return name;
  }
  // A DejaVu name whose file is missing also lands here, so the result is one of the two basic
  // faces: "Arial Bold" gives DejaVuSans-Bold.
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
  if (lower.find("bold") != std::string::npos) return "DejaVuSans-Bold";
  return "DejaVuSans";
}
}  // namespace

// Remembers each answer, which saves the disk check; a font file added later goes unnoticed for
// names already asked for.
std::string ResolveFontName(const std::string& name) {
  // Asked for every run of every layout; the answer never changes while the game runs.
  static std::map<std::string, std::string, std::less<>> known;
  auto found = known.find(name);
  if (found == known.end()) found = known.emplace(name, ResolveUncached(name)).first;
  return found->second;
}

namespace {
int PixelSize(float size) {
  // At least one pixel: a size of 0.3 would otherwise round to 0.
  return std::max(1, static_cast<int>(std::lround(size)));
}
}  // namespace

float GraphicsTextMeasurer::Width(const std::string& font, float size, std::string_view text) {
  TTF_Font* face = graphics_.Font(ResolveFontName(font), PixelSize(size));
  if (!face || text.empty()) return 0;
  int width = 0, height = 0;
  // The copy supplies the terminating zero that SDL_ttf needs and a string_view may lack.
  TTF_SizeUTF8(face, std::string(text).c_str(), &width, &height);
  return static_cast<float>(width);
}

float GraphicsTextMeasurer::LineHeight(const std::string& font, float size) {
  TTF_Font* face = graphics_.Font(ResolveFontName(font), PixelSize(size));
  return face ? static_cast<float>(TTF_FontLineSkip(face)) : size;
}

float GraphicsTextMeasurer::Ascent(const std::string& font, float size) {
  TTF_Font* face = graphics_.Font(ResolveFontName(font), PixelSize(size));
  // Without a face the ascent is estimated from the size, 16 for size 20, so layout can still go
  // on.
  return face ? static_cast<float>(TTF_FontAscent(face)) : size * 0.8f;
}

const TextLayout& Label::Layout(Graphics& graphics) {
  RectTransform* rect = rectTransform();
  const Canvas* owner = rect ? rect->canvas() : nullptr;
  const float scale = owner ? owner->scaleFactor() : 1.f;
  const float width = rect ? rect->ScreenRect().width : 0.f;
  // Whatever affects the layout must be in this key, or a change to it would leave the old layout
  // on screen. The sprite set is absent because pieces hold only an index into it, looked up when
  // drawing.
  CacheKey key{text, font, fontSize, scale, width, lineSpacing, alignment, wordWrap};
  if (cached_ && key == cacheKey_) return layout_;
  std::vector<RichRun> runs = ParseRichText(text, {fontSize, font});
  // Runs are parsed in canvas units and measured in pixels: size 36 at scale 1.5 becomes 54.
  for (RichRun& run : runs) run.size *= scale;
  GraphicsTextMeasurer measurer(graphics);
  layout_ = LayoutRichText(runs, measurer, wordWrap ? width : 0, width, alignment, lineSpacing);
  cacheKey_ = std::move(key);
  cached_ = true;
  return layout_;
}

void Label::DrawUi(UiDrawContext& context) {
  RectTransform* rect = rectTransform();
  const Color base = drawColor();
  if (!rect || text.empty() || base.a <= 0) return;
  Graphics& graphics = context.graphics;
  const TextLayout& layout = Layout(graphics);
  const Rect box = rect->ScreenRect();
  // The spare height is shared out above and below: a box from 100 to 200 with 40 of text and a
  // share of 0.5 puts the top at 170.
  const float top = box.y + box.height - (box.height - layout.height) * VerticalShare(alignment);
  for (const PlacedRun& piece : layout.pieces) {
    const float x = std::round(box.x + piece.x);
    const float y = std::round(top - piece.y);
    if (piece.run.kind == RichRun::Kind::Sprite) {
      // The index comes from the text, so one outside the set is skipped and leaves its space
      // empty.
      if (piece.run.sprite < 0 || piece.run.sprite >= static_cast<int>(spriteSet.size())) continue;
      const int w = static_cast<int>(std::lround(piece.height));
      const int h = w;
      SDL_Texture* icon = graphics.SpriteTexture(spriteSet[piece.run.sprite], w, h);
      const float left = x + (piece.width - w) / 2;
      const Vec2 corners[4] = {{left, y - h}, {left + w, y - h}, {left + w, y}, {left, y}};
      // White keeps the icon's own colours, while the alpha lets it fade with the label.
      graphics.DrawQuad(icon, corners, {1, 1, 1, base.a});
      continue;
    }
    Color color = base;
    // A run's colour replaces the label's, so the state tint is multiplied in here for the run to
    // follow it too.
    if (piece.run.color) {
      color = *piece.run.color;
      color.a *= base.a;
      color = Multiply(color, stateTint);
    }
    TTF_Font* face = graphics.Font(ResolveFontName(piece.run.font), PixelSize(piece.run.size));
    int w = 0, h = 0;
    SDL_Texture* texture = graphics.TextTexture(face, piece.run.text, &w, &h);
    if (!texture) continue;
    const Vec2 corners[4] = {{x, y - h}, {x + w, y - h}, {x + w, y}, {x, y}};
    graphics.DrawQuad(texture, corners, color);
  }
}

}  // namespace engine
