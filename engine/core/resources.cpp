#include "engine/core/resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/object_loader.h"

#ifndef ENGINE_DEFAULT_ASSETS_DIR
#define ENGINE_DEFAULT_ASSETS_DIR "assets"
#endif

namespace engine {

Json ParseJsonText(std::string_view text, const std::string& file) {
  try {
    return Json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& error) {
    throw LoadError(file + ": " + error.what());
  }
}

Json ReadJsonFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path.string() + ": cannot be read (missing or no permission)");
  std::stringstream text;
  text << in.rdbuf();
  return ParseJsonText(text.str(), path.string());
}

std::filesystem::path Resources::DefaultRoot() {
  if (const char* assets = std::getenv("INKFALL_ASSETS"); assets && *assets) return assets;
  return ENGINE_DEFAULT_ASSETS_DIR;
}

void Resources::SetRoot(std::filesystem::path root) {
  root_ = std::move(root);
  prefabs_.clear();
}

std::filesystem::path Resources::PathOf(std::string_view resource) const {
  std::filesystem::path relative{std::string(resource)};
  if (!relative.has_extension()) relative += ".json";
  return root_ / relative;
}

bool Resources::Exists(std::string_view resource) const {
  return std::filesystem::is_regular_file(PathOf(resource));
}

Json Resources::LoadJson(std::string_view resource) const {
  return ReadJsonFile(PathOf(resource));
}

const GameObject& Resources::LoadPrefab(std::string_view resource) {
  if (auto found = prefabs_.find(resource); found != prefabs_.end()) return *found->second;
  const auto path = PathOf(resource);
  auto tree = LoadObjectTree(ReadJsonFile(path), path.string());
  return *prefabs_.emplace(std::string(resource), std::move(tree)).first->second;
}

void Resources::Unload(std::string_view resource) {
  if (auto found = prefabs_.find(resource); found != prefabs_.end()) prefabs_.erase(found);
}

}  // namespace engine
