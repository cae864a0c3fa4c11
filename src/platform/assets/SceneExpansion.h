#pragma once
// The shorthand of the content layout, expanded into the plain scene JSON the builder reads, so
// behaviours see the same tree however a scene file was written.
//
// Instances. A node that names a node file instances it:
//   { "instance": "models/piston.json", "name": "Hologram", "position": [0, 0, -0.05],
//     "active": false, "components": [ ... added ... ], "children": [ ... added ... ],
//     "overrides": { "Rings/TopCompressionRing": PATCH, "": PATCH } }
// "models/piston.json#Crown" instances the subtree at that path of the file instead. The file's
// node is copied; the instancing node's name, tag, active flag and transform replace the file's,
// its components and children come after the file's, and each override patches the node at that
// path below the copy ("" is the copy itself). Node files may instance other node files.
//
// PATCH = { "active": false, "position": [...], ... node fields replaced ...,
//           "components": { "MeshRenderer": { "color": "#FF0000" } },   merged into the node's
//                                                                          first component of
//                                                                          that type
//           "children": [ ... added ... ] }
// Component fields merge as JSON merge patches: objects key by key, everything else replaced,
// null removes a field (it then keeps the behaviour's default).
//
// Overlays. A scene file that names a base scene is that scene with a few changes:
//   { "base": "Scan Markers", "language": 1, "nodes": { "ScanCanvas/Title": PATCH, ... } }
// "language" is the language the scene's captions are shown in whatever the stored choice is
// (0 English, 1 Malay); a scene without one follows the stored choice.

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace el {

class SceneExpansion {
 public:
  // `readJson` reads a JSON file under the content root; false with the reason when it cannot.
  using JsonReader =
      std::function<bool(const std::filesystem::path&, nlohmann::json&, std::string&)>;
  SceneExpansion(std::filesystem::path root, JsonReader readJson, std::vector<std::string>& errors);

  // Expands the scene file `doc` (read from scenes/NAME.json) in place into {"nodes": [...]}.
  // `language` is set from the overlay chain (-1 when no file sets one). Problems are appended
  // as "FILE: PLACE: WHAT"; false when there were any.
  bool expandScene(const std::string& name, nlohmann::json& doc, int& language);

  // Expands the instances in a list of nodes; `file` names the file for messages.
  void expandNodes(nlohmann::json& nodes, const std::string& file, const std::string& place);

  // The node files read so far, by their path under the content root.
  const std::map<std::string, nlohmann::json>& nodeFiles() const { return nodeFiles_; }

 private:
  void expandNode(nlohmann::json& node, const std::string& file, const std::string& place);
  const nlohmann::json* nodeFile(const std::string& path, const std::string& where);
  void patch(nlohmann::json& node, const nlohmann::json& p, const std::string& file,
             const std::string& place);
  void error(const std::string& file, const std::string& place, const std::string& what);

  std::filesystem::path root_;
  JsonReader readJson_;
  std::vector<std::string>& errors_;
  std::map<std::string, nlohmann::json> nodeFiles_;
  std::vector<std::string> instancing_;  // node files being expanded, to refuse cycles
};

// The node at `path` (names joined by '/') below `from`; "" is `from` itself. Null when missing.
nlohmann::json* findNodeJson(nlohmann::json& from, const std::string& path);

// RFC 7386 merge patch of `patch` into `target`.
void mergePatch(nlohmann::json& target, const nlohmann::json& patch);

}  // namespace el
