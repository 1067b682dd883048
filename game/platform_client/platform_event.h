#pragma once
// A multicast event: any number of handlers, each removable by the id it was added with.
// Raising with no handler does nothing; handlers added or removed while it is raised take
// effect from the next raise.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace game {

template <class... Args>
class PlatformEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using HandlerId = std::uint64_t;

  HandlerId Add(Handler handler) {
    handlers_.emplace_back(++lastId_, std::move(handler));
    return lastId_;
  }
  void Remove(HandlerId id) {
    std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
  }
  void Clear() { handlers_.clear(); }
  std::size_t size() const { return handlers_.size(); }

  void Raise(Args... args) const {
    const auto handlers = handlers_;
    for (const auto& [id, handler] : handlers) handler(args...);
  }

 private:
  std::vector<std::pair<HandlerId, Handler>> handlers_;
  HandlerId lastId_ = 0;
};

}  // namespace game
