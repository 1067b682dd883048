/*
 * Draws a frame in stages: match the frame size to the screen, gather and sort cameras and
 * drawables, run one pass per camera, then draw the overlays. Passes that fill a render texture go
 * first, so drawables in the screen passes can look it up through FindRenderTexture. Texture slots
 * persist between frames and are dropped before the device behind them changes.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/core/layers.h"
#include "engine/core/resources.h"

namespace engine {

// Exclusion wins: a layer named in both lists is not drawn.
bool CameraTarget::Draws(int layer) const {
  const std::string& name = Layers::LayerToName(layer);
  if (std::find(excludeLayers.begin(), excludeLayers.end(), name) != excludeLayers.end())
    return false;
  return layers.empty() || std::find(layers.begin(), layers.end(), name) != layers.end();
}

Renderer::Renderer(World& world)
    : world_(world),
      graphics_(world.screen().width, world.screen().height, world.resources().root() / "art") {}

SDL_Texture* Renderer::RenderTextureFor(const std::string& name, int width, int height) {
  RenderTextureSlot& slot = renderTextures_[name];
  // A failed creation leaves the slot empty, so the next call tries again even at the same size.
  if (!slot.texture || slot.width != width || slot.height != height) {
    slot.texture.reset(SDL_CreateTexture(graphics_.sdl(), SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, width, height));
    if (slot.texture) SDL_SetTextureBlendMode(slot.texture.get(), SDL_BLENDMODE_BLEND);
    slot.width = width;
    slot.height = height;
  }
  return slot.texture.get();
}

void Renderer::DrawThrough(SDL_Renderer* device) {
  // The slots' textures belong to the current device, so they go before the switch; Render makes
  // them again as cameras need them.
  renderTextures_.clear();
  graphics_.DrawThrough(device);
}

// Uses find rather than [], so asking for an unknown name adds no empty slot.
SDL_Texture* Renderer::FindRenderTexture(const std::string& name) const {
  auto found = renderTextures_.find(name);
  return found == renderTextures_.end() ? nullptr : found->second.texture.get();
}

void Renderer::Render() {
  if (!drawing_) return;
  const Screen& screen = world_.screen();
  if (graphics_.width() != screen.width || graphics_.height() != screen.height) {
    // Textures go before the renderer that made them.
    renderTextures_.clear();
    graphics_.Resize(screen.width, screen.height);
  }
  if (!graphics_.sdl()) return;
  graphics_.BeginFrame();
  graphics_.SetTarget(nullptr, 0);

  struct Pass {
    Camera* camera;
    CameraTarget* target;
  };
  std::vector<Pass> passes;
  for (Camera* camera : world_.FindComponents<Camera>()) {
    if (camera->isActiveAndEnabled()) {
      auto* target = camera->gameObject().GetComponent<CameraTarget>();
      // A disabled CameraTarget counts as none: its camera clears and draws every layer to the
      // screen.
      if (target && !target->isActiveAndEnabled()) target = nullptr;
      passes.push_back({camera, target});
    }
  }
  const auto toTexture = [](const Pass& p) { return p.target && !p.target->renderTexture.empty(); };
  // Stable, so cameras of equal depth keep the order in which FindComponents gave them.
  std::stable_sort(passes.begin(), passes.end(), [&](const Pass& a, const Pass& b) {
    if (toTexture(a) != toTexture(b)) return toTexture(a);
    return a.camera->depth < b.camera->depth;
  });

  drawables_.clear();
  for (WorldDrawable* drawable : world_.FindComponents<WorldDrawable>()) {
    if (drawable->isActiveAndEnabled()) drawables_.push_back(drawable);
  }
  std::stable_sort(drawables_.begin(), drawables_.end(),
                   [](const WorldDrawable* a, const WorldDrawable* b) {
                     return a->sortingOrder < b->sortingOrder;
                   });

  // Nothing from an earlier frame may show through when no camera clears.
  graphics_.Clear({0, 0, 0, 1});
  for (const Pass& pass : passes) {
    int width = graphics_.width();
    int height = graphics_.height();
    if (toTexture(pass)) {
      // A 1920x1080 screen at 0.5 gives a 960x540 texture; the limits below keep both sides at 1
      // pixel or more.
      const float scale = std::clamp(pass.target->textureScale, 0.05f, 1.f);
      width = std::max(1, static_cast<int>(width * scale));
      height = std::max(1, static_cast<int>(height * scale));
      graphics_.SetTarget(RenderTextureFor(pass.target->renderTexture, width, height), height);
    } else {
      graphics_.SetTarget(nullptr, 0);
    }
    if (!pass.target || pass.target->clear) {
      Color background = pass.camera->backgroundColor;
      // Transparent, so pixels that no drawable touches keep alpha 0 when the texture is laid over
      // the scene.
      if (toTexture(pass)) background = {0, 0, 0, 0};
      graphics_.Clear(background);
    }
    const float orthographic = std::max(pass.camera->orthographicSize, 1e-4f);
    // orthographicSize is half the view's height in world units: 1080 pixels and size 5 give 108
    // pixels a unit. The height is the pass's own, so a smaller texture shows the same view with
    // fewer pixels.
    const float scale = height / (2 * orthographic);
    const Vec2 centre = pass.camera->gameObject().position().xy();
    // The offset puts the camera in the middle: at scale 108, width 1920 and camera x 2 it is 960
    // - 216 = 744, so world x 2 lands on 216 + 744 = 960.
    DrawContext context{
        graphics_,
        {scale, 0, 0, scale, width * 0.5f - centre.x * scale, height * 0.5f - centre.y * scale},
        scale,
        width,
        height,
        pass.camera};
    for (WorldDrawable* drawable : drawables_) {
      if (pass.target && !pass.target->Draws(drawable->gameObject().layer())) continue;
      drawable->Draw(context);
    }
  }
  // The last pass may have drawn into a texture; the overlays belong on the screen.
  graphics_.SetTarget(nullptr, 0);

  std::vector<ScreenOverlay*> overlays;
  for (ScreenOverlay* overlay : world_.FindComponents<ScreenOverlay>()) {
    if (overlay->isActiveAndEnabled()) overlays.push_back(overlay);
  }
  std::stable_sort(overlays.begin(), overlays.end(),
                   [](const ScreenOverlay* a, const ScreenOverlay* b) {
                     return a->overlayOrder() < b->overlayOrder();
                   });
  for (ScreenOverlay* overlay : overlays) overlay->DrawOverlay(graphics_);
  graphics_.EndFrame();
  SDL_RenderFlush(graphics_.sdl());
  ++framesDrawn_;
}

}  // namespace engine
