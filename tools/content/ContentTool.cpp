#include "tools/content/ContentTool.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "content/ContentTypes.h"
#include "content/Detail.h"
#include "content/EnginePart.h"
#include "content/Localization.h"
#include "content/Part.h"
#include "platform/assets/Content.h"
#include "platform/assets/Files.h"
#include "platform/assets/JsonFields.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "tools/content/LearnChecks.h"
#include "tools/content/PartChecks.h"

#ifndef ENGINELAB_SOURCE_ASSETS
#define ENGINELAB_SOURCE_ASSETS "assets"
#endif

namespace el::tools {

namespace fs = std::filesystem;
using nlohmann::json;
using ojson = nlohmann::ordered_json;  // rewritten files keep their key order

namespace {

constexpr const char* kUsage =
    "usage: enginelab content COMMAND [DIR]\n"
    "  label   give every Detail's localizations the Detail's name and editor labels\n"
    "  number  number the part lists of the scenes: index, and \"0: Piston\" names\n"
    "  check   load every scene and asset and report broken or missing content\n"
    "DIR is the assets folder (default: " ENGINELAB_SOURCE_ASSETS ").\n";

// ---------------------------------------------------------------- files

// How files are named in reports: as Content names them, from the assets folder.
std::string shown(const fs::path& root, const fs::path& file) {
  return "assets/" + fs::relative(file, root).generic_string();
}

bool readJson(const fs::path& file, ojson& out, std::string& error) {
  std::string text;
  if (!readTextFile(file, text, error)) return false;
  try {
    out = ojson::parse(text);
  } catch (const ojson::parse_error& e) {
    error = std::string("not valid JSON: ") + e.what();
    return false;
  }
  return true;
}

// A failed write never leaves a half-written content file.
bool writeJson(const fs::path& file, const ojson& doc, std::string& error) {
  return writeFileReplacing(file, doc.dump(2) + "\n", error);
}

// Files under `dir` with extension `ext`, in a stable order.
std::vector<fs::path> filesUnder(const fs::path& dir, std::string_view ext, bool recursive) {
  std::vector<fs::path> out;
  std::error_code ec;
  auto take = [&](const fs::directory_entry& e) {
    if (e.is_regular_file(ec) && e.path().extension() == ext) out.push_back(e.path());
  };
  if (recursive) {
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec))
      take(*it);
  } else {
    for (auto& e : fs::directory_iterator(dir, ec)) take(e);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string quoted(const std::string& s) { return ojson(s).dump(); }

// ---------------------------------------------------------------- field order

// Lists the top-level field names of a record in the order its describe() gives them.
class FieldNames final : public Fields {
 public:
  std::vector<std::string> names;
  void prim(const char* name, Prim) override { add(name); }
  void enumeration(const char* name, int&, std::span<const std::string_view>) override {
    add(name);
  }
  void ref(const char* name, RefBase&, const RefType&) override { add(name); }
  bool beginRecord(const char* name) override {
    add(name);
    return false;
  }
  void endRecord() override {}
  size_t beginList(const char* name, size_t) override {
    add(name);
    return 0;
  }
  void beginElement(size_t) override {}
  void endElement() override {}
  void endList() override {}

 private:
  void add(const char* name) {
    if (name) names.push_back(name);
  }
};

template <class T>
const std::vector<std::string>& fieldOrder() {
  static const std::vector<std::string> order = [] {
    T record;
    FieldNames names;
    record.describe(names);
    return names.names;
  }();
  return order;
}

// Sets `key` of a JSON record; a key the file lacks goes where the record's describe() puts it.
void setField(ojson& record, const std::string& key, const ojson& value,
              const std::vector<std::string>& order) {
  if (auto it = record.find(key); it != record.end()) {
    *it = value;
    return;
  }
  auto rank = [&](const std::string& k) {
    return static_cast<size_t>(std::find(order.begin(), order.end(), k) - order.begin());
  };
  const size_t mine = rank(key);
  ojson result = ojson::object();
  bool placed = false;
  for (auto it = record.begin(); it != record.end(); ++it) {
    if (!placed && mine < order.size() && rank(it.key()) > mine && rank(it.key()) < order.size()) {
      result[key] = value;
      placed = true;
    }
    result[it.key()] = it.value();
  }
  if (!placed) result[key] = value;
  record = std::move(result);
}

bool isType(const ojson& doc, std::string_view type) {
  if (!doc.is_object()) return false;
  auto it = doc.find("type");
  return it != doc.end() && it->is_string() && it->get<std::string>() == type;
}

struct Outcome {
  int changedFiles = 0;
  int failures = 0;  // files that could not be read or written
};

// ---------------------------------------------------------------- label

// A localization slot as the record loads it, so emptiness is judged by the record's own rule.
// References only need to be set or not: any written reference stands for a placeholder clip.
content::Localization readSlot(const ojson& slot) {
  content::Localization loc;
  if (!slot.is_object()) return loc;  // null is an empty slot
  static AudioClip placeholder;
  RefResolver anyClip = [](const json&, const RefType&, std::string&) -> Object* {
    return &placeholder;
  };
  std::vector<std::string> ignored;  // check reports malformed slots
  readFields(json(slot), [&loc](Fields& f) { loc.describe(f); }, "", anyClip, ignored);
  return loc;
}

// Applies Detail::labelLanguages to a Detail file's JSON; returns the changes made.
std::vector<std::string> labelDetail(ojson& doc) {
  std::vector<std::string> changes;
  auto lang = doc.find("language");
  if (lang == doc.end() || !lang->is_array()) return changes;
  content::Detail detail;
  if (auto n = doc.find("name"); n != doc.end() && n->is_string())
    detail.name = n->get<std::string>();
  detail.language.clear();
  for (auto& slot : *lang) detail.language.push_back(readSlot(slot));
  const std::vector<content::Localization> before = detail.language;
  if (!detail.labelLanguages()) return changes;
  const auto& order = fieldOrder<content::Localization>();
  for (size_t i = 0; i < before.size(); ++i) {
    const auto& was = before[i];
    const auto& now = detail.language[i];
    std::string place = "language[" + std::to_string(i) + "].";
    auto update = [&](const char* key, const std::string& from, const std::string& to) {
      if (from == to) return;
      setField((*lang)[i], key, to, order);
      changes.push_back(place + key + ": " + quoted(from) + " -> " + quoted(to));
    };
    update("name", was.name, now.name);
    update("localName", was.localName, now.localName);
  }
  return changes;
}

int runLabel(const fs::path& root, std::ostream& out, std::ostream& err) {
  Outcome result;
  int details = 0;
  for (const fs::path& file : filesUnder(root, ".json", true)) {
    ojson doc;
    std::string error;
    if (!readJson(file, doc, error)) {
      err << shown(root, file) << ": " << error << '\n';
      ++result.failures;
      continue;
    }
    if (!isType(doc, content::Detail::kTypeName)) continue;
    ++details;
    std::vector<std::string> changes = labelDetail(doc);
    if (changes.empty()) continue;  // untouched: the file stays byte for byte as it was
    if (!writeJson(file, doc, error)) {
      err << shown(root, file) << ": " << error << '\n';
      ++result.failures;
      continue;
    }
    ++result.changedFiles;
    for (auto& c : changes) out << shown(root, file) << ": " << c << '\n';
  }
  out << "label: " << result.changedFiles << " of " << details << " Detail files changed\n";
  return result.failures ? 1 : 0;
}

// ---------------------------------------------------------------- number

enum class ListKind {
  Parts,        // Part records: index = i + 1, name = "i: DetailName"
  EngineParts,  // EnginePart records: index = i + 1
};

struct PartListOwner {
  const char* behaviour;
  const char* field;
  ListKind kind;
};

// The behaviours whose part lists are numbered; a new scanner is one more line here.
constexpr PartListOwner kPartListOwners[] = {
    {"ARHandler", "engineParts", ListKind::Parts},      // image-target scanner
    {"MarkerHandler", "parts", ListKind::EngineParts},  // legacy marker scanner
};

class SceneNumbering {
 public:
  SceneNumbering(const fs::path& root, std::vector<std::string>& problems)
      : root_(root), problems_(problems) {}

  // Numbers every part list of one scene document; returns the changes made.
  std::vector<std::string> number(ojson& doc, const std::string& file) {
    file_ = file;
    changes_.clear();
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
      if (type != owner.behaviour) continue;
      auto list = c.find(owner.field);
      if (list == c.end() || !list->is_array()) continue;
      std::string at = place + " (" + type + ")." + owner.field;
      for (size_t i = 0; i < list->size(); ++i)
        part((*list)[i], i, owner.kind, at + "[" + std::to_string(i) + "]");
    }
  }

  void part(ojson& p, size_t i, ListKind kind, const std::string& place) {
    if (!p.is_object()) return;
    const auto& order = kind == ListKind::Parts ? fieldOrder<content::Part>()
                                                : fieldOrder<content::EnginePart>();
    set(p, "index", ojson(static_cast<int>(i) + 1), order, place);
    if (kind != ListKind::Parts) return;
    auto d = p.find("detail");
    if (d == p.end() || !d->is_string() || d->get<std::string>().empty()) return;  // no detail
    if (auto name = detailName(*d, place + ".detail"))
      set(p, "name", ojson(content::numberedPartName(i, *name)), order, place);
  }

  void set(ojson& record, const char* key, const ojson& value,
           const std::vector<std::string>& order, const std::string& place) {
    auto it = record.find(key);
    if (it != record.end() && *it == value) return;
    std::string from = it == record.end() ? "(none)" : it->dump();
    setField(record, key, value, order);
    changes_.push_back(place + "." + key + ": " + from + " -> " + value.dump());
  }

  // The name of the Detail asset at `path`, read from its file (once per path).
  std::optional<std::string> detailName(const std::string& path, const std::string& place) {
    if (auto it = names_.find(path); it != names_.end()) return it->second;
    std::optional<std::string> name;
    fs::path rel(path);
    std::string error;
    ojson doc;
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
    names_[path] = name;
    return name;
  }

  const fs::path& root_;
  std::vector<std::string>& problems_;
  std::string file_;
  std::vector<std::string> changes_;
  std::map<std::string, std::optional<std::string>> names_;
};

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
    if (changes.empty()) continue;
    if (!writeJson(file, doc, error)) {
      problems.push_back(name + ": " + error);
      continue;
    }
    ++result.changedFiles;
    for (auto& c : changes) out << name << ": " << c << '\n';
  }
  for (auto& p : problems) err << p << '\n';
  out << "number: " << result.changedFiles << " of " << sceneCount << " scene files changed\n";
  return problems.empty() ? 0 : 1;
}

// ---------------------------------------------------------------- check

struct CheckRun {
  Content& content;
  fs::path root;
  std::vector<std::string> problems;  // "FILE: PLACE: WHAT"
  int scenes = 0;
  int assets = 0;
  std::ostream* out = nullptr;  // for what a check tells beside its problems

  void report(std::string line) { problems.push_back(std::move(line)); }
  void report(const std::string& file, const std::string& place, const std::string& what) {
    problems.push_back(file + ": " + place + ": " + what);
  }
};

// Every scene of the build list; a broken one does not stop the others.
void checkScenes(CheckRun& run) {
  std::vector<std::string> list = run.content.buildList();
  if (list.empty()) run.report("assets/scenes: no scenes to load");
  for (size_t i = 0; i < list.size(); ++i) {
    Scene scene(list[i], static_cast<int>(i));
    ++run.scenes;
    if (!run.content.buildScene(list[i], scene))
      for (const std::string& e : run.content.errors()) run.report(e);
  }
}

// The asset kind Content gives a file by its extension, or null for files it does not load.
const char* assetKindOf(const fs::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
  if (ext == ".json") return "";  // named by its "type"
  if (ext == ".png") return "Picture";
  if (ext == ".wav" || ext == ".ogg") return "AudioClip";
  if (ext == ".gltf" || ext == ".glb") return "Model";
  return nullptr;
}

// Every asset file outside scenes/, loaded as a reference to it would load it.
void checkAssets(CheckRun& run) {
  std::vector<fs::path> files;
  std::error_code ec;
  const fs::path scenes = run.root / "scenes";
  // Node files (models, prefabs) are read by the scenes that instance them, not as assets.
  const fs::path models = run.root / "models", prefabs = run.root / "prefabs";
  for (auto it = fs::recursive_directory_iterator(run.root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (it->path() == scenes || it->path() == models || it->path() == prefabs) {
      it.disable_recursion_pending();
      continue;
    }
    const char* kind = assetKindOf(it->path());
    if (!it->is_regular_file(ec) || !kind) continue;
    if (*kind && !Registry::asset(kind)) continue;  // a kind this build does not load
    files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    ++run.assets;
    const std::string rel = fs::relative(file, run.root).generic_string();
    std::string error;
    if (run.content.asset(rel, refTypeOf<Asset>(), error)) continue;
    // Content words it as 'the asset "PATH" ...'; the file leads the line here instead.
    const std::string prefix = "the asset " + quoted(rel);
    if (error.rfind(prefix, 0) == 0) error.erase(0, prefix.size());
    const std::string shownFile = "assets/" + rel;
    if (error.rfind(": ", 0) != 0) {
      // The file as a whole: not JSON, no type, an unknown kind.
      run.report(shownFile + ":" + (error.rfind(" is ", 0) == 0 ? error.substr(3) : error));
      continue;
    }
    // The reader's field problems come joined by "; ", one "PLACE: WHAT" each.
    error.erase(0, 2);
    for (size_t start = 0; start <= error.size();) {
      size_t end = error.find("; ", start);
      if (end == std::string::npos) end = error.size();
      run.report(shownFile + ": " + error.substr(start, end - start));
      start = end + 2;
    }
  }
}

// Every Detail needs its English and Malay title and description.
void checkLanguages(CheckRun& run) {
  for (const auto& [path, asset] : run.content.loadedAssets()) {
    const auto* detail = dynamic_cast<const content::Detail*>(asset.get());
    if (!detail) continue;
    const std::string file = "assets/" + path;
    for (int lang : {content::kEnglish, content::kMalay}) {
      const auto i = static_cast<size_t>(lang);
      const std::string what = "missing " + std::string(content::Localization::languageNames[i]) +
                               " text";
      const std::string place = "language[" + std::to_string(i) + "]";
      if (i >= detail->language.size() || detail->language[i].isEmptySlot()) {
        run.report(file, place, what);
        continue;
      }
      if (detail->language[i].name.empty()) run.report(file, place + ".name", what);
      if (detail->language[i].description.empty()) run.report(file, place + ".description", what);
    }
  }
}

struct Check {
  const char* name;
  void (*run)(CheckRun&);
};

// The checks, in order (languages reads the assets the earlier checks loaded). A new check is
// one function and one line here.
constexpr Check kChecks[] = {
    {"scenes", checkScenes},
    {"assets", checkAssets},
    {"languages", checkLanguages},
    {"part texts", [](CheckRun& r) { checkPartTexts(r.content, r.root, [&r](const std::string& l) { r.report(l); }); }},
    {"part lists", [](CheckRun& r) { checkPartListsAlign(r.content, r.root, [&r](const std::string& l) { r.report(l); }); }},
    {"video links", [](CheckRun& r) { checkVideoLinks(r.content, r.root, [&r](const std::string& l) { r.report(l); }); }},
    {"topics and quizzes", [](CheckRun& r) { checkLearningContent(r.content, r.root, [&r](const std::string& l) { r.report(l); }); }},
    {"pictures", [](CheckRun& r) {
       checkPictureRichness(r.content, r.root, [&r](const std::string& l) { r.report(l); }, *r.out);
     }},
};

int runCheck(const fs::path& root, std::ostream& out, const std::function<void()>& registerTypes) {
  registerPlatformTypes();
  content::registerContentTypes();
  if (registerTypes) registerTypes();
  // Some behaviours ask the runtime (the screen size) as soon as they join a node; scenes are
  // built as the app builds them, never started.
  std::optional<Runtime> runtime;
  if (!Runtime::current()) runtime.emplace();
  Content content(root);
  // Assets that refer to other assets find them through the current content.
  Content* previous = currentContent();
  setCurrentContent(&content);
  CheckRun run{content, root, {}};
  run.out = &out;
  for (const Check& check : kChecks) check.run(run);
  setCurrentContent(previous);
  for (const std::string& p : run.problems) out << p << '\n';
  if (!run.problems.empty()) {
    out << "check: " << run.problems.size() << " problem" << (run.problems.size() == 1 ? "" : "s")
        << " in " << run.scenes << " scenes and " << run.assets << " assets\n";
    return 1;
  }
  out << "check: no problems in " << run.scenes << " scenes and " << run.assets << " assets\n";
  return 0;
}

}  // namespace

int runContentCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const std::function<void()>& registerTypes) {
  auto usage = [&](const std::string& why) {
    err << "enginelab content: " << why << '\n' << kUsage;
    return 2;
  };
  auto isHelp = [](const std::string& a) { return a == "--help" || a == "-h" || a == "help"; };
  if (args.empty()) return usage("missing command");
  if (std::any_of(args.begin(), args.end(), isHelp)) {
    out << kUsage;
    return 0;
  }
  const std::string& command = args[0];
  if (command != "label" && command != "number" && command != "check")
    return usage("unknown command \"" + command + "\"");
  std::optional<fs::path> dir;
  for (size_t i = 1; i < args.size(); ++i) {
    if (!args[i].empty() && args[i][0] == '-') return usage("unknown flag \"" + args[i] + "\"");
    if (dir) return usage("more than one folder given");
    dir = args[i];
  }
  const fs::path root = dir ? *dir : fs::path(ENGINELAB_SOURCE_ASSETS);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    err << "enginelab content: " << root.string() << " is not a folder\n";
    return 2;
  }
  if (command == "label") return runLabel(root, out, err);
  if (command == "number") return runNumber(root, out, err);
  return runCheck(root, out, registerTypes);
}

}  // namespace el::tools
