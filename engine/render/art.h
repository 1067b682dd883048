#pragma once
// The game's vector art: SVG files under assets/art, rasterised with librsvg and cairo at the
// size they are drawn, so they stay crisp at any screen resolution.
//
// A sprite's native size is the SVG's width and height, in pixels of the 1080 x 1920 reference
// screen (100 of them make one world unit). Its pivot, 0..1 from the bottom-left, comes from an
// optional `data-pivot="x y"` attribute on the root element (centre when absent).
//
// A missing or broken file is logged once, naming the file, and drawn as a magenta checker so
// it is seen at once; it never stops the game.

#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

struct SdlSurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;

// World units per reference pixel of a sprite's native size.
constexpr float kPixelsPerUnit = 100.f;

struct SpriteInfo {
  std::string name;
  Vec2 nativeSize{100, 100};
  Vec2 pivot{0.5f, 0.5f};
  bool placeholder = false;
};

class ArtLibrary {
 public:
  explicit ArtLibrary(std::filesystem::path root);
  ~ArtLibrary();
  ArtLibrary(const ArtLibrary&) = delete;
  ArtLibrary& operator=(const ArtLibrary&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // `name` is a path under the art folder without ".svg" ("ui/button_green").
  const SpriteInfo& Info(std::string_view name);
  // ARGB8888 surface of `width` x `height` pixels (straight alpha); never null.
  SurfacePtr Rasterise(std::string_view name, int width, int height);

 private:
  struct Document;
  Document& Load(std::string_view name);

  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<Document>, std::less<>> documents_;
};

}  // namespace engine
