#pragma once
// The drawing surface every renderer and widget paints on: an RGBA frame in memory with SDL's
// software renderer drawing into it (headless runs, screenshots and pixel tests), or, in a
// window whose machine offers an accelerated renderer, a frame texture of that renderer
// (`DrawThrough`). Both draw through the same SDL calls, so they show the same picture.
//
// Positions handed to Graphics are frame pixels with the origin at the bottom-left and y up,
// like input positions; Graphics flips them for SDL.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/screen.h"
#include "engine/render/art.h"
#include "engine/render/draw_list.h"
#include "engine/render/frame_cache.h"

namespace engine {

struct SdlTextureDeleter {
  void operator()(SDL_Texture* texture) const;
};
using TexturePtr = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;

// A vertex in frame pixels (origin bottom-left) with a colour and texture coordinates.
struct DrawVertex {
  Vec2 position;
  Color color;
  Vec2 uv;
};

class Graphics {
 public:
  // `artRoot` is the folder holding the SVG art ("<assets>/art").
  Graphics(int width, int height, std::filesystem::path artRoot);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // A new size drops every texture made for the old frame.
  void Resize(int width, int height);

  // From now on draws through `device` (a window's renderer, which must outlive this
  // Graphics) into a frame texture of its own; nullptr goes back to the frame in memory.
  // Every texture made so far is dropped.
  void DrawThrough(SDL_Renderer* device);

  SDL_Renderer* sdl() const { return renderer_; }
  // The frame in memory; null while drawing through a device.
  SDL_Surface* frame() const { return frame_; }
  // The frame on the device; null for the frame in memory.
  SDL_Texture* frameTexture() const { return frameTexture_.get(); }
  ArtLibrary& art() { return art_; }

  // --- frame
  // Marks the start of a frame: caches drop what went unused for a while. Between BeginFrame
  // and EndFrame the frame in memory reuses what it shares with the last frame (`FrameCache`).
  void BeginFrame();
  void EndFrame();
  // Whether frames in memory reuse what they share with the last reused one (on unless
  // switched off, which draws every call; the pictures are the same either way).
  void SetFrameReuse(bool reuse);
  // How many drawing calls of the last frame came from the frame cache's snapshot.
  std::size_t callsRestored() const { return frameCache_.callsRestored(); }
  void Clear(Color color);
  // Restricts drawing to a rectangle in frame pixels (origin bottom-left); nullptr lifts it.
  void SetClip(const Rect* clip);
  // Draws into `target` (a render texture of this Graphics) or, with nullptr, the frame.
  void SetTarget(SDL_Texture* target, int targetHeight);

  // --- primitives
  void DrawTriangles(SDL_Texture* texture, const std::vector<DrawVertex>& vertices,
                     const std::vector<int>& indices);
  // Quad with corners in the order bottom-left, bottom-right, top-right, top-left.
  void DrawQuad(SDL_Texture* texture, const Vec2 corners[4], Color color, Vec2 uvMin = {0, 0},
                Vec2 uvMax = {1, 1});
  void FillRect(const Rect& rect, Color color);
  void FillCircle(Vec2 centre, float radius, Color color, int segments = 24);

  // --- textures (owned by this Graphics)
  // Art, text and the soft disc keep their pixels while they live, so calls drawing them can
  // match the last frame's; any other texture (streamed, render targets) counts as changed.
  // The SVG art `name` rasterised at `width` x `height` pixels.
  SDL_Texture* SpriteTexture(const std::string& name, int width, int height);
  // A soft white disc for particles and liquid drops.
  SDL_Texture* SoftDiscTexture();
  TexturePtr MakeTexture(SDL_Surface* surface);
  // A streaming ARGB texture kept under `key` (remade when the size changes).
  SDL_Texture* ScratchTexture(const std::string& key, int width, int height);
  // Reads a render-target texture's pixels (ARGB, rows top first); the drawing target stays.
  bool ReadPixels(SDL_Texture* texture, std::vector<std::uint32_t>& pixels, int* width,
                  int* height);

  // --- text
  // DejaVu font by family name ("DejaVuSans", "DejaVuSans-Bold", ...) at a pixel size; a
  // family that does not exist falls back to DejaVuSans. Null only when no font loads.
  TTF_Font* Font(const std::string& family, int pixelSize);
  // White text rendered once and kept while used; tint it with colour modulation.
  SDL_Texture* TextTexture(TTF_Font* font, const std::string& text, int* width, int* height);

  // --- reading back
  // Copies a rectangle of the frame (rows from the top) as ARGB into `pixels`; anything the
  // frame cache holds back is drawn first.
  bool ReadFrame(const SDL_Rect& rect, std::uint32_t* pixels, int pitch) const;
  // Pixel at (x, y) from the bottom-left corner of the frame.
  Color32 PixelAt(int x, int y) const;
  // Writes the frame as PNG; false (and a logged error) when it cannot.
  bool SavePng(const std::filesystem::path& path) const;

  SDL_FPoint ToSdl(Vec2 p) const { return {p.x, static_cast<float>(targetHeight_) - p.y}; }

 private:
  void CreateFrame();
  void DestroyFrame();
  void DropTextures();
  // Remembers a texture made here whose pixels never change while it lives.
  void Lasting(SDL_Texture* texture);
  std::uint64_t SerialOf(SDL_Texture* texture) const;
  // Draws `call` now, or hands it to the frame cache when it goes onto the frame in memory.
  void Issue(DrawCall call, const SDL_Vertex* vertices = nullptr, const int* indices = nullptr);

  struct Cached {
    TexturePtr texture;
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
  };

  int width_ = 0;
  int height_ = 0;
  int targetHeight_ = 0;
  SDL_Surface* frame_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Renderer* device_ = nullptr;
  TexturePtr frameTexture_;
  ArtLibrary art_;
  std::uint64_t frameNumber_ = 0;
  std::map<std::tuple<std::string, int, int>, Cached> sprites_;
  std::map<std::tuple<TTF_Font*, std::string>, Cached> texts_;
  std::map<std::tuple<std::string, int>, TTF_Font*> fonts_;
  TexturePtr softDisc_;
  std::map<std::string, Cached> scratch_;
  std::vector<SDL_Vertex> scratchVertices_;
  std::unordered_map<SDL_Texture*, std::uint64_t> lastingTextures_;
  std::uint64_t nextTextureSerial_ = kFirstLastingTexture;
  bool drawingToFrame_ = true;
  bool frameReuse_ = true;
  // Reading the frame back finishes what the cache holds back, which changes no picture.
  mutable FrameCache frameCache_;
};

}  // namespace engine
