#pragma once
// The whole frame of a Graphics as ARGB pixels, rows from the top.

#include <cstdint>
#include <vector>

#include "engine/render/graphics.h"

namespace test_support {

inline std::vector<std::uint32_t> FramePixels(const engine::Graphics& graphics) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(graphics.width()) * graphics.height());
  graphics.ReadFrame({0, 0, graphics.width(), graphics.height()}, pixels.data(),
                     graphics.width() * 4);
  return pixels;
}

}  // namespace test_support
