/*
 * Turns JSON and media files under the content roots into live scenes and shared assets. A scene
 * is built in two passes: the first creates nodes and components, the second fills component
 * fields, once every node a reference may name exists. Asset references go through a cache keyed
 * by path, and a JSON asset can load further assets through the current Content while it is being
 * read. Problems are collected with their place in the document, and a scene with a problem is
 * emptied and refused. Copying a node tree follows the same order: create, fill, then announce.
 */
#include "platform/assets/Content.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/assets/Files.h"
#include "platform/assets/JsonFields.h"
#include "platform/assets/JsonText.h"
#include "platform/assets/SceneExpansion.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Picture.h"

namespace el {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Not owned. Null until setCurrentContent() is called; while it is null, a reference inside a JSON
// asset is reported as an error, because readJsonAssetFields() has nowhere to look it up.
Content* g_content = nullptr;

// Never throws: broken text, a number too large for a double or nesting too deep for the
// builders that walk the document come back in `error`, with their line or JSON pointer.
bool readJsonFile(const fs::path& file, json& out, std::string& error) {
  std::string text;
  if (!readTextFile(file, text, error)) return false;
  return parseJsonText(text, out, error);
}

// The result points into `c`, so it is valid only as long as that document. Null when "type" is
// missing or not a text.
const json* componentType(const json& c) {
  auto it = c.find("type");
  return it != c.end() && it->is_string() ? &*it : nullptr;
}
}  // namespace

bool readContentJson(const fs::path& file, json& out, std::string& error) {
  return readJsonFile(file, out, error);
}

Content* currentContent() { return g_content; }
void setCurrentContent(Content* c) { g_content = c; }

#ifndef ENGINELAB_GENERATED_ASSETS
#define ENGINELAB_GENERATED_ASSETS ""
#endif

fs::path Content::defaultGeneratedFolder() { return ENGINELAB_GENERATED_ASSETS; }

// The order of roots_ is the search order: a file under the main root hides one with the same
// relative path in the generated folder. The generated folder is skipped when it is not a
// directory or is the main root itself. The error_code forms keep a missing folder from throwing.
Content::Content(fs::path root, fs::path generated) : root_(std::move(root)) {
  roots_.push_back(root_);
  std::error_code ec;
  if (!generated.empty() && fs::is_directory(generated, ec) &&
      !fs::equivalent(generated, root_, ec))
    roots_.push_back(std::move(generated));
}

// Gives the first match in root order, or an empty path, which asset() reports as a missing asset.
// Scene files don't come through here: sceneFile() looks under the main root only.
fs::path Content::findFile(const fs::path& rel) const {
  std::error_code ec;
  for (const fs::path& r : roots_)
    if (fs::is_regular_file(r / rel, ec)) return r / rel;
  return {};
}

fs::path Content::sceneFile(const std::string& name) const {
  return root_ / "scenes" / (name + ".json");
}

bool Content::hasSceneFile(const std::string& name) const {
  std::error_code ec;
  return fs::is_regular_file(sceneFile(name), ec);
}

// A readable build.json decides both the names and their order, and entries that are not texts are
// skipped. When the file is absent, or is broken and logged as such, the names come from scanning
// the scenes folder instead.
std::vector<std::string> Content::buildList() const {
  std::vector<std::string> names;
  json list;
  std::string err;
  fs::path file = root_ / "scenes" / "build.json";
  std::error_code ec;
  if (fs::exists(file, ec)) {
    if (readJsonFile(file, list, err) && list.is_array()) {
      for (auto& n : list)
        if (n.is_string()) names.push_back(n.get<std::string>());
      return names;
    }
    Log::error(file.string() + ": expected a list of scene names" +
               (err.empty() ? "" : " (" + err + ")"));
  }
  // With the error_code a missing folder gives an empty loop, so the list is then simply empty.
  for (auto& e : fs::directory_iterator(root_ / "scenes", ec))
    if (e.path().extension() == ".json" && e.path().stem() != "build")
      names.push_back(e.path().stem().string());
  // Directory order is unspecified, so the names are sorted to be the same on each machine. When
  // exactly one of the two is "Home" it goes first, otherwise the order is alphabetical: Zoo,
  // Home, Algebra becomes Home, Algebra, Zoo.
  std::sort(names.begin(), names.end(), [](auto& a, auto& b) {
    if ((a == "Home") != (b == "Home")) return a == "Home";
    return a < b;
  });
  return names;
}

// The build list is a snapshot taken now, while scenes are read when asked for. The callback
// captures `this`, so this Content must outlive the returned source.
SceneSource Content::sceneSource() {
  SceneSource s;
  s.buildList = buildList();
  s.build = [this](const std::string& name, Scene& into) { return buildScene(name, into); };
  return s;
}

// ---------------------------------------------------------------- scenes

namespace {

// A component created in the first pass whose fields wait for the second. `fields` points into the
// document held by buildScene(), which must stay unchanged until the second pass is over.
struct PendingComponent {
  Component* component;
  const json* fields;
  std::string place;
};

// The state of the first pass, also used to resolve references in the second. Problems are added
// to `errors` and the walk goes on, so one load reports as many as it can.
struct SceneBuild {
  Content& content;
  Scene& scene;
  std::string file;
  std::vector<std::string>& errors;
  std::vector<PendingComponent> pending;

  void error(const std::string& place, const std::string& what) {
    errors.push_back(place + ": " + what);
  }

  // Creates the node before its components and children, depth first. A node without a usable name
  // is dropped with its whole subtree, while other problems are noted and the walk continues.
  // `place` grows on the way down, for example nodes[0].children[2].components[1], so an error can
  // be found in the file.
  void node(const json& j, Node* parent, const std::string& place) {
    if (!j.is_object()) {
      error(place, "expected a node object, found " + j.dump().substr(0, 40));
      return;
    }
    static const std::set<std::string> known{"name",     "tag",   "active",     "position",
                                             "rotation", "scale", "components", "children"};
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!known.count(it.key())) error(place + "." + it.key(), "unknown node field");
    auto nameIt = j.find("name");
    if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
      error(place + ".name", "expected the node's name");
      return;
    }
    std::string name = nameIt->get<std::string>();
    if (name.find('/') != std::string::npos)
      error(place + ".name", "a node name cannot contain '/'");
    Node* n = parent ? parent->addChild(name) : scene.createRoot(name);
    if (auto t = j.find("tag"); t != j.end()) {
      if (t->is_string())
        n->setTag(t->get<std::string>());
      else
        error(place + ".tag", "expected a text");
    }
    if (auto a = j.find("active"); a != j.end()) {
      if (a->is_boolean())
        n->setActive(a->get<bool>());
      else
        error(place + ".active", "expected true or false");
    }
    // An absent key leaves the node's own default in place. The range check comes before the
    // conversion because a number such as 1e39 is a valid double but does not fit a float.
    auto vec3 = [&](const char* key, auto apply) {
      auto v = j.find(key);
      if (v == j.end()) return;
      if (!v->is_array() || v->size() != 3 ||
          !std::all_of(v->begin(), v->end(), [](auto& x) { return fitsFloat(x); })) {
        error(place + "." + key, "expected a list of 3 numbers between -3.4e38 and 3.4e38");
        return;
      }
      apply(Vec3{(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()});
    };
    vec3("position", [&](Vec3 p) { n->setLocalPositionRaw(p); });
    vec3("rotation", [&](Vec3 e) { n->setLocalEulerAngles(e); });
    vec3("scale", [&](Vec3 s) { n->setLocalScale(s); });
    if (auto cs = j.find("components"); cs != j.end()) {
      if (!cs->is_array())
        error(place + ".components", "expected a list of components");
      else
        for (size_t i = 0; i < cs->size(); ++i)
          component((*cs)[i], n, place + ".components[" + std::to_string(i) + "]");
    }
    if (auto ch = j.find("children"); ch != j.end()) {
      if (!ch->is_array())
        error(place + ".children", "expected a list of nodes");
      else
        for (size_t i = 0; i < ch->size(); ++i)
          node((*ch)[i], n, place + ".children[" + std::to_string(i) + "]");
    }
  }

  // Creates the component and applies "enabled" at once, but leaves the other fields to the second
  // pass, since they may refer to nodes that come later in the file.
  void component(const json& j, Node* n, const std::string& place) {
    const json* type = j.is_object() ? componentType(j) : nullptr;
    if (!type) {
      error(place, "expected a component object with its \"type\"");
      return;
    }
    std::string tname = type->get<std::string>();
    const BehaviourType* bt = Registry::behaviour(tname);
    if (!bt) {
      error(place + ".type", "unknown behaviour \"" + tname + "\"");
      return;
    }
    Component* c = n->addComponent(bt->create());
    if (auto e = j.find("enabled"); e != j.end()) {
      if (e->is_boolean())
        c->setEnabled(e->get<bool>());
      else
        error(place + ".enabled", "expected true or false");
    }
    pending.push_back({c, &j, place + " (" + tname + ")"});
  }

  // Accepts three forms: an asset path, a node path, or an object with "node" and an optional
  // "type". On failure it returns null and puts the reason in `err`; the caller knows the place.
  Object* resolve(const json& v, const RefType& type, std::string& err) {
    if (type.kind == RefKind::Asset) {
      if (!v.is_string()) {
        err = std::string("expected the path of a ") + type.name + " asset";
        return nullptr;
      }
      return content.asset(v.get<std::string>(), type, err);
    }
    std::string path, wantType;
    if (v.is_string()) {
      path = v.get<std::string>();
    } else if (v.is_object() && v.contains("node") && v["node"].is_string()) {
      path = v["node"].get<std::string>();
      if (auto t = v.find("type"); t != v.end() && t->is_string()) wantType = t->get<std::string>();
    } else {
      err = std::string("expected a node path for a ") + type.name + ", found " +
            v.dump().substr(0, 40);
      return nullptr;
    }
    Node* n = scene.find(path);
    if (!n) {
      err = "refers to a missing node \"" + path + "\"";
      return nullptr;
    }
    if (type.kind == RefKind::Node) return n;
    // The first accepted component in the node's order wins. When a node carries several that
    // would fit, the object form's "type" picks one by its exact type name.
    Component* found = nullptr;
    for (auto& c : n->components()) {
      if (!type.accepts(c.get())) continue;
      if (!wantType.empty() && wantType != c->typeName()) continue;
      found = c.get();
      break;
    }
    if (!found)
      err = "the node \"" + path + "\" has no " + (wantType.empty() ? type.name : wantType);
    return found;
  }
};

}  // namespace

// All or nothing: true means that the nodes are built, the fields filled and the onLoaded() hooks
// run; on false `into` has no roots left. errors_ is cleared first, so it describes this load
// alone.
bool Content::buildScene(const std::string& name, Scene& into) {
  errors_.clear();
  fs::path file = sceneFile(name);
  std::string rel = "assets/scenes/" + name + ".json";
  json doc;
  std::string err;
  int language = -1;
  SceneExpansion expansion(root_, readJsonFile, errors_);
  if (!readJsonFile(file, doc, err)) {
    errors_.push_back(rel + ": " + err);
  } else if (expansion.expandScene(name, doc, language)) {
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "nodes") errors_.push_back(rel + ": " + it.key() + ": unknown scene field");
    into.setLanguage(language);
    // Kept apart from errors_, whose entries already carry their file name; these get the prefix
    // once, below.
    std::vector<std::string> problems;
    SceneBuild b{*this, into, rel, problems, {}};
    const json& nodes = doc["nodes"];
    for (size_t i = 0; i < nodes.size(); ++i)
      b.node(nodes[i], nullptr, "nodes[" + std::to_string(i) + "]");
    // Second pass: every node exists now, so references can point anywhere in the scene.
    RefResolver resolve = [&b](const json& v, const RefType& t, std::string& e) {
      return b.resolve(v, t, e);
    };
    RecordDefaults defaults = [this](const json& record) { return detailDefaults(record); };
    // "type" and "enabled" are named as exceptions because the first pass has dealt with them.
    for (auto& p : b.pending) {
      Component* c = p.component;
      readFields(
          *p.fields, [c](Fields& f) { c->describe(f); }, p.place, resolve, problems,
          {"type", "enabled"}, defaults);
    }
    for (auto& p : problems) errors_.push_back(rel + ": " + p);
    // The hooks wait until each component has its fields, so onLoaded() can follow a reference to
    // another component and find it filled. One problem anywhere keeps all of them from running.
    if (errors_.empty())
      for (auto& p : b.pending) p.component->onLoaded();
  }
  if (!errors_.empty()) {
    for (auto& e : errors_) Log::error(e);
    while (!into.roots().empty()) into.releaseRoot(into.roots().back().get());
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- texts from Details

const json* Content::detailDefaults(const json& record) {
  // A record that names a Detail takes its name, videoURL and language from that file as defaults.
  // Null means there are none to offer: no "detail" text, an unreadable file, or a Detail with
  // none of the three keys.
  auto d = record.find("detail");
  if (d == record.end() || !d->is_string()) return nullptr;
  std::string path = d->get<std::string>();
  auto it = detailTexts_.find(path);
  // The outcome is stored by path even when it is null, so a file shared by many records, or one
  // that cannot be read, is tried only once.
  if (it == detailTexts_.end()) {
    json j;
    std::string err;
    fs::path rel(path);
    // Only paths that stay under the root are opened: "details/pump.json" passes, while an
    // absolute path or one with a ".." step does not.
    bool inside = !path.empty() && !rel.is_absolute() &&
                  std::none_of(rel.begin(), rel.end(), [](auto& p) { return p == ".."; });
    json texts;  // stays null when the Detail cannot be read: the reference itself reports why
    if (inside && readJsonFile(root_ / rel, j, err) && j.is_object() &&
        j.value("type", std::string()) == "Detail")
      for (const char* key : {"name", "videoURL", "language"})
        if (j.contains(key)) texts[key] = j[key];
    it = detailTexts_.emplace(path, std::move(texts)).first;
  }
  return it->second.is_object() ? &it->second : nullptr;
}

// ---------------------------------------------------------------- assets

Asset* Content::asset(const std::string& path, const RefType& type, std::string& error) {
  // References with the same path text share one Asset, owned by assets_. The wanted type is
  // checked on a cache hit too, since another reference may have loaded the file as a different
  // kind.
  if (auto it = assets_.find(path); it != assets_.end()) {
    if (type.accepts(it->second.get())) return it->second.get();
    error = "the asset \"" + path + "\" is a " + it->second->typeName() + ", not a " + type.name;
    return nullptr;
  }
  fs::path rel(path);
  if (path.empty() || rel.is_absolute() ||
      std::any_of(rel.begin(), rel.end(), [](auto& p) { return p == ".."; })) {
    error = "\"" + path + "\" is not a path under assets/";
    return nullptr;
  }
  fs::path file = findFile(rel);
  if (file.empty()) {
    error = "refers to a missing asset \"" + path + "\"";
    return nullptr;
  }
  // loading_ holds the paths being read right now. If A refers to B and B back to A, the list is
  // A, B when A is asked for again, and the error ends what would otherwise be endless recursion.
  if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
    error = "the asset \"" + path + "\" refers to itself";
    return nullptr;
  }
  // Starts as the kind the reference wants, which stands when the extension is not one of those
  // below. A JSON file names its own kind, and media kinds follow from the extension, lowercased
  // so that ".PNG" counts as ".png".
  std::string typeName = type.name;
  std::string ext = rel.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
  if (ext == ".json") {
    json j;
    std::string e;
    if (!readJsonFile(file, j, e)) {
      error = "the asset \"" + path + "\" is " + e;
      return nullptr;
    }
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
      error = "the asset \"" + path + "\" has no \"type\"";
      return nullptr;
    }
    typeName = j["type"].get<std::string>();
  } else if (ext == ".png") {
    typeName = "Picture";
  } else if (ext == ".wav" || ext == ".ogg") {
    typeName = "AudioClip";
  } else if (ext == ".gltf" || ext == ".glb") {
    typeName = "Model";
  } else if (ext == ".mp4" || ext == ".webm" || ext == ".mkv" || ext == ".ogv") {
    typeName = "VideoClip";
  }
  const AssetType* at = Registry::asset(typeName);
  if (!at) {
    error = "the asset \"" + path + "\" is of an unknown kind \"" + typeName + "\"";
    return nullptr;
  }
  // read() can come back into asset() for nested references. Each of those calls pops what it
  // pushed, so the last entry is this path again when read() returns.
  loading_.push_back(path);
  std::string e;
  std::unique_ptr<Asset> a = at->read(file, e);
  loading_.pop_back();
  if (!a) {
    error = "the asset \"" + path + "\": " + e;
    return nullptr;
  }
  // Checked before storing: an asset of the wrong kind is dropped, and like a failed read it is
  // not cached, so the next reference reads the file again.
  if (!type.accepts(a.get())) {
    error = "the asset \"" + path + "\" is a " + a->typeName() + ", not a " + type.name;
    return nullptr;
  }
  a->setAssetPath(path);
  Asset* raw = a.get();
  assets_[path] = std::move(a);
  return raw;
}

// Reads a JSON asset whose "type" must equal `typeName`. There is no second pass as for scenes: an
// asset it refers to is loaded on the spot, while the fields are being read. All problems come
// back joined in `error`, separated by "; ".
bool readJsonAssetFields(const fs::path& file, const char* typeName,
                         const std::function<void(Fields&)>& describe, std::string& error) {
  json j;
  if (!readJsonFile(file, j, error)) return false;
  if (!j.is_object() || j.value("type", std::string()) != typeName) {
    error = std::string("expected an object with \"type\": \"") + typeName + "\"";
    return false;
  }
  std::vector<std::string> problems;
  Content* content = currentContent();
  RefResolver resolve = [content](const json& v, const RefType& t, std::string& e) -> Object* {
    // Assets are shared and belong to no scene, so there is no node tree here in which a node or
    // component path could be looked up.
    if (t.kind != RefKind::Asset || !content) {
      e = "an asset can only refer to other assets";
      return nullptr;
    }
    if (!v.is_string()) {
      e = std::string("expected the path of a ") + t.name + " asset";
      return nullptr;
    }
    return content->asset(v.get<std::string>(), t, e);
  };
  readFields(j, describe, "", resolve, problems, {"type"});
  if (!problems.empty()) {
    error = problems.front();
    for (size_t i = 1; i < problems.size(); ++i) error += "; " + problems[i];
    return false;
  }
  return true;
}

// Reads just the first 24 bytes, enough for the size; the pixels are not decoded and the Picture
// keeps the file's path. A shorter file fails as not being a PNG.
std::unique_ptr<Asset> readPicture(const fs::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[0] != 0x89 || h[1] != 'P' ||
      h[2] != 'N' || h[3] != 'G' || h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') {
    error = "not a PNG picture";
    return nullptr;
  }
  // PNG stores numbers with the highest byte first: the bytes 0, 0, 2, 128 give 2 * 256 + 128 =
  // 640. Width starts at byte 16, height at byte 20.
  auto be32 = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
  auto p = std::make_unique<Picture>();
  p->width = be32(16);
  p->height = be32(20);
  p->file = file.string();
  return p;
}

// ---------------------------------------------------------------- copies of nodes

namespace {
// Links originals to their copies: `pairs` holds nodes and components for redirecting references,
// `comps` only the components whose fields are still to be copied.
struct CloneMap {
  std::vector<std::pair<const Object*, Object*>> pairs;
  std::vector<std::pair<const Component*, Component*>> comps;
  Object* map(Object* o) const {
    for (auto& p : pairs)
      if (p.first == o) return p.second;
    // Whatever was not copied stays as it is: assets, nodes outside the tree, components skipped
    // by cloneTree(), and null.
    return o;
  }
};

// Copies the shape of the tree and each node's own state, but no component fields. A field may
// refer to a node not copied yet, so the map has to be complete first.
void cloneTree(const Node& src, Node& dst, CloneMap& m) {
  m.pairs.push_back({&src, &dst});
  dst.setTag(src.tag());
  dst.setLocalPositionRaw(src.localPosition());
  dst.setLocalRotation(src.localRotation());
  dst.setLocalScale(src.localScale());
  dst.setActive(src.activeSelf());
  for (auto& c : src.components()) {
    const BehaviourType* bt = Registry::behaviour(c->typeName());
    if (!bt) continue;  // types made in code only are not copied
    Component* copy = dst.addComponent(bt->create());
    copy->setEnabled(c->enabled());
    m.pairs.push_back({c.get(), copy});
    m.comps.push_back({c.get(), copy});
  }
  for (auto& ch : src.children()) {
    Node* copy = dst.addChild(ch->name());
    cloneTree(*ch, *copy, m);
  }
}
}  // namespace

// Without a parent the copy becomes a root of the original's scene, or of the active scene when
// the original is in none.
Node* instantiate(const Node& original, Node* parent) {
  // The copy is built detached from any scene, so no hook runs before it is complete.
  auto root = std::make_unique<Node>(original.name());
  CloneMap m;
  cloneTree(original, *root, m);
  for (auto& [from, to] : m.comps) {
    Component* src = const_cast<Component*>(from);
    // References within the tree move to the copy: if a component points at its sibling node, the
    // copied component points at the copied sibling. The const_cast is needed because describe()
    // serves reading and writing alike; here the source is only the side read from.
    copyFields([src](Fields& f) { src->describe(f); }, [dst = to](Fields& f) { dst->describe(f); },
               [&m](Object* o) { return m.map(o); });
  }
  // A separate loop, as in buildScene(): each hook finds the fields of the other copies already
  // filled.
  for (auto& [from, to] : m.comps) to->onLoaded();
  Node* raw = root.get();
  if (parent) {
    parent->adoptChild(std::move(root));
  } else if (Scene* s = original.scene() ? original.scene() : SceneManager::activeScene()) {
    s->adoptRoot(std::move(root));
    // The runtime is told about the new root only when the scene has finished loading and a
    // runtime exists.
    if (s->isLoaded() && Runtime::current()) Runtime::current()->nodeActivated(raw);
  }
  return raw;
}

}  // namespace el
