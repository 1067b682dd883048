#pragma once
// The 32 named layers, shared by the whole process like a project setting. Physics keeps its
// own matrix of which layer pairs collide; this table only maps names to numbers. The engine
// names only its own two layers, "Default" (0) and "UI" (5); a game names the rest from a data
// file before its objects load:
//
//   {"layers": {"OnDraw": 8, "Drawing": 9}}

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/type_info.h"

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kUI = 5;

  // The layer's number, or -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  static const std::string& LayerToName(int layer);
  // Names a layer (an empty name frees it). Call at start-up, before objects load.
  static void Define(int layer, std::string name);
  // Every layer but the engine's own takes its name from `data` (the format above) or none.
  // A fault (not that shape, a number outside 0..31, the engine's own layers, a number or name
  // given twice) throws LoadError naming `file` and the JSON pointer, and changes nothing.
  static void Load(const Json& data, const std::string& file);
  // Mask with the bits of the named layers; unknown names add nothing.
  static std::uint32_t Mask(std::initializer_list<std::string_view> names);

 private:
  static std::array<std::string, kCount>& Table();
};

}  // namespace engine
