/*
 * Checks model files, scene expansion and captions, sending each problem as one line to the
 * caller's report function. checkModels reads the node files from disk and expands each on its
 * own, then asks the scene views whether a scene uses it. checkExpansion passes on what the views
 * gathered while expanding. checkCaptions loads the captions table first and then holds each
 * LocalizedText of the scenes against it.
 */
#include "tools/content/LayoutChecks.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "content/Captions.h"
#include "platform/assets/Content.h"
#include "platform/assets/SceneExpansion.h"
#include "tools/content/SceneViews.h"

namespace el::tools {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Keeps a message short: a text over 40 bytes becomes its first 37 and "...", so 40 again before
// the quotes.
std::string show(const std::string& s) {
  std::string t = s.size() > 40 ? s.substr(0, 37) + "..." : s;
  return "\"" + t + "\"";
}
}  // namespace

void checkModels(const fs::path& root, const SceneViews& scenes, const Report& report) {
  std::vector<fs::path> files;
  // With an error code, a folder that does not exist ends its loop at once instead of throwing.
  std::error_code ec;
  for (const char* folder : kNodeFileFolders)
    for (auto it = fs::recursive_directory_iterator(root / folder, ec); !ec && it != fs::end(it);
         it.increment(ec))
      if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  // Directory order is unspecified; sorting keeps the reports in the same order on each run.
  std::sort(files.begin(), files.end());
  std::vector<std::string> problems;
  // Its own expansion: what the scenes instance is known from theirs.
  SceneExpansion expansion(root, readContentJson, problems);
  for (const fs::path& f : files) {
    const std::string rel = f.lexically_relative(root).generic_string();
    const std::string file = "assets/" + rel;
    json doc;
    std::string error;
    if (!readContentJson(f, doc, error)) {
      report(file + ": " + error);
      continue;
    }
    if (!doc.is_object() || !doc.contains("name") || !doc["name"].is_string()) {
      report(file + ": a model is a node: an object with its \"name\"");
      continue;
    }
    if (doc.contains("type")) {
      report(file + ": type: a model is a node, not an asset with a \"type\"");
      continue;
    }
    // Expanded as an instance of itself would be, so its own instances are followed.
    json nodes = json::array({{{"name", doc["name"]}, {"instance", rel}}});
    // The expansion writes into this one list for all files, so without clearing it an earlier
    // file's problems would be reported again under later ones.
    problems.clear();
    expansion.expandNodes(nodes, file, "");
    for (auto& p : problems) report(p);
    // `rel` is relative to the assets root, such as "models/x.json", without the "assets/" that
    // messages carry.
    if (!scenes.instanced().count(rel)) report(file + ": no scene instances this model");
  }
}

void checkExpansion(const SceneViews& scenes, const Report& report) {
  for (const std::string& p : scenes.problems()) report(p);
}

void checkCaptions(Content& content, const SceneViews& scenes, const Report& report) {
  const std::string tableFile = std::string("assets/") + content::Captions::kPath;
  std::string error;
  const auto* table = dynamic_cast<const content::Captions*>(
      content.asset(content::Captions::kPath, refTypeOf<content::Captions>(), error));
  std::map<std::string, size_t> malay;  // English -> entry, for entries with a Malay text
  // A table that does not load is not reported by itself here; it shows in the message of each
  // caption that needs it.
  if (table) {
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < table->captions.size(); ++i) {
      const content::Caption& c = table->captions[i];
      const std::string at = tableFile + ": captions[" + std::to_string(i) + "]";
      if (c.english.empty()) {
        report(at + ".english: missing English text");
        continue;
      }
      // The first entry keeps its position in `seen`, so a third copy also points to the first. A
      // duplicate still goes on to the Malay check.
      if (auto [it, fresh] = seen.emplace(c.english, i); !fresh)
        report(at + ".english: " + show(c.english) + " is in the table already at captions[" +
               std::to_string(it->second) + "]");
      if (c.malay.empty())
        report(at + ".malay: " + show(c.english) + " has no Malay text");
      else
        malay.emplace(c.english, i);
    }
  }
  scenes.forEachComponent([&](const ComponentAt& c) {
    if (c.type != "LocalizedText") return;
    const std::string at = c.scene.file + ": " + c.place;
    const std::string english = c.fields.value("english", "");
    if (english.empty()) {
      report(at + ".english: missing English caption");
      return;
    }
    // The lookup is by the exact English text, so a difference in case or spacing counts as no
    // translation.
    if (!c.fields.value("malay", "").empty() || malay.count(english)) return;
    report(at + ".english: " + show(english) + " has no Malay: no \"malay\" of its own and " +
           (table ? "none in " + tableFile : tableFile + " cannot be read"));
  });
}

}  // namespace el::tools
