#pragma once
// Every scene file of a content folder as the builder sees it: overlays applied to their base,
// node files instanced. The content check's scene checks read scenes only through this, so an
// instance or an overlay is checked like the plain nodes it stands for.

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace el::tools {

struct SceneView {
  std::string name;                 // "Scan Markers_my"
  std::string file;                 // "assets/scenes/Scan Markers_my.json", as reports name it
  std::string baseName;             // the scene an overlay changes; empty for a plain scene
  const SceneView* base = nullptr;  // that scene, when it is a scene file of the folder
  int language = -1;                // the overlay chain's caption language, -1 when none sets one
  nlohmann::json doc;  // {"nodes": [...]} expanded; null when the file could not be expanded
};

// A component of an expanded scene and where it is, worded as the builder words places.
struct ComponentAt {
  const SceneView& scene;
  const nlohmann::json& fields;
  std::string type;
  std::string place;  // "nodes[2].children[0].components[1] (ARHandler)"
  std::string
      nodePath;  // its node's path of names, as references write it: "PictureTargets/Target01"
};

class SceneViews {
 public:
  // Reads and expands every scene file under ROOT/scenes (build.json is the build list).
  explicit SceneViews(const std::filesystem::path& root);

  const std::vector<SceneView>& scenes() const { return scenes_; }
  const SceneView* find(const std::string& name) const;

  // What went wrong reading or expanding: "FILE: PLACE: WHAT", as the builder reports it.
  const std::vector<std::string>& problems() const { return problems_; }
  // The node files the scenes instance, by their path under the content folder
  // ("models/piston.json"), node files instanced by those included.
  const std::set<std::string>& instanced() const { return instanced_; }

  // Every component of every scene. An overlay's components are visited only where they differ
  // from its base's, so what an overlay merely inherits is reported once, against the base.
  void forEachComponent(const std::function<void(const ComponentAt&)>& visit) const;
  // Every component of one scene, inherited or not.
  static void forEachComponentOf(const SceneView& scene,
                                 const std::function<void(const ComponentAt&)>& visit);

 private:
  std::vector<SceneView> scenes_;
  std::vector<std::string> problems_;
  std::set<std::string> instanced_;
};

// The records in a component's fields (objects at any depth, lists walked) with their places
// after the component's: visit(record, ".engineParts[0].subcomponents[1]").
void forEachRecord(
    const nlohmann::json& fields,
    const std::function<void(const nlohmann::json& record, const std::string& place)>& visit);

}  // namespace el::tools
