#pragma once
// The screen the game draws to: its size in pixels and the safe area (the part not covered by
// notches or rounded corners). The window sets it; headless runs set it themselves.

#include "engine/core/math.h"

namespace engine {

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Screen {
  int width = 1080;
  int height = 1920;
  // In pixels, origin bottom-left; the whole screen unless a device says otherwise.
  Rect safeArea{0, 0, 1080, 1920};

  void SetSize(int w, int h) {
    width = w;
    height = h;
    safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  }
  float aspect() const { return height > 0 ? static_cast<float>(width) / height : 1.f; }
};

}  // namespace engine
