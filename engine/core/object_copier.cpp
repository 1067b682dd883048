/*
 * Copies a tree in two passes. CopyShape first makes each object and component and notes which
 * original became which copy; CopyObjectTree then copies the component fields. The fields have to
 * wait, because a reference may point to a part later in the tree whose copy does not exist during
 * the first pass.
 */
#include "engine/core/object_copier.h"

#include <cassert>
#include <utility>
#include <vector>

#include "engine/core/type_info.h"

namespace engine {
namespace {

using ComponentPairs = std::vector<std::pair<Component*, const Component*>>;

std::unique_ptr<GameObject> CopyShape(const GameObject& original, RemapTable& remap,
                                      ComponentPairs& pairs) {
  auto copy = std::make_unique<GameObject>(original.name());
  copy->SetTag(original.tag());
  copy->SetLayer(original.layer());
  copy->SetActive(original.activeSelf());
  copy->SetLocalPosition(original.localPosition());
  copy->SetLocalRotation(original.localRotation());
  copy->SetLocalScale(original.localScale());
  // Objects and components share this table, keyed by the original's address, so a field can look
  // up either kind.
  remap[&original] = copy.get();
  for (const auto& component : original.components()) {
    const TypeInfo& type = component->typeInfo();
    assert(type.create && "a component type without a factory cannot be copied");
    Component& made = copy->AttachComponent(type.create());
    made.SetEnabled(component->enabled());
    remap[component.get()] = &made;
    pairs.emplace_back(&made, component.get());
  }
  for (const auto& child : original.children()) copy->AddChild(CopyShape(*child, remap, pairs));
  return copy;
}

}  // namespace

std::unique_ptr<GameObject> CopyObjectTree(const GameObject& original) {
  RemapTable remap;
  ComponentPairs pairs;
  auto copy = CopyShape(original, remap, pairs);
  // From here the table is complete.
  for (auto [made, source] : pairs) {
    for (const FieldInfo& field : source->typeInfo().fields) field.copy(*made, *source, remap);
  }
  return copy;
}

}  // namespace engine
