#pragma once
// A pointer the level tests steer frame by frame: where it is and whether it is held for the
// next frame, or a flick: pressed at its first point, moved through the rest and released, all
// within the frame. It starts in the middle of the tests' 1000 x 1000 screen, not held.

#include <cstdint>
#include <vector>

#include "engine/core/input.h"

namespace level_test {

struct FingerSource : engine::InputSource {
  engine::Vec2 screen{500, 500};
  bool held = false;
  std::vector<engine::Vec2> flick;
  void Poll(std::uint64_t, engine::Input& input) override {
    if (flick.empty()) {
      input.SetPointer(screen);
      input.SetButtonHeld(held);
      return;
    }
    input.SetPointer(flick.front());
    input.SetButtonHeld(true);
    for (engine::Vec2 p : flick) input.SetPointer(p);
    input.SetButtonHeld(false);
    flick.clear();
  }
};

}  // namespace level_test
