#pragma once
// Follows a JSON parse event by event, so a fault the parser finds (a number too large, nesting
// too deep) can be reported with the JSON pointer of the value being read. Constant work per
// event, whatever the nesting.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/type_info.h"

namespace engine {

class JsonPosition {
 public:
  void Track(Json::parse_event_t event, const Json& parsed);
  // Pointer of the value the parser is on now ("/" at the top).
  std::string Pointer() const;

 private:
  struct Level {
    bool array = false;
    std::size_t index = 0;  // arrays: the element being read
    std::string key;        // objects: the key last read
  };
  void Finished();  // one value of the enclosing array is complete

  std::vector<Level> levels_;
};

}  // namespace engine
