/*
 * Maps layer numbers to names through one process-wide array, in which an empty string marks a
 * free number. Lookups go straight to that array, Define overwrites one entry of it, and Load
 * builds a whole replacement that is installed only after every entry has passed its checks.
 */
#include "engine/core/layers.h"

#include <cassert>

namespace engine {
namespace {

std::array<std::string, Layers::kCount> EngineLayers() {
  std::array<std::string, Layers::kCount> names;
  names[Layers::kDefault] = "Default";
  names[Layers::kUI] = "UI";
  return names;
}

}  // namespace

std::array<std::string, Layers::kCount>& Layers::Table() {
  static std::array<std::string, kCount> table = EngineLayers();
  return table;
}

int Layers::NameToLayer(std::string_view name) {
  // Free entries are empty strings, so an empty name would otherwise match the first free number.
  if (name.empty()) return -1;
  const auto& table = Table();
  for (int layer = 0; layer < kCount; ++layer) {
    if (table[layer] == name) return layer;
  }
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  // Static, so the reference returned for a number out of range stays valid.
  static const std::string none;
  return layer >= 0 && layer < kCount ? Table()[layer] : none;
}

void Layers::Define(int layer, std::string name) {
  assert(layer >= 0 && layer < kCount);
  Table()[layer] = std::move(name);
}

void Layers::Load(const Json& data, const std::string& file) {
  const auto fail = [&](const std::string& pointer, const std::string& what) {
    throw LoadError(file + ": " + pointer + ": " + what);
  };
  if (!data.is_object() || !data.contains("layers") || !data["layers"].is_object()) {
    fail("", "expected {\"layers\": {\"<name>\": <number>, ...}}");
  }
  // Starting from the engine's names drops whatever an earlier Load or Define set, and filling a
  // local copy leaves the live table untouched when fail throws.
  std::array<std::string, kCount> names = EngineLayers();
  for (const auto& [name, number] : data["layers"].items()) {
    const std::string pointer = "/layers/" + name;
    if (name.empty()) fail(pointer, "a layer needs a name");
    if (!number.is_number_integer() || number.get<int>() < 0 || number.get<int>() >= kCount) {
      fail(pointer, "expected a layer number from 0 to " + std::to_string(kCount - 1));
    }
    const int layer = number.get<int>();
    if (layer == kDefault || layer == kUI) {
      fail(pointer,
           "layer " + std::to_string(layer) + " is the engine's own \"" + names[layer] + "\"");
    }
    if (!names[layer].empty()) {
      fail(pointer, "layer " + std::to_string(layer) + " is already \"" + names[layer] + "\"");
    }
    for (const std::string& taken : names) {
      if (taken == name) fail(pointer, "the engine's own layer is named \"" + name + "\"");
    }
    names[layer] = name;
  }
  Table() = names;
}

std::uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (auto name : names) {
    const int layer = NameToLayer(name);
    // "Default" and "UI" together give 1 | 32 = 33.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

}  // namespace engine
