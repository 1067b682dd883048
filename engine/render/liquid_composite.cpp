/*
 * Works on the CPU: Draw reads the render texture's pixels back, tests their alpha against a
 * threshold, writes one of two packed colours for each solid pixel and stretches the result over
 * the whole target. OnCreated prepares the material that Draw reads. Nothing is drawn when the
 * texture can't be found or read.
 */
#include "engine/render/liquid_composite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace engine {

// Values already set on the material win; the fields fill in just what is missing.
void LiquidComposite::OnCreated() {
  if (material.GetTexture("_LiquidTex").empty()) material.SetTexture("_LiquidTex", liquidTexture);
  if (!material.colors.count("_Color")) material.SetColor("_Color", color);
  if (!material.floats.count("_Cutoff")) material.SetFloat("_Cutoff", cutoff);
}

namespace {

// Packs to 0xAARRGGBB, clamping first so that a rimShade above 1 can't spill into the next
// channel.
std::uint32_t Pack(Color c) {
  const auto byte = [](float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
  };
  return (byte(c.a) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

}  // namespace

void LiquidComposite::Draw(DrawContext& context) {
  Renderer* renderer = Renderer::Of(world());
  if (!renderer) return;
  SDL_Texture* texture = renderer->FindRenderTexture(material.GetTexture("_LiquidTex"));
  int width = 0, height = 0;
  if (!texture || !context.graphics.ReadPixels(texture, source_, &width, &height)) return;

  const Color main = material.GetColor("_Color", color);
  Color rim = main;
  rim.r *= rimShade, rim.g *= rimShade, rim.b *= rimShade;
  const std::uint32_t inside = Pack(main);
  const std::uint32_t edge = Pack(rim);
  // The cutoff as an alpha byte: 0.5 gives lround(127.5) = 128, so alpha 128 is solid and 127 is
  // not.
  const std::uint32_t threshold = static_cast<std::uint32_t>(
      std::lround(std::clamp(material.GetFloat("_Cutoff", cutoff), 0.f, 1.f) * 255));
  // Outside counts as empty, so a body touching the texture's edge gets a rim there too.
  const auto solid = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    return (source_[static_cast<std::size_t>(y) * width + x] >> 24) >= threshold;
  };
  shaded_.assign(source_.size(), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!solid(x, y)) continue;
      const bool border =
          !solid(x - 1, y) || !solid(x + 1, y) || !solid(x, y - 1) || !solid(x, y + 1);
      shaded_[static_cast<std::size_t>(y) * width + x] = border ? edge : inside;
    }
  }
  SDL_Texture* out = context.graphics.ScratchTexture("liquid:" + liquidTexture, width, height);
  if (!out) return;
  SDL_UpdateTexture(out, nullptr, shaded_.data(), width * 4);
  const float w = static_cast<float>(context.targetWidth);
  const float h = static_cast<float>(context.targetHeight);
  const Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  context.graphics.DrawQuad(out, corners, {1, 1, 1, 1});
}

}  // namespace engine
