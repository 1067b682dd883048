#pragma once
// Pumps a web view backend as the frame loop would until a condition holds. The wall-clock
// limit only keeps a broken run from hanging; no test depends on how fast a page loads.

#include <chrono>
#include <functional>
#include <thread>

#include "engine/device/web_view.h"

namespace engine::device::testing {

inline bool PumpUntil(WebViewBackend& backend, const std::function<bool()>& done,
                      std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    backend.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace engine::device::testing
