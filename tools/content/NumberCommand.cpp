// `enginelab content number`.

#include "content/Part.h"
#include "tools/content/ContentFiles.h"

#ifndef ENGINELAB_SOURCE_ASSETS
#define ENGINELAB_SOURCE_ASSETS "assets"
#endif

namespace el::tools {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// One row per pair of behaviour type and field name; both are matched exactly against the scene's
// JSON.
struct PartListOwner {
  const char* behaviour;
  const char* field;
};

// The behaviours whose part lists (Part records) are numbered: index = i + 1, name =
// "i: DetailName". A new scanner is one more line here.
constexpr PartListOwner kPartListOwners[] = {
    {"ARHandler", "engineParts"},           // image-target scanner
    {"ScannerHandler", "engineParts"},      // coded-marker scanner
    {"DualScannerHandler", "engineParts"},  // markers and pictures
};

// Walks the node tree of a scene document and corrects its part records in place. One object
// serves all scenes of a run, so a Detail named in several of them is read once. file_ and
// changes_ belong to the scene in hand and are reset by number.
class SceneNumbering {
 public:
  SceneNumbering(const fs::path& root, std::vector<std::string>& problems)
      : root_(root), problems_(problems) {}

  // Numbers every part list of one scene document; returns the changes made.
  std::vector<std::string> number(ojson& doc, const std::string& file) {
    file_ = file;
    changes_.clear();
    // An overlay's part lists are its base's, numbered there.
    if (doc.is_object() && doc.contains("base")) return {};
    auto nodes = doc.is_object() ? doc.find("nodes") : doc.end();
    if (!doc.is_object() || nodes == doc.end() || !nodes->is_array()) {
      problems_.push_back(file + ": expected an object with a list of \"nodes\"");
      return {};
    }
    for (size_t i = 0; i < nodes->size(); ++i)
      node((*nodes)[i], "nodes[" + std::to_string(i) + "]");
    return changes_;
  }

 private:
  // Visits the node's components before its children. `place` grows on the way down to say where a
  // change was made, as in "nodes[0].children[2].components[1]". Lists that are absent or of
  // another type are passed over.
  void node(ojson& n, const std::string& place) {
    if (!n.is_object()) return;
    if (auto cs = n.find("components"); cs != n.end() && cs->is_array())
      for (size_t i = 0; i < cs->size(); ++i)
        component((*cs)[i], place + ".components[" + std::to_string(i) + "]");
    if (auto ch = n.find("children"); ch != n.end() && ch->is_array())
      for (size_t i = 0; i < ch->size(); ++i)
        node((*ch)[i], place + ".children[" + std::to_string(i) + "]");
  }

  void component(ojson& c, const std::string& place) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) return;
    const std::string type = c["type"].get<std::string>();
    for (const PartListOwner& owner : kPartListOwners) {
      // The loop goes on after a match, so a behaviour with two part lists can have two rows.
      if (type != owner.behaviour) continue;
      auto list = c.find(owner.field);
      if (list == c.end() || !list->is_array()) continue;
      std::string at = place + " (" + type + ")." + owner.field;
      for (size_t i = 0; i < list->size(); ++i)
        part((*list)[i], i, at + "[" + std::to_string(i) + "]");
    }
  }

  // The index counts from 1 and the number in the name from 0: the first entry, with the Detail
  // "Piston", gets index 1 and the name "0: Piston". The position in the list decides both,
  // whatever stood there before.
  void part(ojson& p, size_t i, const std::string& place) {
    if (!p.is_object()) return;
    const auto& order = fieldOrder<content::Part>();
    set(p, "index", ojson(static_cast<int>(i) + 1), order, place);
    auto d = p.find("detail");
    // An entry without a Detail keeps its name but has its index set all the same.
    if (d == p.end() || !d->is_string() || d->get<std::string>().empty()) return;  // no detail
    if (auto name = detailName(*d, place + ".detail"))
      set(p, "name", ojson(content::numberedPartName(i, *name)), order, place);
  }

  // Writes only a value that differs, so a second run over the same scenes finds no changes and
  // rewrites no file.
  void set(ojson& record, const char* key, const ojson& value,
           const std::vector<std::string>& order, const std::string& place) {
    auto it = record.find(key);
    if (it != record.end() && *it == value) return;
    // The old value must be turned to text before setField, which overwrites it or inserts a key
    // and may leave `it` invalid.
    std::string from = it == record.end() ? "(none)" : it->dump();
    setField(record, key, value, order);
    changes_.push_back(place + "." + key + ": " + from + " -> " + value.dump());
  }

  // The name of the Detail asset at `path`, read from its file (once per path).
  std::optional<std::string> detailName(const std::string& path, const std::string& place) {
    // Failures are remembered as an empty optional, so a broken Detail is reported at the first
    // place that names it and not again.
    if (auto it = names_.find(path); it != names_.end()) return it->second;
    std::optional<std::string> name;
    fs::path rel(path);
    std::string error;
    ojson doc;
    // Joining root_ with an absolute path would drop root_, and ".." could climb out of it, so
    // both are refused before any file is opened.
    if (rel.is_absolute() ||
        std::any_of(rel.begin(), rel.end(), [](const fs::path& s) { return s == ".."; })) {
      error = quoted(path) + " is not a path under assets/";
    } else if (!readJson(root_ / rel, doc, error)) {
      error = "the Detail " + quoted(path) + " " + error;
    } else if (!isType(doc, content::Detail::kTypeName)) {
      error = quoted(path) + " is not a Detail";
    } else if (auto n = doc.find("name"); n != doc.end() && n->is_string()) {
      name = n->get<std::string>();
    } else {
      error = "the Detail " + quoted(path) + " has no name";
    }
    if (!name) problems_.push_back(file_ + ": " + place + ": " + error);
    // Stored for failure as well as success; the lookup at the top relies on it.
    names_[path] = name;
    return name;
  }

  // root_ and problems_ are references, so the caller's path and list must outlive this object.
  const fs::path& root_;
  std::vector<std::string>& problems_;
  std::string file_;
  std::vector<std::string> changes_;
  std::map<std::string, std::optional<std::string>> names_;
};

}  // namespace

// Each scene is read, numbered in memory and written back only when something changed. A file that
// fails is noted and the rest still go on, so the exit status can be 1 although other scenes were
// rewritten.
int runNumber(const fs::path& root, std::ostream& out, std::ostream& err) {
  Outcome result;
  std::vector<std::string> problems;
  SceneNumbering numbering(root, problems);
  const fs::path scenes = root / "scenes";
  int sceneCount = 0;
  for (const fs::path& file : filesUnder(scenes, ".json", false)) {
    if (file.stem() == "build") continue;  // the build list, not a scene
    ++sceneCount;
    const std::string name = shown(root, file);
    ojson doc;
    std::string error;
    if (!readJson(file, doc, error)) {
      problems.push_back(name + ": " + error);
      continue;
    }
    std::vector<std::string> changes = numbering.number(doc, name);
    // Leaving here keeps an unchanged file as it is on disk, formatting included.
    if (changes.empty()) continue;
    if (!writeJson(file, doc, error)) {
      problems.push_back(name + ": " + error);
      continue;
    }
    ++result.changedFiles;
    // Changes are listed only after the write succeeded, so the output names nothing that did not
    // reach the file.
    for (auto& c : changes) out << name << ": " << c << '\n';
  }
  // Covers both what the numbering found and what could not be read or written, after all scenes
  // are done.
  for (auto& p : problems) err << p << '\n';
  out << "number: " << result.changedFiles << " of " << sceneCount << " scene files changed\n";
  return problems.empty() ? 0 : 1;
}

}  // namespace el::tools
