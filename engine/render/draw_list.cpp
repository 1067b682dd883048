/*
 * Records SDL draw calls so they can be compared with another list's and played again. Add appends
 * a call and copies its geometry into pools shared by the whole list; Same and Play find that
 * geometry again through the offsets stored in the call. Textures are held by plain pointer, so
 * they must outlive any playback.
 */
#include "engine/render/draw_list.h"

#include <cstring>

namespace engine {

namespace {

// Bit for bit: the same bits in give the same pixels out, and -0 / NaN need no thought.
template <typename T>
bool SameBits(const T* a, const T* b, std::size_t count = 1) {
  // The count test comes first because an empty pool may hand over a null pointer, which memcmp
  // must not be given.
  return count == 0 || std::memcmp(a, b, sizeof(T) * count) == 0;
}

}  // namespace

void DrawList::Clear() {
  calls_.clear();
  vertices_.clear();
  indices_.clear();
}

void DrawList::Add(DrawCall call, const SDL_Vertex* vertices, const int* indices) {
  if (call.kind == DrawCall::Kind::Geometry) {
    // Offsets survive the pools growing, where pointers would not. After a call with 4 vertices
    // and 6 indices, the next starts at 4 and 6, while its own indices still count from 0. A call
    // without an index list needs indexCount 0, since Play goes by the count.
    call.firstVertex = vertices_.size();
    vertices_.insert(vertices_.end(), vertices, vertices + call.vertexCount);
    call.firstIndex = indices_.size();
    if (indices) indices_.insert(indices_.end(), indices, indices + call.indexCount);
  }
  calls_.push_back(call);
}

bool DrawList::Same(std::size_t index, const DrawList& other, std::size_t otherIndex) const {
  const DrawCall& a = calls_[index];
  const DrawCall& b = other.calls_[otherIndex];
  // Testing one side for a changing texture is enough, as the serials must also match. Equal
  // counts keep the comparisons below inside both pools; the offsets themselves may differ.
  if (a.kind != b.kind || a.textureSerial == kChangingTexture ||
      a.textureSerial != b.textureSerial || a.clipped != b.clipped || a.flip != b.flip ||
      a.vertexCount != b.vertexCount || a.indexCount != b.indexCount) {
    return false;
  }
  return SameBits(&a.clip, &b.clip) && SameBits(&a.color, &b.color) && SameBits(&a.rect, &b.rect) &&
         SameBits(&a.source, &b.source) &&
         SameBits(vertices_.data() + a.firstVertex, other.vertices_.data() + b.firstVertex,
                  a.vertexCount) &&
         SameBits(indices_.data() + a.firstIndex, other.indices_.data() + b.firstIndex,
                  a.indexCount);
}

void DrawList::Play(SDL_Renderer* renderer, std::size_t index) const {
  const DrawCall& call = calls_[index];
  // A null rectangle turns clipping off, so a clip left by an earlier call does not carry over.
  SDL_RenderSetClipRect(renderer, call.clipped ? &call.clip : nullptr);
  Make(renderer, call, vertices_.data() + call.firstVertex,
       call.indexCount ? indices_.data() + call.firstIndex : nullptr);
}

void DrawList::Make(SDL_Renderer* renderer, const DrawCall& call, const SDL_Vertex* vertices,
                    const int* indices) {
  const SDL_Color& c = call.color;
  switch (call.kind) {
    case DrawCall::Kind::Clear:
      SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
      SDL_RenderClear(renderer);
      break;
    case DrawCall::Kind::FillRect:
      SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer, &call.rect);
      break;
    case DrawCall::Kind::Geometry:
      SDL_RenderGeometry(renderer, call.texture, vertices, static_cast<int>(call.vertexCount),
                         indices, static_cast<int>(call.indexCount));
      break;
    case DrawCall::Kind::Copy:
      SDL_SetTextureColorMod(call.texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(call.texture, c.a);
      SDL_RenderCopyExF(renderer, call.texture, &call.source, &call.rect, 0, nullptr, call.flip);
      // Modulation is state of the texture, so it goes back to neutral to keep this tint out of
      // later copies made elsewhere.
      SDL_SetTextureColorMod(call.texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(call.texture, 255);
      break;
  }
}

}  // namespace engine
