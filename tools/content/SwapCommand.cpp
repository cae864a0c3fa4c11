// `enginelab content swap SCENE A B [--dry-run] [DIR]`: exchanges the parts with marker numbers A
// and B (counting from 1) in a scene's part list and everywhere that list's order is kept, so
// the printed markers, the scanners and the viewers stay lined up:
//   - the catalogue (catalogue/parts.json), whose order the marker sheet prints;
//   - every part list of every scene (scanners and viewers), entries exchanged whole;
//   - the entries' marker ids ("index") and numbered names ("1: Piston Rings"), and every other
//     record's numbered name for those two parts, renumbered by the new positions;
//   - the picture targets' positions in their scanner's list (engineComponent).
// Only those values change: the rest of each file keeps its bytes. Nothing is written when any
// file is out of line with the catalogue (`content check` says where), and each file is
// replaced whole, never left half-written.

#include <charconv>
#include <map>
#include <optional>
#include <ostream>

#include "content/Part.h"
#include "content/PartCatalogue.h"
#include "platform/assets/Files.h"
#include "tools/content/ContentFiles.h"
#include "tools/content/JsonSpans.h"

#ifndef ENGINELAB_SOURCE_ASSETS
#define ENGINELAB_SOURCE_ASSETS "assets"
#endif

namespace el::tools {

namespace fs = std::filesystem;
using content::PartCatalogue;

namespace {

constexpr const char* kSwapUsage =
    "usage: enginelab content swap SCENE A B [--dry-run] [DIR]\n"
    "  exchanges the parts with marker numbers A and B (from 1) in SCENE's part list, in the\n"
    "  catalogue and in every scene list that follows it; --dry-run shows what would change\n";

// The fields that hold part lists in marker order, by behaviour.
struct ListOwner {
  const char* type;
  const char* field;
};
constexpr ListOwner kListOwners[] = {
    {"ARHandler", "engineParts"},
    {"ScannerHandler", "engineParts"},
    {"DualScannerHandler", "engineParts"},
    {"MarkerHandler", "parts"},
    {"ExViewer2", "parts"},
    {"ExViewer", "parts"},
};
// Picture targets name their part by its position in the scanner's list.
constexpr const char* kPictureTarget = "ImageTargetTrackableEventHandler";
constexpr const char* kPictureTargetField = "engineComponent";

struct PartList {
  std::string owner;  // "ARHandler.engineParts"
  const JsonSpan* list = nullptr;
};

struct File {
  fs::path path;
  std::string name;  // as reports name it
  std::string text;
  JsonSpan doc;
  std::vector<PartList> lists;
  TextEdits edits;
  std::vector<std::string> changes;
};

std::optional<int> markerNumber(const std::string& word) {
  int v = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return v;
}

std::string detailOf(const JsonSpan& record) {
  const JsonSpan* d = record.isObject() ? record.member("detail") : nullptr;
  return d && d->isString() ? d->text : std::string();
}

// A numbered name "12: Oil Sump": its number and the name after it.
bool splitNumbered(const std::string& name, std::string& rest) {
  size_t colon = name.find(": ");
  if (colon == 0 || colon == std::string::npos || name.find_first_not_of("0123456789") != colon)
    return false;
  rest = name.substr(colon + 2);
  return true;
}

template <class F>
void forEachObject(const JsonSpan& v, F&& visit) {
  if (v.isObject()) {
    visit(v);
    for (auto& [k, m] : v.members) forEachObject(m, visit);
  } else if (v.isArray()) {
    for (auto& item : v.items) forEachObject(item, visit);
  }
}

void findLists(File& f) {
  forEachObject(f.doc, [&](const JsonSpan& o) {
    const JsonSpan* type = o.member("type");
    if (!type || !type->isString()) return;
    for (const ListOwner& owner : kListOwners)
      if (type->text == owner.type)
        if (const JsonSpan* list = o.member(owner.field); list && list->isArray())
          f.lists.push_back({std::string(owner.type) + "." + owner.field, list});
  });
}

bool readFile(File& f, std::string& error) {
  if (!readTextFile(f.path, f.text, error)) return false;
  return readJsonSpans(f.text, f.doc, error);
}

class Swap {
 public:
  Swap(size_t a, size_t b, std::string detailA, std::string detailB)
      : a_(a), b_(b), detailA_(std::move(detailA)), detailB_(std::move(detailB)) {}

  // Exchanges entries a and b of a list and renumbers them for their new places.
  void list(File& f, const PartList& l) {
    const JsonSpan& ea = l.list->items[a_];
    const JsonSpan& eb = l.list->items[b_];
    f.edits.move(ea, eb);
    f.edits.move(eb, ea);
    renumber(f, ea, b_);
    renumber(f, eb, a_);
    f.changes.push_back(l.owner + ": entries " + std::to_string(a_ + 1) + " and " +
                        std::to_string(b_ + 1) + " exchanged");
  }

  // The records outside the lists that carry the two parts' numbered names, and the picture
  // targets' positions.
  void rest(File& f, bool listsSwapped) {
    forEachObject(f.doc, [&](const JsonSpan& o) {
      if (insideSwapped(f, o)) return;
      std::string d = detailOf(o);
      if (!d.empty() && (d == detailA_ || d == detailB_))
        if (const JsonSpan* n = o.member("name"); n && n->isString())
          rename(f, *n, d == detailA_ ? b_ : a_);
      const JsonSpan* type = o.member("type");
      if (!listsSwapped || !type || !type->isString() || type->text != kPictureTarget) return;
      const JsonSpan* at = o.member(kPictureTargetField);
      if (!at || at->kind != JsonSpan::Kind::Number) return;
      auto pos = markerNumber(at->text);
      if (!pos || (*pos != int(a_) && *pos != int(b_))) return;
      int to = *pos == int(a_) ? int(b_) : int(a_);
      f.edits.replace(*at, std::to_string(to));
      f.changes.push_back(std::string(kPictureTarget) + "." + kPictureTargetField + ": " +
                          at->text + " -> " + std::to_string(to));
    });
  }

 private:
  void renumber(File& f, const JsonSpan& entry, size_t to) {
    if (!entry.isObject()) return;
    if (const JsonSpan* index = entry.member("index");
        index && index->kind == JsonSpan::Kind::Number)
      f.edits.replace(*index, std::to_string(to + 1));
    if (const JsonSpan* n = entry.member("name"); n && n->isString()) rename(f, *n, to, false);
  }

  void rename(File& f, const JsonSpan& name, size_t to, bool report = true) {
    std::string rest;
    if (!splitNumbered(name.text, rest)) return;
    std::string now = content::numberedPartName(to, rest);
    if (now == name.text) return;
    f.edits.replace(name, tools::quoted(now));
    if (report) f.changes.push_back("\"" + name.text + "\" -> \"" + now + "\"");
  }

  bool insideSwapped(const File& f, const JsonSpan& o) const {
    for (const PartList& l : f.lists)
      for (size_t i : {a_, b_}) {
        const JsonSpan& e = l.list->items[i];
        if (o.begin >= e.begin && o.end <= e.end) return true;
      }
    return false;
  }

  size_t a_, b_;
  std::string detailA_, detailB_;
};

}  // namespace

int runSwap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto usage = [&](const std::string& why) {
    err << "enginelab content swap: " << why << '\n' << kSwapUsage;
    return 2;
  };
  bool dryRun = false;
  std::vector<std::string> words;
  for (const std::string& a : args) {
    if (a == "--dry-run")
      dryRun = true;
    else if (a.size() > 1 && a[0] == '-' && !markerNumber(a))
      return usage("unknown flag \"" + a + "\"");
    else
      words.push_back(a);
  }
  if (words.size() < 3) return usage("a scene and two marker numbers are needed");
  if (words.size() > 4) return usage("more than one folder given");
  const std::string& sceneName = words[0];
  auto from = markerNumber(words[1]);
  auto to = markerNumber(words[2]);
  if (!from) return usage("\"" + words[1] + "\" is not a marker number");
  if (!to) return usage("\"" + words[2] + "\" is not a marker number");
  const fs::path root = words.size() == 4 ? fs::path(words[3]) : fs::path(ENGINELAB_SOURCE_ASSETS);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    err << "enginelab content swap: " << root.string() << " is not a folder\n";
    return 2;
  }
  const fs::path scenes = root / "scenes";
  const fs::path scenePath = scenes / (sceneName + ".json");
  if (sceneName.empty() || sceneName.find_first_of("/\\") != std::string::npos ||
      sceneName == "build" || !fs::is_regular_file(scenePath, ec)) {
    err << "enginelab content swap: there is no scene \"" << sceneName << "\" in "
        << shown(root, scenes) << '\n';
    return 2;
  }

  // Every scene, read before anything changes.
  std::vector<File> files;
  std::vector<std::string> problems;
  File* chosen = nullptr;
  for (const fs::path& p : filesUnder(scenes, ".json", false)) {
    if (p.stem() == "build") continue;
    File f;
    f.path = p;
    f.name = shown(root, p);
    std::string error;
    if (!readFile(f, error)) {
      problems.push_back(f.name + ": " + error);
      continue;
    }
    files.push_back(std::move(f));
  }
  // The files' spans point into the vector's elements: find the lists once it no longer grows.
  for (File& f : files) {
    findLists(f);
    if (f.path.filename() == scenePath.filename()) chosen = &f;
  }
  if (!chosen) {
    for (auto& p : problems) err << p << '\n';
    return 1;
  }
  if (chosen->doc.isObject() && chosen->doc.member("base")) {
    const JsonSpan* base = chosen->doc.member("base");
    err << "enginelab content swap: \"" << sceneName << "\" is an overlay: its part list is "
        << (base->isString() ? "\"" + base->text + "\"" : std::string("its base's")) << "'s\n";
    return 2;
  }
  if (chosen->lists.empty()) {
    err << "enginelab content swap: " << chosen->name << " has no part list\n";
    return 2;
  }
  const size_t count = chosen->lists.front().list->items.size();
  if (count == 0) {
    err << "enginelab content swap: the part list of " << chosen->name << " is empty\n";
    return 2;
  }
  auto clampMarker = [&](int n) {
    return static_cast<size_t>(std::clamp<long>(n, 1, long(count)));
  };
  const size_t a = clampMarker(*from), b = clampMarker(*to);
  if (a == b) {
    out << "swap: marker " << a << " with itself: nothing changes\n";
    return problems.empty() ? 0 : 1;
  }
  const size_t a0 = std::min(a, b) - 1, b0 = std::max(a, b) - 1;

  // The catalogue, when there is one, decides which lists follow the markers.
  std::optional<File> catalogue;
  const JsonSpan* ids = nullptr;
  if (fs::path cp = root / PartCatalogue::kPath; fs::is_regular_file(cp, ec)) {
    catalogue.emplace();
    catalogue->path = cp;
    catalogue->name = shown(root, cp);
    std::string error;
    if (!readFile(*catalogue, error)) {
      problems.push_back(catalogue->name + ": " + error);
    } else if (ids = catalogue->doc.isObject() ? catalogue->doc.member("parts") : nullptr;
               !ids || !ids->isArray() || ids->items.size() != count) {
      problems.push_back(catalogue->name + ": its parts do not line up with the " +
                         std::to_string(count) + " entries of " + chosen->name);
      ids = nullptr;
    }
  }
  std::string detailA = detailOf(chosen->lists.front().list->items[a0]);
  std::string detailB = detailOf(chosen->lists.front().list->items[b0]);
  if (ids) {
    detailA = ids->items[a0].isString() ? PartCatalogue::detailPath(ids->items[a0].text) : "";
    detailB = ids->items[b0].isString() ? PartCatalogue::detailPath(ids->items[b0].text) : "";
  }

  // Which lists move: with a catalogue every list of every scene, each of which must then have
  // the catalogue's parts at both places; without one, only the chosen scene's.
  Swap swap(a0, b0, detailA, detailB);
  for (File& f : files) {
    if (!catalogue && &f != chosen) continue;
    if (f.doc.isObject() && f.doc.member("base")) continue;  // overlays follow their base
    for (const PartList& l : f.lists) {
      const auto& items = l.list->items;
      std::string why;
      if (items.size() != count)
        why = "has " + std::to_string(items.size()) + " entries, not " + std::to_string(count);
      for (size_t i : {a0, b0}) {
        std::string d = why.empty() ? detailOf(items[i]) : std::string();
        if (ids && !d.empty() && d != (i == a0 ? detailA : detailB))
          why = "entry " + std::to_string(i + 1) + " is " + tools::quoted(d) + ", not " +
                tools::quoted(i == a0 ? detailA : detailB);
      }
      if (!why.empty()) {
        problems.push_back(f.name + ": " + l.owner + " does not follow the catalogue: " + why);
        continue;
      }
      swap.list(f, l);
    }
    swap.rest(f, !f.changes.empty());
  }
  if (!problems.empty()) {
    for (auto& p : problems) err << p << '\n';
    err << "swap: nothing written\n";
    return 1;
  }
  if (catalogue && ids) {
    catalogue->edits.move(ids->items[a0], ids->items[b0]);
    catalogue->edits.move(ids->items[b0], ids->items[a0]);
    catalogue->changes.push_back("parts: " + ids->items[a0].text + " and " + ids->items[b0].text +
                                 " exchanged");
  }

  std::vector<File*> changed;
  if (catalogue && !catalogue->edits.empty()) changed.push_back(&*catalogue);
  for (File& f : files)
    if (!f.edits.empty()) changed.push_back(&f);
  int written = 0;
  for (File* f : changed) {
    for (auto& c : f->changes) out << f->name << ": " << c << '\n';
    if (dryRun) continue;
    std::string error;
    if (!writeFileReplacing(f->path, f->edits.apply(f->text), error)) {
      err << f->name << ": " << error << '\n';
      continue;
    }
    ++written;
  }
  out << "swap: markers " << a0 + 1 << " and " << b0 + 1 << ": " << changed.size() << " files "
      << (dryRun ? "would change (dry run, nothing written)" : "changed") << '\n';
  return dryRun || written == static_cast<int>(changed.size()) ? 0 : 1;
}

}  // namespace el::tools
