/*
 * Turns drawing requests into DrawCalls and sends them through Issue, which hands them to the
 * frame cache or draws them at once. The renderer, the frame and the cached textures live
 * together: a new size or device tears them down and builds a new frame. targetHeight_ and
 * drawingToFrame_, set by SetTarget, decide the vertical flip and whether the cache sees a call.
 * Cached sprites, texts and scratch textures are stamped with frameNumber_ when fetched, and
 * BeginFrame discards the stale ones.
 */
#include "engine/render/graphics.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log/log.h"

namespace engine {

namespace {

Uint8 ToByte(float channel) {
  return static_cast<Uint8>(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f));
}

SDL_Color ToSdlColor(Color c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// A texture last used in frame 10 survives frame 130, since 10 + 120 is not below 130, and is
// dropped in frame 131.
constexpr std::uint64_t kUnusedFramesKept = 120;

const char* const kFontFolders[] = {"/usr/share/fonts/truetype/dejavu"};

}  // namespace

void SdlTextureDeleter::operator()(SDL_Texture* texture) const {
  SDL_DestroyTexture(texture);
}

Graphics::Graphics(int width, int height, std::filesystem::path artRoot)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), art_(std::move(artRoot)) {
  if (TTF_Init() != 0) log::Error("graphics: SDL_ttf failed to start: {}", TTF_GetError());
  CreateFrame();
}

Graphics::~Graphics() {
  DestroyFrame();
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
  TTF_Quit();
}

// Leaves renderer_ null on failure, which makes DrawThrough try again even for the same device.
// The device's renderer is borrowed, while the software renderer and its surface are owned here.
void Graphics::CreateFrame() {
  targetHeight_ = height_;
  if (device_) {
    renderer_ = device_;
    frameTexture_.reset(SDL_CreateTexture(device_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, width_, height_));
    if (!frameTexture_) {
      log::Error("graphics: cannot make a {}x{} frame texture: {}", width_, height_,
                 SDL_GetError());
      renderer_ = nullptr;
      return;
    }
    SDL_SetRenderTarget(renderer_, frameTexture_.get());
  } else {
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = frame_ ? SDL_CreateSoftwareRenderer(frame_) : nullptr;
    if (!renderer_) {
      log::Error("graphics: cannot make a {}x{} frame: {}", width_, height_, SDL_GetError());
      return;
    }
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The order matters. The cache first lets go of its pointers to the frame. Textures go before the
// renderer, because SDL_DestroyRenderer frees any left over and their owners would then free them
// again. The surface goes last, as the software renderer draws into it. A device renderer is not
// destroyed here.
void Graphics::DestroyFrame() {
  frameCache_.Forget();
  DropTextures();
  frameTexture_.reset();
  if (renderer_ && renderer_ != device_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (frame_) SDL_FreeSurface(frame_);
  frame_ = nullptr;
}

void Graphics::DrawThrough(SDL_Renderer* device) {
  if (device == device_ && renderer_) return;
  DestroyFrame();
  device_ = device;
  CreateFrame();
}

// Serials are looked up by texture address, and a new texture may get a freed address, so
// lastingTextures_ is emptied together with the caches. Fonts stay, as they do not depend on the
// renderer.
void Graphics::DropTextures() {
  sprites_.clear();
  texts_.clear();
  scratch_.clear();
  softDisc_.reset();
  lastingTextures_.clear();
}

void Graphics::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  DestroyFrame();
  width_ = width;
  height_ = height;
  CreateFrame();
}

// Pruning happens only here, so a texture fetched during a frame is not pruned before the next
// BeginFrame. The cache opens only for the frame in memory, because its snapshot is copied from
// the surface's pixels.
void Graphics::BeginFrame() {
  ++frameNumber_;
  // A window presenting the frame texture left its renderer drawing to the window.
  if (frameTexture_) SetTarget(nullptr, 0);
  const auto prune = [this](auto& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
      if (it->second.lastUsed + kUnusedFramesKept < frameNumber_) {
        lastingTextures_.erase(it->second.texture.get());
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
  };
  prune(sprites_);
  prune(texts_);
  prune(scratch_);
  if (frame_ && frameReuse_) frameCache_.Begin(renderer_, frame_);
}

void Graphics::EndFrame() {
  frameCache_.End();
}

// Turning reuse off ends an open cached frame, so held-back calls are drawn and the rest of the
// frame goes straight to the renderer. Turning it on takes effect at the next BeginFrame.
void Graphics::SetFrameReuse(bool reuse) {
  frameReuse_ = reuse;
  // Frames drawn in full meanwhile leave the cache valid: the next reused one starts cleared.
  if (!reuse) frameCache_.End();
}

// An address can return when a freed texture's memory is reused, but a serial is not given out
// twice, so a new texture does not pass for an old one. For that reason DropTextures leaves the
// counter running.
void Graphics::Lasting(SDL_Texture* texture) {
  if (texture) lastingTextures_[texture] = nextTextureSerial_++;
}

std::uint64_t Graphics::SerialOf(SDL_Texture* texture) const {
  if (!texture) return kNoTexture;
  const auto found = lastingTextures_.find(texture);
  return found == lastingTextures_.end() ? kChangingTexture : found->second;
}

void Graphics::Issue(DrawCall call, const SDL_Vertex* vertices, const int* indices) {
  if (frameCache_.open() && drawingToFrame_) {
    call.textureSerial = SerialOf(call.texture);
    frameCache_.Submit(call, vertices, indices);
  } else {
    DrawList::Make(renderer_, call, vertices, indices);
  }
}

void Graphics::Clear(Color color) {
  DrawCall call;
  call.kind = DrawCall::Kind::Clear;
  call.color = ToSdlColor(color);
  Issue(call);
}

// Sets renderer state at once instead of issuing a call; FrameCache::Submit reads the clip back
// into the call it records. SDL wants the top edge: on a target 100 high, y 10 and height 20 give
// top 70.
void Graphics::SetClip(const Rect* clip) {
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const SDL_Rect rect{static_cast<int>(std::floor(clip->x)),
                      static_cast<int>(std::floor(targetHeight_ - clip->y - clip->height)),
                      static_cast<int>(std::ceil(clip->width)),
                      static_cast<int>(std::ceil(clip->height))};
  SDL_RenderSetClipRect(renderer_, &rect);
}

// For the frame in memory frameTexture_ is null, which SDL takes as the default target, the
// surface. The given targetHeight counts only for a real target; the frame uses height_.
void Graphics::SetTarget(SDL_Texture* target, int targetHeight) {
  SDL_SetRenderTarget(renderer_, target ? target : frameTexture_.get());
  targetHeight_ = target ? targetHeight : height_;
  drawingToFrame_ = !target;
}

void Graphics::DrawTriangles(SDL_Texture* texture, const std::vector<DrawVertex>& vertices,
                             const std::vector<int>& indices) {
  if (vertices.empty()) return;
  // The buffer is a member so that its storage is reused from call to call. Texture v runs upward
  // here and downward in SDL, so 0.25 becomes 0.75.
  scratchVertices_.resize(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    scratchVertices_[i] = {ToSdl(vertices[i].position),
                           ToSdlColor(vertices[i].color),
                           {vertices[i].uv.x, 1.f - vertices[i].uv.y}};
  }
  DrawCall call;
  call.kind = DrawCall::Kind::Geometry;
  call.texture = texture;
  call.vertexCount = scratchVertices_.size();
  call.indexCount = indices.size();
  Issue(call, scratchVertices_.data(), indices.empty() ? nullptr : indices.data());
}

void Graphics::DrawQuad(SDL_Texture* texture, const Vec2 corners[4], Color color, Vec2 uvMin,
                        Vec2 uvMax) {
  const bool axisAligned = corners[0].y == corners[1].y && corners[0].x == corners[3].x &&
                           corners[2].x == corners[1].x && corners[2].y == corners[3].y;
  if (texture && axisAligned) {
    // Straight copies keep texels exactly on pixels, which SVG art rasterised at its drawn
    // size relies on to look crisp.
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const float left = std::min(corners[0].x, corners[1].x);
    const float right = std::max(corners[0].x, corners[1].x);
    const float bottom = std::min(corners[0].y, corners[3].y);
    const float top = std::max(corners[0].y, corners[3].y);
    DrawCall call;
    call.kind = DrawCall::Kind::Copy;
    call.texture = texture;
    call.color = ToSdlColor(color);
    // On a target 100 high, corners from (10, 20) to (42, 52) give the rectangle 10, 48, 32, 32.
    // The source flips likewise: v from 0.5 to 1 on a texture 64 high starts at row 0 and takes 32
    // rows, its upper half.
    call.rect = {left, targetHeight_ - top, right - left, top - bottom};
    call.source = {static_cast<int>(std::lround(uvMin.x * tw)),
                   static_cast<int>(std::lround((1 - uvMax.y) * th)),
                   static_cast<int>(std::lround((uvMax.x - uvMin.x) * tw)),
                   static_cast<int>(std::lround((uvMax.y - uvMin.y) * th))};
    int flip = SDL_FLIP_NONE;
    if (corners[1].x < corners[0].x) flip |= SDL_FLIP_HORIZONTAL;
    if (corners[3].y < corners[0].y) flip |= SDL_FLIP_VERTICAL;
    call.flip = static_cast<SDL_RendererFlip>(flip);
    Issue(call);
    return;
  }
  const std::vector<DrawVertex> vertices{{corners[0], color, {uvMin.x, uvMin.y}},
                                         {corners[1], color, {uvMax.x, uvMin.y}},
                                         {corners[2], color, {uvMax.x, uvMax.y}},
                                         {corners[3], color, {uvMin.x, uvMax.y}}};
  static const std::vector<int> kIndices{0, 1, 2, 0, 2, 3};
  DrawTriangles(texture, vertices, kIndices);
}

void Graphics::FillRect(const Rect& rect, Color color) {
  DrawCall call;
  call.kind = DrawCall::Kind::FillRect;
  call.color = ToSdlColor(color);
  call.rect = {rect.x, targetHeight_ - rect.y - rect.height, rect.width, rect.height};
  Issue(call);
}

// Builds a fan around vertex 0, the centre, with at least 6 segments. The modulo closes the ring:
// with 24 segments the last triangle is 0, 24, 1.
void Graphics::FillCircle(Vec2 centre, float radius, Color color, int segments) {
  segments = std::max(segments, 6);
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  vertices.reserve(segments + 1);
  vertices.push_back({centre, color, {}});
  for (int i = 0; i < segments; ++i) {
    const float angle = 2 * 3.14159265f * i / segments;
    vertices.push_back({centre + Vec2{std::cos(angle), std::sin(angle)} * radius, color, {}});
    indices.insert(indices.end(), {0, 1 + i, 1 + (i + 1) % segments});
  }
  DrawTriangles(nullptr, vertices, indices);
}

TexturePtr Graphics::MakeTexture(SDL_Surface* surface) {
  TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface));
  if (texture) SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  return texture;
}

SDL_Texture* Graphics::ScratchTexture(const std::string& key, int width, int height) {
  Cached& slot = scratch_[key];
  // A size change destroys the old texture, so pointers fetched earlier for this key die with it.
  // A failed creation leaves the slot null and is tried again at the next call.
  if (!slot.texture || slot.width != width || slot.height != height) {
    slot.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, width, height));
    if (slot.texture) {
      SDL_SetTextureBlendMode(slot.texture.get(), SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(slot.texture.get(), SDL_ScaleModeLinear);
    }
    slot.width = width;
    slot.height = height;
  }
  slot.lastUsed = frameNumber_;
  return slot.texture.get();
}

// Switches the render target only for the read and then restores it, so targetHeight_ and
// drawingToFrame_ need no change. The outputs stay untouched when the texture is null or cannot be
// queried. Rows are packed at w * 4 bytes.
bool Graphics::ReadPixels(SDL_Texture* texture, std::vector<std::uint32_t>& pixels, int* width,
                          int* height) {
  int w = 0, h = 0;
  if (!texture || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return false;
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, texture);
  pixels.resize(static_cast<std::size_t>(w) * h);
  const bool ok =
      SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
  SDL_SetRenderTarget(renderer_, previous);
  *width = w;
  *height = h;
  return ok;
}

SDL_Texture* Graphics::SpriteTexture(const std::string& name, int width, int height) {
  width = std::clamp(width, 1, 4096);
  height = std::clamp(height, 1, 4096);
  auto key = std::make_tuple(name, width, height);
  auto found = sprites_.find(key);
  if (found == sprites_.end()) {
    SurfacePtr surface = art_.Rasterise(name, width, height);
    Cached cached{MakeTexture(surface.get()), width, height, 0};
    Lasting(cached.texture.get());
    found = sprites_.emplace(std::move(key), std::move(cached)).first;
  }
  found->second.lastUsed = frameNumber_;
  return found->second.texture.get();
}

SDL_Texture* Graphics::SoftDiscTexture() {
  if (!softDisc_) {
    constexpr int kSize = 64;
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888));
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const float dx = (x + 0.5f) / kSize * 2 - 1;
        const float dy = (y + 0.5f) / kSize * 2 - 1;
        // This is 1 at the centre, 0 at the rim and clamped to 0 in the corners. Halfway out it is
        // 0.75, whose square root gives alpha 221 instead of 191.
        const float falloff = std::clamp(1.f - (dx * dx + dy * dy), 0.f, 1.f);
        // Solid middle, soft rim: drops merge into one body when thresholded.
        const auto alpha = static_cast<std::uint32_t>(std::lround(std::sqrt(falloff) * 255));
        pixels[y * (surface->pitch / 4) + x] = (alpha << 24) | 0x00FFFFFFu;
      }
    }
    softDisc_ = MakeTexture(surface.get());
    Lasting(softDisc_.get());
  }
  return softDisc_.get();
}

// Results are stored under family and clamped size, null ones included, so a missing font is
// searched for and logged once per key. The fallback goes one level deep, because DejaVuSans
// itself does not fall back.
TTF_Font* Graphics::Font(const std::string& family, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  auto key = std::make_tuple(family, pixelSize);
  if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
  TTF_Font* font = nullptr;
  for (const char* folder : kFontFolders) {
    const auto path = std::filesystem::path(folder) / (family + ".ttf");
    if (std::filesystem::exists(path)) font = TTF_OpenFont(path.c_str(), pixelSize);
    if (font) break;
  }
  if (!font && family != "DejaVuSans") {
    log::Warn("graphics: no font named {}, using DejaVuSans", family);
    font = Font("DejaVuSans", pixelSize);
    fonts_[key] = font;
    return font;
  }
  if (!font) log::Error("graphics: cannot open font {}: {}", family, TTF_GetError());
  fonts_[key] = font;
  return font;
}

// The font pointer can be part of the key because fonts stay open until the destructor. Without a
// font, with empty text or after a failed render it returns null and leaves width and height
// untouched.
SDL_Texture* Graphics::TextTexture(TTF_Font* font, const std::string& text, int* width,
                                   int* height) {
  if (!font || text.empty()) return nullptr;
  auto key = std::make_tuple(font, text);
  auto found = texts_.find(key);
  if (found == texts_.end()) {
    SurfacePtr surface(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!surface) return nullptr;
    Cached cached{MakeTexture(surface.get()), surface->w, surface->h, 0};
    Lasting(cached.texture.get());
    found = texts_.emplace(std::move(key), std::move(cached)).first;
  }
  found->second.lastUsed = frameNumber_;
  if (width) *width = found->second.width;
  if (height) *height = found->second.height;
  return found->second.texture.get();
}

// The rectangle must lie inside the frame, since the copy from memory does not clip it; pitch is
// in bytes.
bool Graphics::ReadFrame(const SDL_Rect& rect, std::uint32_t* pixels, int pitch) const {
  if (!renderer_) return false;
  if (frameCache_.holding()) {
    // The held-back calls belong on the frame, whatever is being drawn into now.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    if (target) SDL_SetRenderTarget(renderer_, nullptr);
    frameCache_.DrawHeldBack();
    if (target) SDL_SetRenderTarget(renderer_, target);
  }
  // SDL batches its drawing, so the queue must run before the surface's pixels are read directly.
  SDL_RenderFlush(renderer_);
  if (frame_) {
    for (int row = 0; row < rect.h; ++row) {
      const auto* from = static_cast<const std::uint8_t*>(frame_->pixels) +
                         (rect.y + row) * frame_->pitch + rect.x * 4;
      std::memcpy(reinterpret_cast<std::uint8_t*>(pixels) + row * pitch, from, rect.w * 4);
    }
    return true;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  SDL_SetRenderTarget(renderer_, frameTexture_.get());
  const bool ok =
      SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ARGB8888, pixels, pitch) == 0;
  SDL_SetRenderTarget(renderer_, previous);
  return ok;
}

// Outside the frame, or when the read fails, the result is all zeros. In a frame 100 high, y 0 is
// row 99 from the top. ARGB 0xFF102030 comes out as 16, 32, 48, 255.
Color32 Graphics::PixelAt(int x, int y) const {
  std::uint32_t p = 0;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  if (!ReadFrame({x, height_ - 1 - y, 1, 1}, &p, 4)) return {0, 0, 0, 0};
  return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
          static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)};
}

bool Graphics::SavePng(const std::filesystem::path& path) const {
  SurfacePtr copy(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!copy ||
      !ReadFrame({0, 0, width_, height_}, static_cast<std::uint32_t*>(copy->pixels), copy->pitch)) {
    log::Error("graphics: cannot read the frame for screenshot {}", path.string());
    return false;
  }
  // The frame is opaque on screen; the blending's rounding leaves a few alpha values just below
  // full, which a picture viewer would show as faintly see-through.
  for (int y = 0; y < height_; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(copy->pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * copy->pitch);
    for (int x = 0; x < width_; ++x) row[x] |= 0xff000000u;
  }
  if (path.has_parent_path()) {
    // The error can be ignored because a folder that could not be made also makes IMG_SavePNG
    // fail, which is logged.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
  }
  if (IMG_SavePNG(copy.get(), path.c_str()) != 0) {
    log::Error("graphics: cannot write screenshot {}: {}", path.string(), IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
