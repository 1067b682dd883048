#pragma once
// What a view raised, held until its backend's Pump delivers it, so callbacks never run inside
// a call into the view and a callback may destroy the view that raised it.

#include <algorithm>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace engine::device {

class WebViewEvents {
 public:
  void Push(std::function<void()> event) { queue_.push_back(std::move(event)); }
  // The oldest event, removed; empty when none is left.
  std::function<void()> Pop() {
    if (queue_.empty()) return {};
    std::function<void()> event = std::move(queue_.front());
    queue_.pop_front();
    return event;
  }
  void Clear() { queue_.clear(); }

 private:
  std::deque<std::function<void()>> queue_;
};

// Runs every queued event of the views in `live` (each View has `WebViewEvents& events()`).
// A view a callback destroyed (gone from `live`) gets nothing more; one made meanwhile waits for
// the next Pump.
template <typename View>
void DeliverWebViewEvents(const std::vector<View*>& live) {
  const std::vector<View*> views = live;
  for (View* view : views) {
    while (std::find(live.begin(), live.end(), view) != live.end()) {
      std::function<void()> event = view->events().Pop();
      if (!event) break;
      event();
    }
  }
}

}  // namespace engine::device
