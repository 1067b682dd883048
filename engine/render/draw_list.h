#pragma once
// One frame's drawing on a target, kept as the exact calls SDL receives (with the clip each
// call ran under), so that two frames can be compared call by call and a call played again.
// Equal calls on an equal target give equal pixels, which is what lets the frame cache skip
// the calls a frame shares with the one before.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Which texture a call samples, as far as comparing frames goes: untextured calls are all
// alike, a texture whose pixels never change while it lives has its own serial number, and a
// texture whose pixels may change (render textures, streamed ones) never compares equal.
enum : std::uint64_t { kChangingTexture = 0, kNoTexture = 1, kFirstLastingTexture = 2 };

struct DrawCall {
  enum class Kind : std::uint8_t { Clear, FillRect, Geometry, Copy };
  Kind kind = Kind::Clear;
  bool clipped = false;
  SDL_Rect clip{};
  // Clear and FillRect: the draw colour; Copy: the texture's colour and alpha modulation.
  SDL_Color color{};
  SDL_Texture* texture = nullptr;
  std::uint64_t textureSerial = kNoTexture;
  // FillRect: the rectangle; Copy: the destination.
  SDL_FRect rect{};
  SDL_Rect source{};
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  // Geometry: where its vertices and indices sit in the list's pools.
  std::size_t firstVertex = 0;
  std::size_t vertexCount = 0;
  std::size_t firstIndex = 0;
  std::size_t indexCount = 0;
};

class DrawList {
 public:
  void Clear();
  std::size_t size() const { return calls_.size(); }
  const DrawCall& operator[](std::size_t index) const { return calls_[index]; }

  // Appends a call; a Geometry call's vertices and indices are copied into the pools.
  void Add(DrawCall call, const SDL_Vertex* vertices = nullptr, const int* indices = nullptr);
  // Whether this list's call `index` draws exactly what `other`'s call `otherIndex` does.
  bool Same(std::size_t index, const DrawList& other, std::size_t otherIndex) const;
  // Makes call `index` on `renderer`, under the clip it was recorded with.
  void Play(SDL_Renderer* renderer, std::size_t index) const;

  // Makes `call` on `renderer` under whatever clip is set (Geometry reads `vertices` and
  // `indices`, which may be null for no index list).
  static void Make(SDL_Renderer* renderer, const DrawCall& call, const SDL_Vertex* vertices,
                   const int* indices);

 private:
  std::vector<DrawCall> calls_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine
