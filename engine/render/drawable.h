#pragma once
// What the renderer draws: world drawables (through each camera, by sorting order) and screen
// overlays (UI canvases, on top of every camera).

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/graphics.h"

namespace engine {

class Camera;

// Where a camera draws this frame: world units map to target pixels (origin bottom-left).
struct DrawContext {
  Graphics& graphics;
  Affine2 worldToPixels;
  float pixelsPerUnit = 100;
  int targetWidth = 0;
  int targetHeight = 0;
  const Camera* camera = nullptr;
};

// Named shader-like properties that game code sets on a drawable and its renderer reads:
// "_Offset" scrolls a sprite's art, "_LiquidTex", "_Color" and "_Cutoff" drive the liquid
// composite.
struct Material {
  std::map<std::string, Color> colors;
  std::map<std::string, float> floats;
  std::map<std::string, Vec2> vectors;
  std::map<std::string, std::string> textures;

  void SetColor(const std::string& name, Color c) { colors[name] = c; }
  void SetFloat(const std::string& name, float v) { floats[name] = v; }
  void SetVector(const std::string& name, Vec2 v) { vectors[name] = v; }
  void SetTexture(const std::string& name, std::string texture) {
    textures[name] = std::move(texture);
  }
  Color GetColor(const std::string& name, Color fallback = {}) const {
    auto it = colors.find(name);
    return it == colors.end() ? fallback : it->second;
  }
  float GetFloat(const std::string& name, float fallback = 0) const {
    auto it = floats.find(name);
    return it == floats.end() ? fallback : it->second;
  }
  Vec2 GetVector(const std::string& name, Vec2 fallback = {}) const {
    auto it = vectors.find(name);
    return it == vectors.end() ? fallback : it->second;
  }
  std::string GetTexture(const std::string& name) const {
    auto it = textures.find(name);
    return it == textures.end() ? std::string() : it->second;
  }
};

class WorldDrawable : public Component {
 public:
  // Lower draws first; equal orders keep their order in the object tree.
  int sortingOrder = 0;
  virtual void Draw(DrawContext& context) = 0;
};

class ScreenOverlay : public Component {
 public:
  virtual int overlayOrder() const { return 0; }
  virtual void DrawOverlay(Graphics& graphics) = 0;
};

inline Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
inline Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace engine
