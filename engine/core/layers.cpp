#include "engine/core/layers.h"

#include <cassert>

namespace engine {

std::array<std::string, Layers::kCount>& Layers::Table() {
  static std::array<std::string, kCount> table = [] {
    std::array<std::string, kCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    names[8] = "OnDraw";
    names[9] = "Drawing";
    names[10] = "DangerZone";
    names[11] = "DrawOnGround";
    return names;
  }();
  return table;
}

int Layers::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  const auto& table = Table();
  for (int layer = 0; layer < kCount; ++layer) {
    if (table[layer] == name) return layer;
  }
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string none;
  return layer >= 0 && layer < kCount ? Table()[layer] : none;
}

void Layers::Define(int layer, std::string name) {
  assert(layer >= 0 && layer < kCount);
  Table()[layer] = std::move(name);
}

std::uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (auto name : names) {
    const int layer = NameToLayer(name);
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

}  // namespace engine
