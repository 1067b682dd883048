#include "engine/core/input.h"

#include <stdexcept>

namespace engine {

void Input::BeginFrame(std::uint64_t frame) {
  wasHeld_ = held_;
  tapped_ = false;
  keysDown_.clear();
  if (source_) source_->Poll(frame, *this);
}

Vec2 Input::LocateWidget(std::string_view path) const {
  if (!locator_) throw std::runtime_error("no UI to find \"" + std::string(path) + "\" in");
  return locator_(path);
}

}  // namespace engine
