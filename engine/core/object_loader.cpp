/*
 * Builds object trees from JSON and dumps them back. A TreeBuilder works on one file in two steps:
 * Build creates objects and components while references collect in a pending list, then Resolve
 * binds them once the tree stands. A prefab gets its own builder and is resolved before its root
 * is handed to the including file, while the object count and the chain of open prefabs are shared
 * through Expansion. Faults are reported with the file and the JSON pointer, and a failed load
 * returns no tree.
 */
#include "engine/core/object_loader.h"

#include <algorithm>

#include "engine/core/content_limits.h"
#include "engine/core/field_codecs.h"
#include "engine/core/layers.h"

namespace engine {
namespace {

constexpr const char* kObjectKeys[] = {"name",     "tag",   "layer",      "active",   "position",
                                       "rotation", "scale", "components", "children", "prefab"};

bool IsObjectKey(const std::string& key) {
  for (const char* known : kObjectKeys) {
    if (key == known) return true;
  }
  return false;
}

// Counts the descriptions written in the file itself: an object with two childless children gives
// 3. A prefab instance counts as one here, whatever its file contains, and malformed data also
// counts as one, since Build reports its shape later.
std::size_t CountObjects(const Json& data) {
  std::size_t count = 1;
  if (data.is_object() && data.contains("children") && data["children"].is_array()) {
    for (const Json& child : data["children"]) count += CountObjects(child);
  }
  return count;
}

// Refuses an oversized file before anything is built. Objects that come out of prefabs are not
// known yet, so CountBuilt repeats the limit during the build.
void CheckObjectCount(std::size_t count, const std::string& file) {
  if (count > limits::kMaxObjects) {
    FieldContext{file, "", nullptr}.Fail(std::to_string(count) + " objects, more than the " +
                                         std::to_string(limits::kMaxObjects) +
                                         " one file may hold");
  }
}

// Shared by a file's builder and the builders of the prefabs it uses: one object budget for the
// whole expansion, and the prefabs being built, so one that includes itself is refused.
struct Expansion {
  std::size_t built = 0;
  // Resource paths of the prefabs open right now, outermost first; a finished prefab is taken off
  // again.
  std::vector<std::string> chain;
};

// Holds the file name, options, registry and expansion by reference, so they must outlive the
// builder. Resolve may only run after the whole tree is built, because a reference may name an
// object that comes later in the file.
class TreeBuilder {
 public:
  TreeBuilder(const std::string& file, const LoadOptions& options, Expansion& expansion,
              std::size_t total)
      : file_(file),
        options_(options),
        registry_(options.registry ? *options.registry : TypeRegistry::Global()),
        expansion_(expansion),
        total_(total) {}

  std::unique_ptr<GameObject> Build(const Json& data, const FieldContext& at) {
    if (!data.is_object()) at.Fail("expected an object description, got " + JsonExcerpt(data));
    // Keys are checked before anything is made, so a misspelt one is an error instead of being
    // silently ignored.
    for (const auto& [key, unused] : data.items()) {
      if (!IsObjectKey(key)) at.At(key).Fail("unknown key of an object");
    }
    // An instance starts as a copy of its prefab; the keys given here then replace or add.
    const bool instance = data.contains("prefab");
    auto object =
        instance ? BuildPrefab(data["prefab"], at.At("prefab")) : std::make_unique<GameObject>();
    // An instance's root was already counted by the prefab's own builder; counting it here again
    // would charge the budget twice.
    if (!instance) CountBuilt(at);
    std::string text;
    if (data.contains("name")) {
      FieldCodec<std::string>::Load(text, data["name"], at.At("name"));
      object->SetName(text.empty() ? "GameObject" : text);
    }
    // Checked outside the "name" branch so that it covers whichever name the object ended up with.
    // Reference paths use '/' to separate names, so such an object could not be addressed.
    if (object->name().find('/') != std::string::npos) {
      at.At("name").Fail("an object name cannot contain '/'");
    }
    if (data.contains("tag")) {
      FieldCodec<std::string>::Load(text, data["tag"], at.At("tag"));
      object->SetTag(text);
    }
    if (data.contains("layer")) {
      FieldCodec<std::string>::Load(text, data["layer"], at.At("layer"));
      if (!object->SetLayer(std::string_view(text))) {
        at.At("layer").Fail("no layer is named \"" + text + "\"");
      }
    }
    if (data.contains("active")) {
      bool active = true;
      FieldCodec<bool>::Load(active, data["active"], at.At("active"));
      object->SetActive(active);
    }
    Vec3 vector;
    if (data.contains("position")) {
      FieldCodec<Vec3>::Load(vector, data["position"], at.At("position"));
      object->SetLocalPosition(vector);
    }
    if (data.contains("rotation")) {
      float rotation = 0;
      FieldCodec<float>::Load(rotation, data["rotation"], at.At("rotation"));
      object->SetLocalRotation(rotation);
    }
    if (data.contains("scale")) {
      vector = {1, 1, 1};
      FieldCodec<Vec3>::Load(vector, data["scale"], at.At("scale"));
      // A scale of [2, 3] means (2, 3, 1). Setting z after the load makes this independent of what
      // the codec leaves in z for two numbers.
      if (data["scale"].size() == 2) vector.z = 1;
      object->SetLocalScale(vector);
    }
    if (data.contains("components")) {
      const Json& components = data["components"];
      const FieldContext list = at.At("components");
      if (!components.is_array()) list.Fail("expected an array of components");
      // Each entry attaches a new component, also on an instance: an entry of a type the prefab
      // already has does not edit the prefab's component.
      for (std::size_t i = 0; i < components.size(); ++i) {
        BuildComponent(*object, components[i], list.At(i));
      }
    }
    // The total counts a prefab instance as one object while built counts everything inside it, so
    // the ratio can pass 1 and is capped. With a total of 4 and a prefab of 6 objects, 6 / 4 is
    // reported as 1.
    if (options_.progress) {
      options_.progress(
          std::min(1.0f, static_cast<float>(expansion_.built) / static_cast<float>(total_)));
    }
    if (data.contains("children")) {
      const Json& children = data["children"];
      const FieldContext list = at.At("children");
      if (!children.is_array()) list.Fail("expected an array of objects");
      for (std::size_t i = 0; i < children.size(); ++i) {
        // The recursion builds a child completely before attaching it, and children of an instance
        // join those the prefab brought.
        object->AddChild(Build(children[i], list.At(i)));
      }
    }
    return object;
  }

  // `holder` is the scene's stand-in root, which no reference may name.
  void Resolve(const GameObject& base, bool baseIsHolder) {
    // References are looked up from base, so their paths are relative to the file's own root, or
    // to the holder for a scene.
    for (const PendingReference& reference : pending_) {
      GameObject* target = base.Find(reference.path);
      FieldContext at{file_, reference.pointer, nullptr};
      // An empty path is refused outright, whatever Find would return for it.
      if (!target || reference.path.empty() || (baseIsHolder && target == &base)) {
        at.Fail("reference \"" + reference.path + "\" does not resolve to an object of this file");
      }
      // The binding reports a target that does not suit the field as a text; an empty text means
      // it succeeded.
      const std::string error = reference.bind(*target);
      if (!error.empty()) at.Fail("reference \"" + reference.path + "\": " + error);
    }
  }

  // The context carries the pending list down to the field loaders, so Build has to start from
  // this one; a context with a null list could not collect references for Resolve.
  FieldContext Root() { return {file_, "", &pending_}; }

 private:
  void BuildComponent(GameObject& object, const Json& data, const FieldContext& at) {
    if (!data.is_object() || !data.contains("type") || !data["type"].is_string()) {
      at.Fail("a component needs \"type\": its type name");
    }
    const std::string typeName = data["type"].get<std::string>();
    const TypeInfo* type = registry_.Find(typeName);
    if (!type) at.At("type").Fail("unknown component type \"" + typeName + "\"");
    if (!type->create)
      at.At("type").Fail("component type \"" + typeName + "\" cannot be made from data");
    Component& component = object.AttachComponent(type->create());
    // "type" and "enabled" are taken here for every component, so a registered field with either
    // name would never be loaded from data. Fields left out of the data keep the values the
    // factory gave them.
    for (const auto& [key, value] : data.items()) {
      if (key == "type") continue;
      if (key == "enabled") {
        bool enabled = true;
        FieldCodec<bool>::Load(enabled, value, at.At(key));
        component.SetEnabled(enabled);
        continue;
      }
      const FieldInfo* field = type->FindField(key);
      if (!field)
        at.At(key).Fail("unknown field \"" + key + "\" of component \"" + typeName + "\"");
      field->load(component, value, at.At(key));
    }
  }

  // The object that reaches the limit still passes and the next one fails. The counter is shared
  // with nested prefabs, so a small file that multiplies through prefabs is stopped while it
  // expands.
  void CountBuilt(const FieldContext& at) {
    if (++expansion_.built > limits::kMaxObjects) {
      at.Fail("more than the " + std::to_string(limits::kMaxObjects) +
              " objects one file may hold, its prefabs included");
    }
  }

  // The prefab's own references resolve inside its file; the including file may then reach into
  // the copy by path like into any of its objects.
  std::unique_ptr<GameObject> BuildPrefab(const Json& value, const FieldContext& at) {
    std::string resource;
    FieldCodec<std::string>::Load(resource, value, at);
    if (!options_.readPrefab) at.Fail("prefabs cannot be used here");
    if (resource.empty()) at.Fail("a prefab needs a resource path");
    auto& chain = expansion_.chain;
    // If a uses b and b uses a, the chain is [a, b] when a comes up again, and it is refused.
    // Using one prefab twice side by side is fine, because the first use has left the chain by
    // then.
    if (std::find(chain.begin(), chain.end(), resource) != chain.end()) {
      at.Fail("prefab \"" + resource + "\" includes itself");
    }
    if (chain.size() >= limits::kMaxPrefabDepth) {
      at.Fail("prefabs nested deeper than " + std::to_string(limits::kMaxPrefabDepth));
    }
    try {
      PrefabSource source = options_.readPrefab(resource);
      // Pushed only after the read succeeded. When the nested build throws, the pop is skipped,
      // which does no harm since the handler below fails again and the whole load ends.
      chain.push_back(resource);
      TreeBuilder inner(source.file, options_, expansion_, total_);
      auto root = inner.Build(source.data, inner.Root());
      // This must happen before the root is handed over: the prefab's references belong to the
      // inner builder's list, which is gone on return.
      inner.Resolve(*root, false);
      chain.pop_back();
      return root;
    } catch (const LoadError& error) {
      // Wrapping the message at each level leaves a trail from the including file's pointer down
      // to the innermost fault.
      at.Fail("prefab \"" + resource + "\": " + error.what());
    }
  }

  const std::string& file_;
  const LoadOptions& options_;
  const TypeRegistry& registry_;
  Expansion& expansion_;
  // Objects written in the outermost file; prefab builders receive the same number, so progress
  // has one scale.
  std::size_t total_;
  std::vector<PendingReference> pending_;
};

}  // namespace

std::unique_ptr<GameObject> LoadObjectTree(const Json& data, const std::string& file,
                                           const LoadOptions& options) {
  const std::size_t total = CountObjects(data);
  CheckObjectCount(total, file);
  Expansion expansion;
  TreeBuilder builder(file, options, expansion, total);
  auto root = builder.Build(data, builder.Root());
  builder.Resolve(*root, false);
  return root;
}

std::vector<std::unique_ptr<GameObject>> LoadSceneObjects(const Json& data, const std::string& file,
                                                          const LoadOptions& options) {
  FieldContext top{file, "", nullptr};
  if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array()) {
    top.Fail("a scene needs \"objects\": an array of objects");
  }
  for (const auto& [key, unused] : data.items()) {
    if (key != "objects") top.At(key).Fail("unknown key of a scene");
  }
  std::size_t total = 0;
  for (const Json& object : data["objects"]) total += CountObjects(object);
  CheckObjectCount(total, file);
  Expansion expansion;
  // An empty "objects" array is allowed; the minimum of 1 keeps the divisor of the progress ratio
  // from being 0.
  TreeBuilder builder(file, options, expansion, std::max<std::size_t>(total, 1));
  // The roots hang under a holder while references resolve, so a path starts at a root's name.
  GameObject holder("scene");
  const FieldContext list = builder.Root().At("objects");
  for (std::size_t i = 0; i < data["objects"].size(); ++i) {
    holder.AddChild(builder.Build(data["objects"][i], list.At(i)));
  }
  // With true, a reference that lands on the holder itself is refused, since the holder is
  // destroyed when this function returns.
  builder.Resolve(holder, true);
  // Taking the first child each time keeps the order of the file and moves ownership out before
  // the holder dies.
  std::vector<std::unique_ptr<GameObject>> roots;
  while (holder.childCount() > 0) roots.push_back(holder.DetachChild(holder.GetChild(0)));
  return roots;
}

namespace {

// Uses the keys Build reads and writes them all, defaults included. A prefab instance comes out as
// the plain objects it expanded to, with no "prefab" key.
Json DumpNode(const GameObject& object, const DumpContext& context) {
  Json node{{"name", object.name()},
            {"tag", object.tag()},
            {"layer", Layers::LayerToName(object.layer())},
            {"active", object.activeSelf()},
            {"position", FieldCodec<Vec3>::Dump(object.localPosition(), context)},
            {"rotation", object.localRotation()},
            {"scale", FieldCodec<Vec3>::Dump(object.localScale(), context)}};
  Json components = Json::array();
  for (const auto& component : object.components()) {
    Json entry{{"type", component->typeInfo().name}, {"enabled", component->enabled()}};
    for (const FieldInfo& field : component->typeInfo().fields) {
      entry[field.name] = field.dump(*component, context);
    }
    components.push_back(std::move(entry));
  }
  node["components"] = std::move(components);
  Json children = Json::array();
  for (const auto& child : object.children()) children.push_back(DumpNode(*child, context));
  node["children"] = std::move(children);
  return node;
}

}  // namespace

Json DumpObjectTree(const GameObject& root) {
  // The same context goes to every node, so the fields of the whole tree are dumped against one
  // root.
  return DumpNode(root, DumpContext{&root});
}

}  // namespace engine
