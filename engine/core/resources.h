#pragma once
// Resources by path under the assets folder: "levels/HitTheStar/Level 12" is
// assets/levels/HitTheStar/Level 12.json. JSON resources may carry // and /* */ comments.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/object_loader.h"
#include "engine/core/type_info.h"

namespace engine {

// Parses JSON text (comments allowed); a fault throws LoadError naming the file, line and column.
Json ParseJsonText(std::string_view text, const std::string& file);
// Reads and parses a JSON file; a missing or unreadable file throws LoadError naming it.
Json ReadJsonFile(const std::filesystem::path& path);

class Resources {
 public:
  // $INKFALL_ASSETS when set, else the project's assets folder.
  static std::filesystem::path DefaultRoot();

  explicit Resources(std::filesystem::path root = DefaultRoot()) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }
  void SetRoot(std::filesystem::path root);
  // The file behind a resource path (".json" is added when the path has no extension).
  std::filesystem::path PathOf(std::string_view resource) const;
  bool Exists(std::string_view resource) const;
  Json LoadJson(std::string_view resource) const;
  // The object tree of a resource, built once and kept as a template (it belongs to no world;
  // instantiate it to use it). Throws LoadError.
  const GameObject& LoadPrefab(std::string_view resource);
  // Load options whose "prefab" keys read resources of this folder.
  LoadOptions PrefabReading() const;
  void Unload(std::string_view resource);

 private:
  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<GameObject>, std::less<>> prefabs_;
};

}  // namespace engine
