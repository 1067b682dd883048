#include "engine/core/input.h"

namespace engine {

void Input::BeginFrame(std::uint64_t frame) {
  wasHeld_ = held_;
  keysDown_.clear();
  if (source_) source_->Poll(frame, *this);
}

}  // namespace engine
