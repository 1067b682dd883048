/*
 * Turns resource paths into files, files into JSON, and JSON into object trees kept by resource
 * path. Reading goes from PathOf through ReadJsonFile to ParseJsonText, where size, nesting and
 * syntax faults all become LoadError. LoadPrefab adds LoadObjectTree on top and stores the result,
 * while LoadJson reads the file again on each call. The stored trees depend on the root folder, so
 * changing the root drops them.
 */
#include "engine/core/resources.h"

#include <cstdlib>
#include <fstream>

#include "engine/core/content_limits.h"
#include "engine/core/json_position.h"
#include "engine/core/object_loader.h"

#ifndef ENGINE_DEFAULT_ASSETS_DIR
#define ENGINE_DEFAULT_ASSETS_DIR "assets"
#endif

namespace engine {

Json ParseJsonText(std::string_view text, const std::string& file) {
  if (text.size() > limits::kMaxFileBytes) {
    throw LoadError(file + ": larger than " + std::to_string(limits::kMaxFileBytes) + " bytes");
  }
  JsonPosition position;
  try {
    return Json::parse(
        text,
        [&](int depth, Json::parse_event_t event, Json& parsed) {
          const bool opens = event == Json::parse_event_t::object_start ||
                             event == Json::parse_event_t::array_start;
          // The outermost container opens at depth 0, so exactly kMaxNesting levels pass. With a
          // limit of 2, "[[1]]" opens at depths 0 and 1 and is accepted, while a third "[" arrives
          // at depth 2 and throws.
          if (opens && depth >= limits::kMaxNesting) {
            throw LoadError(file + ": " + position.Pointer() + ": nested deeper than " +
                            std::to_string(limits::kMaxNesting) + " levels");
          }
          position.Track(event, parsed);
          // Returning true keeps the value in the result; the callback only watches and never
          // filters.
          return true;
        },
        /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& error) {
    throw LoadError(file + ": " + error.what());
  } catch (const Json::exception& error) {
    // A number too large for a double, for one. The library's "[json.exception...] " tag is
    // left out: the pointer says where, the rest says what.
    std::string_view what = error.what();
    if (const auto tag = what.find("] "); what.starts_with("[") && tag != what.npos) {
      what.remove_prefix(tag + 2);
    }
    throw LoadError(file + ": " + position.Pointer() + ": " + std::string(what));
  }
}

Json ReadJsonFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path.string() + ": cannot be read (missing or no permission)");
  // One byte past the limit is enough to refuse the file; the rest is never read.
  std::string text(limits::kMaxFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the stream's fail bit, so gcount and not the stream state
  // tells how much was read. A completely filled buffer is one byte over the limit, which
  // ParseJsonText refuses.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return ParseJsonText(text, path.string());
}

std::filesystem::path Resources::DefaultRoot() {
  // A variable that is set but empty counts as unset.
  if (const char* assets = std::getenv("INKFALL_ASSETS"); assets && *assets) return assets;
  return ENGINE_DEFAULT_ASSETS_DIR;
}

void Resources::SetRoot(std::filesystem::path root) {
  root_ = std::move(root);
  // The keys are resource paths without the root, so a tree from the old folder would otherwise be
  // returned for the new one. References handed out by LoadPrefab dangle after this.
  prefabs_.clear();
}

std::filesystem::path Resources::PathOf(std::string_view resource) const {
  std::filesystem::path relative{std::string(resource)};
  // Whatever follows the last dot of the file name counts as an extension: "levels/Level 12"
  // becomes "levels/Level 12.json", but "levels/v1.2" stays as it is.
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
  auto tree = LoadObjectTree(ReadJsonFile(path), path.string(), PrefabReading());
  // Stored only once the build has succeeded, so a throwing load leaves no entry and the next call
  // tries again. The map holds pointers, so the returned reference survives later loads and ends
  // with Unload, SetRoot or this object.
  return *prefabs_.emplace(std::string(resource), std::move(tree)).first->second;
}

LoadOptions Resources::PrefabReading() const {
  LoadOptions options;
  // The callback captures this, so the options must not be used after the Resources object is
  // gone. It reads the root at call time.
  options.readPrefab = [this](const std::string& resource) {
    const auto path = PathOf(resource);
    return PrefabSource{ReadJsonFile(path), path.string()};
  };
  return options;
}

void Resources::Unload(std::string_view resource) {
  if (auto found = prefabs_.find(resource); found != prefabs_.end()) prefabs_.erase(found);
}

}  // namespace engine
