/*
 * Loads the scene files of a content folder, expands them and walks the result for the checks. The
 * constructor does all the reading and leaves each scene with either a document holding a "nodes"
 * array or null, and the walkers rely on that. Overlays are then linked to their base scenes,
 * which lets forEachComponent leave out what an overlay shares with its base. The walkers pass
 * each component or record to a callback along with a readable place for reports.
 */
#include "tools/content/SceneViews.h"

#include <algorithm>

#include "platform/assets/Content.h"
#include "platform/assets/SceneExpansion.h"

namespace el::tools {

namespace fs = std::filesystem;
using nlohmann::json;

SceneViews::SceneViews(const fs::path& root) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(root / "scenes", ec))
    if (e.path().extension() == ".json" && e.path().stem() != "build") files.push_back(e.path());
  // Directory order is unspecified; sorting keeps the order of scenes and reports the same from
  // run to run.
  std::sort(files.begin(), files.end());
  // One expansion for all scenes, so it knows every node file any of them instances.
  SceneExpansion expansion(root, readContentJson, problems_);
  for (const fs::path& f : files) {
    SceneView view;
    view.name = f.stem().string();
    view.file = "assets/scenes/" + f.filename().string();
    std::string error;
    // An unreadable scene still gets an entry, with a null document, so find() knows its name
    // while the component walks pass over it.
    if (!readContentJson(f, view.doc, error)) {
      problems_.push_back(view.file + ": " + error);
      view.doc = nullptr;
      scenes_.push_back(std::move(view));
      continue;
    }
    // The base's name has to be taken before expansion, because a document that expanded properly
    // no longer has a "base" key.
    if (view.doc.is_object())
      if (auto b = view.doc.find("base"); b != view.doc.end() && b->is_string())
        view.baseName = b->get<std::string>();
    // A scene with problems is kept as far as it expanded, so the other checks still see it.
    expansion.expandScene(view.name, view.doc, view.language);
    // The walkers index doc["nodes"] on a const document without looking for the key first, so
    // whatever lacks a node array, or still names a base, is set to null here.
    bool expanded = view.doc.is_object() && !view.doc.contains("base") &&
                    view.doc.contains("nodes") && view.doc["nodes"].is_array();
    if (!expanded) view.doc = nullptr;
    scenes_.push_back(std::move(view));
  }
  for (auto& [path, node] : expansion.nodeFiles()) instanced_.insert(path);
  // Linked only now that scenes_ has stopped growing: a push_back could move the elements and
  // leave earlier base pointers dangling.
  for (SceneView& s : scenes_)
    if (!s.baseName.empty()) s.base = find(s.baseName);
}

const SceneView* SceneViews::find(const std::string& name) const {
  for (const SceneView& s : scenes_)
    if (s.name == name) return &s;
  return nullptr;
}

namespace {
// `base`, when given, is the expanded base of an overlay: components equal to its are skipped.
void walkNodes(const SceneView& scene, const json* base, const json& nodes,
               const std::string& place, const std::string& path, const json::json_pointer& at,
               const std::function<void(const ComponentAt&)>& visit) {
  if (!nodes.is_array()) return;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const json& n = nodes[i];
    if (!n.is_object()) continue;
    const std::string here = place + "[" + std::to_string(i) + "]";
    const std::string name = n.value("name", std::string());
    const std::string nodePath = path.empty() ? name : path + "/" + name;
    // The same position is tracked twice, as text for reports and as a JSON pointer for lookup in
    // the base: "nodes[2].children[0]" goes with /nodes/2/children/0.
    const json::json_pointer ptr = at / i;
    if (auto cs = n.find("components"); cs != n.end() && cs->is_array())
      for (size_t c = 0; c < cs->size(); ++c) {
        const json& comp = (*cs)[c];
        if (!comp.is_object()) continue;
        const json::json_pointer cptr = ptr / "components" / c;
        // Components are matched by position, not by name or type. One that is equal but sits at
        // another index than in the base is therefore still visited.
        if (base && base->contains(cptr) && (*base)[cptr] == comp) continue;  // as in the base
        std::string type = comp.value("type", std::string());
        visit({scene, comp, type, here + ".components[" + std::to_string(c) + "] (" + type + ")",
               nodePath});
      }
    if (auto ch = n.find("children"); ch != n.end())
      walkNodes(scene, base, *ch, here + ".children", nodePath, ptr / "children", visit);
  }
}

// Visits an object before the objects inside it and extends the place on the way down; plain
// values are passed over.
void walkRecords(const json& value, const std::string& place,
                 const std::function<void(const json&, const std::string&)>& visit) {
  if (value.is_array()) {
    for (size_t i = 0; i < value.size(); ++i)
      walkRecords(value[i], place + "[" + std::to_string(i) + "]", visit);
  } else if (value.is_object()) {
    visit(value, place);
    for (auto it = value.begin(); it != value.end(); ++it)
      walkRecords(*it, place + "." + it.key(), visit);
  }
}
}  // namespace

void SceneViews::forEachComponent(const std::function<void(const ComponentAt&)>& visit) const {
  for (const SceneView& s : scenes_) {
    if (s.doc.is_null()) continue;
    // Without a usable base, because none is named, found or expanded, nothing is filtered and all
    // the scene's components are visited.
    const json* base = s.base && !s.base->doc.is_null() ? &s.base->doc : nullptr;
    walkNodes(s, base, s.doc["nodes"], "nodes", "", json::json_pointer("/nodes"), visit);
  }
}

void SceneViews::forEachComponentOf(const SceneView& scene,
                                    const std::function<void(const ComponentAt&)>& visit) {
  if (!scene.doc.is_null())
    walkNodes(scene, nullptr, scene.doc["nodes"], "nodes", "", json::json_pointer("/nodes"), visit);
}

void forEachRecord(const json& fields,
                   const std::function<void(const json&, const std::string&)>& visit) {
  if (!fields.is_object()) return;
  // The component itself is not visited, only objects within its fields: {"engineParts": [{}]}
  // gives one visit, at ".engineParts[0]".
  for (auto it = fields.begin(); it != fields.end(); ++it) walkRecords(*it, "." + it.key(), visit);
}

}  // namespace el::tools
