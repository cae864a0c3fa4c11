#pragma once
// The shipped content under assets/: scenes (scenes/NAME.json), the build list
// (scenes/build.json) and assets referenced by path (JSON records, PNG pictures, sound clips).
//
// Scene file:
//   { "nodes": [ NODE, ... ] }
//   NODE = { "name": "Logo", "tag": "", "active": true,
//            "position": [x, y, z], "rotation": [pitch, yaw, roll], "scale": [x, y, z],
//            "components": [ { "type": "Image", "enabled": true, FIELD: VALUE, ... }, ... ],
//            "children": [ NODE, ... ] }
// References: a node by its path of names from a scene root ("Canvas/Menu/Scan"); a component
// by its node's path, or {"node": PATH, "type": TYPE} when the node has several that fit; an
// asset by its path under assets/ ("details/Piston.json").

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"
#include "platform/core/Scene.h"

namespace el {

class Content {
 public:
  // `root` is the shipped assets folder; `generated`, where the build writes what it makes from
  // them (narration clips, part cards, video pages), is searched after it. By default the
  // build's own generated folder, when it exists.
  explicit Content(std::filesystem::path root,
                   std::filesystem::path generated = defaultGeneratedFolder());

  const std::filesystem::path& root() const { return root_; }
  // The folders an asset path is looked up in, in order: the shipped assets, then the generated.
  const std::vector<std::filesystem::path>& roots() const { return roots_; }
  // The first file at `rel` under the roots; empty when none has it.
  std::filesystem::path findFile(const std::filesystem::path& rel) const;
  static std::filesystem::path defaultGeneratedFolder();
  // Scene names by build index: scenes/build.json, or every scene file with "Home" first.
  std::vector<std::string> buildList() const;
  bool hasSceneFile(const std::string& name) const;
  std::filesystem::path sceneFile(const std::string& name) const;

  // Builds a scene's nodes into `into`. On a broken file every problem is logged as
  // "FILE: PLACE: WHAT" and false is returned; nothing of the scene is kept.
  bool buildScene(const std::string& name, Scene& into);
  // The problems of the last buildScene / asset load, for tools.
  const std::vector<std::string>& errors() const { return errors_; }

  // An asset by its path under assets/, loaded once and kept for the app's life.
  Asset* asset(const std::string& path, const RefType& type, std::string& error);
  // Every asset loaded so far.
  const std::map<std::string, std::unique_ptr<Asset>>& loadedAssets() const { return assets_; }

  SceneSource sceneSource();

  // A record that names a Detail ("detail": "details/piston.json") takes its name, video link
  // and texts from it when it does not set them: the Detail's fields, or null.
  const nlohmann::json* detailDefaults(const nlohmann::json& record);

 private:
  std::filesystem::path root_;
  std::vector<std::filesystem::path> roots_;
  std::map<std::string, std::unique_ptr<Asset>> assets_;
  std::vector<std::string> loading_;  // assets being read, to refuse reference cycles
  std::vector<std::string> errors_;
  std::map<std::string, nlohmann::json> detailTexts_;
};

// Reads a JSON content file; false with the reason ("not valid JSON: ...") when it cannot.
bool readContentJson(const std::filesystem::path& file, nlohmann::json& out, std::string& error);

// Reads a JSON asset file ({"type": NAME, FIELD: VALUE, ...}) into a fresh object of type T.
bool readJsonAssetFields(const std::filesystem::path& file, const char* typeName,
                         const std::function<void(Fields&)>& describe, std::string& error);
template <class T>
std::unique_ptr<Asset> readJsonAsset(const std::filesystem::path& file, std::string& error) {
  auto a = std::make_unique<T>();
  if (!readJsonAssetFields(
          file, T::kTypeName, [&](Fields& f) { a->describe(f); }, error))
    return nullptr;
  return a;
}

// Loaders of the runtime's own asset kinds.
std::unique_ptr<Asset> readPicture(const std::filesystem::path& file, std::string& error);

// Makes a copy of `original` and its subtree under `parent` (the scene root when null): fields are
// copied, and references into the copied subtree point at the copies.
Node* instantiate(const Node& original, Node* parent);

// The content the app runs on: set once at start-up.
Content* currentContent();
void setCurrentContent(Content* c);

}  // namespace el
