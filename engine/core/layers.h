#pragma once
// The 32 named layers, shared by the whole process like a project setting. Physics keeps its
// own matrix of which layer pairs collide; this table only maps names to numbers.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Layers {
 public:
  static constexpr int kCount = 32;

  // The layer's number, or -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  static const std::string& LayerToName(int layer);
  // Names a layer (an empty name frees it). Call at start-up, before objects load.
  static void Define(int layer, std::string name);
  // Mask with the bits of the named layers; unknown names add nothing.
  static std::uint32_t Mask(std::initializer_list<std::string_view> names);

 private:
  static std::array<std::string, kCount>& Table();
};

}  // namespace engine
