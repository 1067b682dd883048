/*
 * Loads SVG files by name and turns them into SDL surfaces of a requested size. Load parses a file
 * on first use and caches the result, failures included; Info and Rasterise both go through it.
 * Parsed documents are kept, but the pixels are not: each Rasterise call draws again and hands its
 * caller a new surface. A document without a handle is the sign of failed art and leads to the
 * checker picture.
 */
#include "engine/render/art.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/log/log.h"

namespace engine {

// Owns one reference to the librsvg handle. A null handle means the art could not be loaded or
// drawn, while info stays usable with its defaults.
struct ArtLibrary::Document {
  SpriteInfo info;
  RsvgHandle* handle = nullptr;
  ~Document() {
    if (handle) g_object_unref(handle);
  }
};

namespace {

// Searches the file as plain text instead of parsing it, so the first match counts. A value of
// "0.5, 0" gives {0.5, 0}; an unreadable file gives empty text and so the centre.
Vec2 ReadPivot(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  static const std::regex kPivot(R"re(data-pivot\s*=\s*"\s*([-0-9.]+)[\s,]+([-0-9.]+)\s*")re");
  std::smatch match;
  const std::string content = text.str();
  if (std::regex_search(content, match, kPivot)) {
    return {std::stof(match[1].str()), std::stof(match[2].str())};
  }
  return {0.5f, 0.5f};
}

SurfacePtr NewSurface(int width, int height) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                   SDL_PIXELFORMAT_ARGB8888));
}

// Magenta and white squares: a missing picture must be obvious on screen.
SurfacePtr Placeholder(int width, int height) {
  SurfacePtr surface = NewSurface(width, height);
  // Squares are a quarter of the shorter side, but at least 4 pixels: a 100 x 60 surface gets
  // 15-pixel squares.
  const int cell = std::max(4, std::min(surface->w, surface->h) / 4);
  auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
  // Pitch is in bytes and may include padding, so rows are stepped by it and not by the width.
  const int stride = surface->pitch / 4;
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      const bool odd = ((x / cell) + (y / cell)) % 2 != 0;
      pixels[y * stride + x] = odd ? 0xFFFF00FFu : 0xFFFFFFFFu;
    }
  }
  return surface;
}

}  // namespace

ArtLibrary::ArtLibrary(std::filesystem::path root) : root_(std::move(root)) {}
// Defined here because the map's unique_ptr needs the complete Document type to delete it.
ArtLibrary::~ArtLibrary() = default;

ArtLibrary::Document& ArtLibrary::Load(std::string_view name) {
  auto found = documents_.find(name);
  if (found != documents_.end()) return *found->second;

  auto document = std::make_unique<Document>();
  document->info.name = std::string(name);
  const std::filesystem::path path = root_ / (std::string(name) + ".svg");
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
  if (!handle) {
    log::Error("art: cannot load {}: {}", path.string(), error ? error->message : "unknown error");
    if (error) g_error_free(error);
    // The entry is still stored below, so later requests find it without reading the disk or
    // logging again.
    document->info.placeholder = true;
  } else {
    document->handle = handle;
    gdouble width = 0, height = 0;
    // An SVG may give no size that converts to pixels; the logical bounds of the whole drawing
    // then stand in.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width <= 0 ||
        height <= 0) {
      RsvgRectangle ink{}, logical{};
      if (rsvg_handle_get_geometry_for_element(handle, nullptr, &ink, &logical, nullptr)) {
        width = logical.width;
        height = logical.height;
      }
    }
    if (width <= 0 || height <= 0) {
      log::Error("art: {} has no width and height", path.string());
      // Keeps the native size above zero, which Rasterise divides by.
      width = height = 100;
    }
    document->info.nativeSize = {static_cast<float>(width), static_cast<float>(height)};
    document->info.pivot = ReadPivot(path);
  }
  // The Document lives on the heap, so this reference stays valid after the pointer moves into the
  // map and as more art is added.
  auto& stored = *document;
  documents_.emplace(std::string(name), std::move(document));
  return stored;
}

const SpriteInfo& ArtLibrary::Info(std::string_view name) {
  return Load(name).info;
}

SurfacePtr ArtLibrary::Rasterise(std::string_view name, int width, int height) {
  width = std::clamp(width, 1, 4096);
  height = std::clamp(height, 1, 4096);
  Document& document = Load(name);
  if (!document.handle) return Placeholder(width, height);

  cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(canvas);
  GError* error = nullptr;
  // The art is drawn stretched to the requested box, as a sprite is.
  const double sx = width / document.info.nativeSize.x;
  const double sy = height / document.info.nativeSize.y;
  cairo_scale(cr, sx, sy);
  // librsvg keeps the aspect ratio when fitting art to a viewport, so it gets the native size and
  // the cairo scale does the stretching. Art of 100 x 50 drawn at 200 x 200 is scaled by 2 and 4.
  const RsvgRectangle native{0, 0, document.info.nativeSize.x, document.info.nativeSize.y};
  const bool ok = rsvg_handle_render_document(document.handle, cr, &native, &error);
  cairo_destroy(cr);
  cairo_surface_flush(canvas);
  if (!ok) {
    log::Error("art: cannot draw {}: {}", (root_ / (std::string(name) + ".svg")).string(),
               error ? error->message : "unknown error");
    if (error) g_error_free(error);
    cairo_surface_destroy(canvas);
    g_object_unref(document.handle);
    // Dropping the handle makes later calls return the checker at once, so the failure is logged a
    // single time. The cached info changes with it.
    document.handle = nullptr;
    document.info.placeholder = true;
    return Placeholder(width, height);
  }

  // Cairo keeps premultiplied alpha; SDL blends straight alpha.
  SurfacePtr surface = NewSurface(width, height);
  const unsigned char* source = cairo_image_surface_get_data(canvas);
  const int sourceStride = cairo_image_surface_get_stride(canvas);
  // Both formats hold a pixel as a 32-bit ARGB value, so channels line up; each side steps rows by
  // its own stride.
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const std::uint32_t*>(source + y * sourceStride);
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(surface->pixels) +
                                                 y * surface->pitch);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = in[x];
      const std::uint32_t a = p >> 24;
      // Fully transparent pixels carry no colour to recover, and the division below would be by
      // zero.
      if (a == 0) {
        out[x] = 0;
        continue;
      }
      const auto unmul = [a](std::uint32_t c) {
        // Adding half of alpha rounds to nearest: c = 64 at a = 128 gives (16320 + 64) / 128 =
        // 128. The cap stops a channel from spilling into its neighbour.
        return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
      };
      out[x] = (a << 24) | (unmul((p >> 16) & 0xFF) << 16) | (unmul((p >> 8) & 0xFF) << 8) |
               unmul(p & 0xFF);
    }
  }
  cairo_surface_destroy(canvas);
  return surface;
}

}  // namespace engine
