/*
 * Turns scene files that use instances, overrides and base scenes into one plain tree of JSON
 * nodes. expandScene follows the bases down to a file that has none, expands the instances in it,
 * then patches the tree with the overlays, innermost first. expandNode replaces an instancing node
 * with a copy of the node file plus the node's own changes, then visits the children. Problems go
 * into the caller's list, and many of them do not stop the work, so one run can report several.
 */
#include "platform/assets/SceneExpansion.h"

#include <algorithm>

namespace el {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Deep enough for any real model; a longer chain is a mistake (or a cycle through '#').
constexpr size_t kMaxInstanceDepth = 16;
// chain starts with the scene itself, so a fourth base is checked at size 4 and passes, while a
// fifth, at size 5, is refused.
constexpr int kMaxOverlayDepth = 4;

const char* const kReplacedNodeFields[] = {"name",     "tag",      "active",
                                           "position", "rotation", "scale"};

bool isReplacedField(const std::string& key) {
  return std::find(std::begin(kReplacedNodeFields), std::end(kReplacedNodeFields), key) !=
         std::end(kReplacedNodeFields);
}

// The first match wins: of two siblings with the same name, a path cannot reach the later one.
json* childNamed(json& node, const std::string& name) {
  auto ch = node.find("children");
  if (ch == node.end() || !ch->is_array()) return nullptr;
  for (auto& c : *ch)
    if (c.is_object() && c.value("name", std::string()) == name) return &c;
  return nullptr;
}

void append(json& node, const char* key, const json& items) {
  json& list = node[key];
  if (!list.is_array()) list = json::array();
  for (auto& i : items) list.push_back(i);
}
}  // namespace

// Takes one name per round: "Rings/Top" gives [0, 5) and start 6, then the rest and start 10,
// which is past the size of 9 and ends the loop. The result points into the tree, so changing a
// list on the way to it can invalidate it.
json* findNodeJson(json& from, const std::string& path) {
  json* at = &from;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    at = childNamed(*at, path.substr(start, end - start));
    if (!at) return nullptr;
    start = end + 1;
  }
  return at;
}

// Patching {"a": 1, "b": 2} with {"a": null, "b": {"c": null, "d": 3}} gives {"b": {"d": 3}}: a is
// erased, the 2 gives way to an empty object, erasing c there does nothing, and d is set.
// Recursing for new keys too keeps the null members of a nested patch object from being stored.
void mergePatch(json& target, const json& patch) {
  if (!patch.is_object()) {
    target = patch;
    return;
  }
  if (!target.is_object()) target = json::object();
  for (auto it = patch.begin(); it != patch.end(); ++it) {
    if (it->is_null())
      target.erase(it.key());
    else
      mergePatch(target[it.key()], *it);
  }
}

SceneExpansion::SceneExpansion(fs::path root, JsonReader readJson, std::vector<std::string>& errors)
    : root_(std::move(root)), readJson_(std::move(readJson)), errors_(errors) {}

void SceneExpansion::error(const std::string& file, const std::string& place,
                           const std::string& what) {
  errors_.push_back(file + ": " + (place.empty() ? "" : place + ": ") + what);
}

bool SceneExpansion::expandScene(const std::string& name, json& doc, int& language) {
  // The list may already hold earlier errors, so success means that it did not grow, not that it
  // is empty.
  size_t before = errors_.size();
  language = -1;
  std::string file = "assets/scenes/" + name + ".json";
  std::vector<std::string> chain{name};
  // An overlay's changes apply after its base's, so collect the chain first.
  std::vector<std::pair<std::string, json>> overlays;
  while (doc.is_object() && doc.contains("base")) {
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "base" && it.key() != "language" && it.key() != "nodes")
        error(file, it.key(),
              "unknown overlay field (an overlay has \"base\", \"language\" and \"nodes\")");
    const json& base = doc["base"];
    if (!base.is_string() || base.get<std::string>().empty()) {
      error(file, "base", "expected the name of the scene this one changes");
      return false;
    }
    // A copy, because base refers into doc, which is replaced at the end of the round.
    std::string baseName = base.get<std::string>();
    if (std::find(chain.begin(), chain.end(), baseName) != chain.end() ||
        chain.size() > kMaxOverlayDepth) {
      error(file, "base", "the scene \"" + baseName + "\" is its own base");
      return false;
    }
    if (auto l = doc.find("language"); l != doc.end()) {
      if (!l->is_number_integer() || l->get<int>() < 0 || l->get<int>() > 1)
        error(file, "language", "expected 0 (English) or 1 (Malay)");
      else if (language < 0)
        language = l->get<int>();  // the outermost overlay's choice wins
    }
    overlays.push_back({file, doc});
    chain.push_back(baseName);
    file = "assets/scenes/" + baseName + ".json";
    json baseDoc;
    std::string err;
    if (!readJson_(root_ / "scenes" / (baseName + ".json"), baseDoc, err)) {
      error(overlays.back().first, "base", "the base scene \"" + baseName + "\": " + err);
      return false;
    }
    doc = std::move(baseDoc);
  }
  if (!doc.is_object() || !doc.contains("nodes") || !doc["nodes"].is_array()) {
    error(file, "", "expected an object with a list of \"nodes\"");
    return false;
  }
  // Instances are expanded before the overlays apply, so that an overlay's path can reach a node
  // that came out of a node file.
  expandNodes(doc["nodes"], file, "nodes");
  // The base is whole now; each overlay patches it, the innermost first.
  json roots = {{"children", doc["nodes"]}};
  for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
    const auto& [overlayFile, overlay] = *it;
    auto nodes = overlay.find("nodes");
    if (nodes == overlay.end()) continue;
    if (!nodes->is_object()) {
      error(overlayFile, "nodes", "expected an object of node paths and their changes");
      continue;
    }
    for (auto n = nodes->begin(); n != nodes->end(); ++n) {
      // roots acts as a parent of the top-level nodes, so a path begins with a root's name; the
      // empty path would pick roots itself and is refused. Keys come sorted, and each lookup sees
      // what earlier patches left: once "A" has renamed its node, "A/B" no longer finds it.
      json* target = n.key().empty() ? nullptr : findNodeJson(roots, n.key());
      if (!target) {
        error(overlayFile, "nodes." + n.key(), "the base scene has no node \"" + n.key() + "\"");
        continue;
      }
      // Copied because the overlay is const and the children it adds may be instances that must be
      // expanded first. A value that is not a list passes through expandNodes untouched, and patch
      // reports it.
      json p = *n;
      if (p.is_object() && p.contains("children"))
        expandNodes(p["children"], overlayFile, "nodes." + n.key() + ".children");
      patch(*target, p, overlayFile, "nodes." + n.key());
    }
  }
  doc["nodes"] = std::move(roots["children"]);
  return errors_.size() == before;
}

void SceneExpansion::expandNodes(json& nodes, const std::string& file, const std::string& place) {
  if (!nodes.is_array()) return;  // the builder reports it
  for (size_t i = 0; i < nodes.size(); ++i)
    expandNode(nodes[i], file, place + "[" + std::to_string(i) + "]");
}

// Caches the file as it was read, unexpanded. Failures are not cached, so each instance of a bad
// file reports it at its own place. The pointer stays good as more files are added, since a
// std::map does not move its entries.
const json* SceneExpansion::nodeFile(const std::string& path, const std::string& where) {
  if (auto it = nodeFiles_.find(path); it != nodeFiles_.end()) return &it->second;
  fs::path rel(path);
  // An absolute path would make root_ / rel drop the root. A ".." is refused even where the path
  // would stay inside, as in "a/../b.json".
  if (path.empty() || rel.is_absolute() ||
      std::any_of(rel.begin(), rel.end(), [](auto& p) { return p == ".."; })) {
    errors_.push_back(where + ": \"" + path + "\" is not a path under assets/");
    return nullptr;
  }
  json j;
  std::string err;
  if (!readJson_(root_ / rel, j, err)) {
    errors_.push_back(where + ": the node file \"" + path + "\": " + err);
    return nullptr;
  }
  if (!j.is_object() || !j.contains("name")) {
    errors_.push_back(where + ": the node file \"" + path +
                      "\" is not a node (an object with a \"name\")");
    return nullptr;
  }
  return &nodeFiles_.emplace(path, std::move(j)).first->second;
}

void SceneExpansion::expandNode(json& node, const std::string& file, const std::string& place) {
  if (!node.is_object()) return;  // the builder reports it
  if (auto inst = node.find("instance"); inst != node.end()) {
    std::string where = file + ": " + place + ".instance";
    if (!inst->is_string()) {
      errors_.push_back(where +
                        ": expected the path of a node file, with \"#PATH\" for a part of it");
      node.erase("instance");
      return;
    }
    std::string named = inst->get<std::string>();
    // "models/piston.json#Crown" splits into the 18 characters before '#' and "Crown". Without a
    // '#' path is the whole string and sub is empty, which selects the file's own node.
    std::string path = named.substr(0, named.find('#'));
    std::string sub = named.size() > path.size() ? named.substr(path.size() + 1) : std::string();
    // The stack holds just the files open around this node, so one file may be instanced twice
    // side by side but not inside itself. With 16 open, a further one is refused whatever its
    // name.
    if (std::find(instancing_.begin(), instancing_.end(), path) != instancing_.end() ||
        instancing_.size() >= kMaxInstanceDepth) {
      errors_.push_back(where + ": \"" + path + "\" instances itself");
      node.erase("instance");
      return;
    }
    const json* model = nodeFile(path, where);
    if (!model) {
      node.erase("instance");
      return;
    }
    // The cached file must stay as read for other instances. The copy is expanded before sub is
    // looked up, so the part after '#' can lead into an instance nested in that file.
    json copy = *model;
    instancing_.push_back(path);
    expandNode(copy, "assets/" + path, "");
    instancing_.pop_back();
    json* part = findNodeJson(copy, sub);
    if (!part) {
      errors_.push_back(where + ": the node file \"" + path + "\" has no node \"" + sub + "\"");
      node.erase("instance");
      return;
    }
    json out = std::move(*part);
    for (auto it = node.begin(); it != node.end(); ++it) {
      const std::string& key = it.key();
      if (key == "instance" || key == "overrides") continue;
      if (key == "components" && it->is_array())
        append(out, "components", *it);
      else if (key == "children" && it->is_array())
        append(out, "children", *it);
      else
        out[key] = *it;  // node fields replace the file's; unknown ones reach the builder
    }
    // Children added by this node are merged but still unexpanded here, so an override can name an
    // added child, but not a node from a file which that child instances.
    if (auto ov = node.find("overrides"); ov != node.end()) {
      if (!ov->is_object()) {
        errors_.push_back(file + ": " + place +
                          ".overrides: expected an object of node paths and their changes");
      } else {
        for (auto o = ov->begin(); o != ov->end(); ++o) {
          json* target = findNodeJson(out, o.key());
          if (!target) {
            errors_.push_back(file + ": " + place + ".overrides." + o.key() + ": \"" + named +
                              "\" has no node \"" + o.key() + "\"");
            continue;
          }
          patch(*target, *o, file, place + ".overrides." + o.key());
        }
      }
    }
    node = std::move(out);
  }
  // Comes after the merge so that children added by the node or by an override are expanded too.
  // Places count in the merged list: after three children from the node file, the first added one
  // is children[3].
  if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
    for (size_t i = 0; i < ch->size(); ++i)
      expandNode((*ch)[i], file,
                 place + (place.empty() ? "" : ".") + "children[" + std::to_string(i) + "]");
}

// Unlike mergePatch, this accepts a fixed set of keys, adds children instead of replacing them,
// and skips a bad entry while applying the rest. Added children are not expanded here: expandScene
// does that before the call, expandNode after it.
void SceneExpansion::patch(json& node, const json& p, const std::string& file,
                           const std::string& place) {
  if (!p.is_object()) {
    error(file, place, "expected an object of changes");
    return;
  }
  for (auto it = p.begin(); it != p.end(); ++it) {
    const std::string& key = it.key();
    if (isReplacedField(key)) {
      node[key] = *it;
    } else if (key == "children") {
      if (it->is_array())
        append(node, "children", *it);
      else
        error(file, place + ".children", "expected a list of nodes to add");
    } else if (key == "components") {
      if (!it->is_object()) {
        error(file, place + ".components",
              "expected an object of component types and their changed fields");
        continue;
      }
      for (auto c = it->begin(); c != it->end(); ++c) {
        json* target = nullptr;
        if (auto cs = node.find("components"); cs != node.end() && cs->is_array())
          for (auto& comp : *cs)
            if (comp.is_object() && comp.value("type", std::string()) == c.key()) {
              target = &comp;
              break;
            }
        if (!target) {
          error(file, place + ".components." + c.key(),
                "the node has no " + c.key() + " to change");
          continue;
        }
        if (!c->is_object()) {
          error(file, place + ".components." + c.key(), "expected an object of fields");
          continue;
        }
        json fields = *c;
        fields.erase("type");  // a patch cannot turn a component into another
        mergePatch(*target, fields);
      }
    } else {
      error(file, place + "." + key,
            "unknown change (a node's fields, \"components\" or \"children\")");
    }
  }
}

}  // namespace el
