#include "engine/core/input.h"

#include <stdexcept>

namespace engine {

void Input::SetPointer(Vec2 screenPosition) {
  pointer_ = screenPosition;
  if (held_ && (path_.empty() || !(path_.back() == screenPosition))) path_.push_back(pointer_);
}

void Input::SetButtonHeld(bool held) {
  if (held == held_) return;
  held_ = held;
  if (held) {
    pressed_ = true;
    // The path starts where this press began, not where an earlier one of the frame went.
    path_.assign(1, pointer_);
  } else {
    released_ = true;
  }
}

void Input::BeginFrame(std::uint64_t frame) {
  pressed_ = false;
  released_ = false;
  path_.clear();
  // A pointer still held enters the frame where it was.
  if (held_) path_.push_back(pointer_);
  keysDown_.clear();
  if (source_) source_->Poll(frame, *this);
}

Vec2 Input::LocateWidget(std::string_view path) const {
  if (!locator_) throw std::runtime_error("no UI to find \"" + std::string(path) + "\" in");
  return locator_(path);
}

}  // namespace engine
