#pragma once
// The rendering system. Each frame (World's render phase) it sizes the frame to the screen,
// lets every live camera draw the world drawables its layers allow, sorted by sorting order
// (cameras that fill a render texture first, then by depth, each clearing to its background
// colour), then draws the screen overlays (UI canvases) on top.
//
//   auto& renderer = world.AddSystem<Renderer>(world);
//   HeadlessDriver(world).RunFrames(1);
//   renderer.SaveScreenshot("shot.png");

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/schema.h"
#include "engine/core/world.h"
#include "engine/render/drawable.h"
#include "engine/render/graphics.h"

namespace engine {

class Camera;

// Optional companion of a Camera: which layers it draws, whether it clears, and a render
// texture to draw into instead of the screen.
class CameraTarget : public Component {
  ENGINE_COMPONENT(CameraTarget)
 public:
  // Layer names drawn; empty draws every layer but the excluded ones.
  std::vector<std::string> layers;
  std::vector<std::string> excludeLayers;
  bool clear = true;
  // Name of the render texture this camera fills ("" draws to the screen).
  std::string renderTexture;
  // Render texture size as a share of the screen's.
  float textureScale = 0.5f;

  static void Describe(TypeBuilder<CameraTarget>& type) {
    type.Field("layers", &CameraTarget::layers)
        .Field("excludeLayers", &CameraTarget::excludeLayers)
        .Field("clear", &CameraTarget::clear)
        .Field("renderTexture", &CameraTarget::renderTexture)
        .Field("textureScale", &CameraTarget::textureScale);
  }
  bool Draws(int layer) const;
};

class Renderer : public EngineSystem {
 public:
  // Art is read from the world's resources folder ("<assets>/art").
  explicit Renderer(World& world);

  void Render() override;
  // Draws through a window's renderer from now on; nullptr: the frame in memory again.
  void DrawThrough(SDL_Renderer* device);
  // Whether the render phase draws. Headless runs switch it off for the frames nobody looks
  // at; play never depends on it (drawing changes no state that play reads).
  void SetDrawing(bool drawing) { drawing_ = drawing; }
  bool drawing() const { return drawing_; }

  Graphics& graphics() { return graphics_; }
  World& world() { return world_; }
  // Pixel of the last frame at (x, y) from the bottom-left corner.
  Color32 PixelAt(int x, int y) const { return graphics_.PixelAt(x, y); }
  bool SaveScreenshot(const std::filesystem::path& path) const { return graphics_.SavePng(path); }
  // A render texture filled by a camera this frame, or nullptr.
  SDL_Texture* FindRenderTexture(const std::string& name) const;
  std::uint64_t framesDrawn() const { return framesDrawn_; }

  // The renderer of `world` (nullptr when it has none).
  static Renderer* Of(const World& world) { return world.GetSystem<Renderer>(); }

 private:
  struct RenderTextureSlot {
    TexturePtr texture;
    int width = 0;
    int height = 0;
  };
  SDL_Texture* RenderTextureFor(const std::string& name, int width, int height);

  World& world_;
  Graphics graphics_;
  std::map<std::string, RenderTextureSlot> renderTextures_;
  std::vector<WorldDrawable*> drawables_;
  std::uint64_t framesDrawn_ = 0;
  bool drawing_ = true;
};

}  // namespace engine
