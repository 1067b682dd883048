/*
 * Keeps a stack with one level per open object or array and joins those levels into a JSON pointer
 * on request. While the 2 of {"a": [1, 2]} is read, the stack gives "/a/1".
 */
#include "engine/core/json_position.h"

namespace engine {

void JsonPosition::Track(Json::parse_event_t event, const Json& parsed) {
  switch (event) {
    case Json::parse_event_t::object_start:
      levels_.push_back({false, 0, {}});
      break;
    case Json::parse_event_t::array_start:
      levels_.push_back({true, 0, {}});
      break;
    case Json::parse_event_t::key:
      if (!levels_.empty() && parsed.is_string()) {
        levels_.back().key = parsed.get_ref<const std::string&>();
      }
      break;
    case Json::parse_event_t::object_end:
    case Json::parse_event_t::array_end:
      // Pop first: the closed container is itself a value of its parent, so Finished must advance
      // the parent's index.
      if (!levels_.empty()) levels_.pop_back();
      Finished();
      break;
    case Json::parse_event_t::value:
      Finished();
      break;
  }
}

void JsonPosition::Finished() {
  if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
}

std::string JsonPosition::Pointer() const {
  if (levels_.empty()) return "/";
  FieldContext at;
  for (const Level& level : levels_) {
    at = level.array ? at.At(level.index) : at.At(level.key);
  }
  return at.pointer;
}

}  // namespace engine
