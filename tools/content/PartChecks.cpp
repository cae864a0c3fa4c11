#include "tools/content/PartChecks.h"

#include <ostream>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/Detail.h"
#include "platform/app/Url.h"
#include "platform/assets/Content.h"
#include "platform/assets/Files.h"
#include "platform/assets/JsonText.h"
#include "vision/PictureTracker.h"
#include "vision/Vision.h"

namespace el::tools {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A list of part records in a scene file, with where it is.
struct PartList {
  std::string file;   // "assets/scenes/Scan v3.json"
  std::string place;  // "nodes[2].components[0] (ARHandler).engineParts"
  const json* parts;
};

// Fields that hold part records, by behaviour.
struct Owner {
  const char* type;
  const char* field;
};
constexpr Owner kScanners[] = {{"ARHandler", "engineParts"}, {"ScannerHandler", "engineParts"},
                               {"DualScannerHandler", "engineParts"}};
constexpr Owner kViewer{"ExViewer2", "parts"};

void collect(const json& nodes, const std::string& place, const std::string& file, const Owner* owners,
             size_t ownerCount, std::vector<PartList>& out) {
  if (!nodes.is_array()) return;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const json& n = nodes[i];
    std::string at = place + "[" + std::to_string(i) + "]";
    if (auto cs = n.find("components"); cs != n.end() && cs->is_array())
      for (size_t c = 0; c < cs->size(); ++c) {
        const json& comp = (*cs)[c];
        std::string type = comp.value("type", "");
        for (size_t o = 0; o < ownerCount; ++o)
          if (type == owners[o].type && comp.contains(owners[o].field) && comp[owners[o].field].is_array())
            out.push_back({file, at + ".components[" + std::to_string(c) + "] (" + type + ")." + owners[o].field,
                           &comp[owners[o].field]});
      }
    if (auto ch = n.find("children"); ch != n.end()) collect(*ch, at + ".children", file, owners, ownerCount, out);
  }
}

bool readJson(const fs::path& file, json& out) {
  std::string text, error;
  if (!readTextFile(file, text, error)) return false;
  return parseJsonText(text, out, error);
}

// Scene files are read once per check; broken ones are the scene check's to report.
std::vector<std::pair<std::string, json>> sceneFiles(const fs::path& root) {
  std::vector<std::pair<std::string, json>> out;
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(root / "scenes", ec))
    if (e.path().extension() == ".json" && e.path().stem() != "build") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    json j;
    if (readJson(f, j) && j.is_object()) out.push_back({"assets/scenes/" + f.filename().string(), std::move(j)});
  }
  return out;
}

const json& nodesOf(const json& scene) {
  static const json kNone = json::array();
  auto it = scene.find("nodes");
  return it != scene.end() ? *it : kNone;
}

const content::Detail* detailOf(Content& content, const json& record) {
  auto d = record.find("detail");
  if (d == record.end() || !d->is_string() || d->get<std::string>().empty()) return nullptr;
  std::string error;
  return dynamic_cast<const content::Detail*>(content.asset(d->get<std::string>(), refTypeOf<content::Detail>(), error));
}

std::string show(const std::string& s) {
  std::string t = s.size() > 40 ? s.substr(0, 37) + "..." : s;
  return "\"" + t + "\"";
}

// The pictures of every image-target trackable in the scene files.
void pictures(const json& nodes, std::set<std::string>& out) {
  if (!nodes.is_array()) return;
  for (const json& n : nodes) {
    if (auto cs = n.find("components"); cs != n.end() && cs->is_array())
      for (const json& c : *cs)
        if (c.value("type", "") == "Trackable" && c.value("kind", "imageTarget") == "imageTarget" &&
            c.contains("picture") && c["picture"].is_string() && !c["picture"].get<std::string>().empty())
          out.insert(c["picture"].get<std::string>());
    if (auto ch = n.find("children"); ch != n.end()) pictures(*ch, out);
  }
}
}  // namespace

void checkPartTexts(Content& content, const fs::path& root, const Report& report) {
  // The language change shows a part's own texts, the details panel its Detail's: they must agree.
  const auto files = sceneFiles(root);  // the lists below point into these
  for (auto& [file, scene] : files) {
    std::vector<PartList> lists;
    collect(nodesOf(scene), "nodes", file, kScanners, std::size(kScanners), lists);
    for (auto& list : lists) {
      for (size_t i = 0; i < list.parts->size(); ++i) {
        const json& part = (*list.parts)[i];
        const content::Detail* d = detailOf(content, part);
        if (!d || !part.contains("language") || !part["language"].is_array()) continue;
        const json& own = part["language"];
        std::string at = list.place + "[" + std::to_string(i) + "].language";
        for (size_t k = 0; k < d->language.size() && k < 2; ++k) {
          if (k >= own.size() || !own[k].is_object()) {
            report(file + ": " + at + "[" + std::to_string(k) + "]: missing, its Detail \"" +
                   d->assetPath() + "\" has it");
            continue;
          }
          for (const char* field : {"name", "description"}) {
            std::string mine = own[k].value(field, "");
            const std::string& theirs = field[0] == 'n' ? d->language[k].name : d->language[k].description;
            if (mine != theirs)
              report(file + ": " + at + "[" + std::to_string(k) + "]." + field + ": " + show(mine) +
                     " differs from its Detail \"" + d->assetPath() + "\": " + show(theirs));
          }
        }
      }
    }
  }
}

void checkPartListsAlign(Content& content, const fs::path& root, const Report& report) {
  std::vector<PartList> scanner, viewer;
  const auto files = sceneFiles(root);  // the lists point into these
  for (auto& [file, scene] : files) {
    const json& nodes = nodesOf(scene);
    if (file == "assets/scenes/Scan v3.json") collect(nodes, "nodes", file, kScanners, 1, scanner);
    if (file == "assets/scenes/ExplodedViewer2.json") collect(nodes, "nodes", file, &kViewer, 1, viewer);
  }
  if (scanner.empty() || viewer.empty()) return;  // nothing to line up
  const PartList& s = scanner.front();
  for (const PartList& v : viewer) {
    size_t n = std::max(s.parts->size(), v.parts->size());
    for (size_t i = 0; i < n; ++i) {
      std::string at = v.place + "[" + std::to_string(i) + "]";
      if (i >= v.parts->size()) {
        report(v.file + ": " + v.place + ": has no entry " + std::to_string(i) + " for \"chosenPart\" " +
               std::to_string(i + 1) + " of " + s.file);
        continue;
      }
      if (i >= s.parts->size()) {
        report(v.file + ": " + at + ": no part of " + s.file + " stores \"chosenPart\" " + std::to_string(i + 1));
        continue;
      }
      const content::Detail* a = detailOf(content, (*s.parts)[i]);
      const content::Detail* b = detailOf(content, (*v.parts)[i]);
      if (a && b && a != b)
        report(v.file + ": " + at + ".detail: \"" + b->assetPath() + "\", but \"chosenPart\" " +
               std::to_string(i + 1) + " is \"" + a->assetPath() + "\" in " + s.file);
    }
  }
}

void checkVideoLinks(Content& content, const fs::path& root, const Report& report) {
  for (const auto& [path, asset] : content.loadedAssets()) {
    const auto* d = dynamic_cast<const content::Detail*>(asset.get());
    if (d && !d->videoURL.empty() && !isWellFormedAbsoluteUri(d->videoURL))
      report("assets/" + path + ": videoURL: " + show(d->videoURL) + " is not a well-formed absolute URI");
  }
  const auto files = sceneFiles(root);
  for (auto& [file, scene] : files) {
    std::vector<PartList> lists;
    collect(nodesOf(scene), "nodes", file, kScanners, std::size(kScanners), lists);
    for (auto& list : lists)
      for (size_t i = 0; i < list.parts->size(); ++i) {
        std::string url = (*list.parts)[i].value("videoURL", "");
        if (!url.empty() && !isWellFormedAbsoluteUri(url))
          report(file + ": " + list.place + "[" + std::to_string(i) + "].videoURL: " + show(url) +
                 " is not a well-formed absolute URI");
      }
  }
}

void checkPictureRichness(Content&, const fs::path& root, const Report& report, std::ostream& out) {
  std::set<std::string> used;
  for (auto& [file, scene] : sceneFiles(root)) pictures(nodesOf(scene), used);
  for (const std::string& rel : used) {
    std::error_code ec;
    if (!fs::is_regular_file(root / rel, ec)) continue;  // a missing picture is the scene check's to report
    vision::ImageRead read = vision::readImageFile((root / rel).string(), 1);
    const vision::Image& img = read.image;
    if (!read.warning.empty()) report("assets/" + rel + ": " + read.warning);
    if (img.empty()) {
      report("assets/" + rel + ": cannot be read as a picture: " + read.error);
      continue;
    }
    int score = static_cast<int>(vision::rateFeatureRichness(img.view()).score + 0.5f);
    out << "picture assets/" << rel << ": feature richness " << score << "\n";
    if (score < kMinPictureRichness)
      report("assets/" + rel + ": feature richness " + std::to_string(score) + ", below the " +
             std::to_string(kMinPictureRichness) + " a picture target needs to be recognised");
  }
}

}  // namespace el::tools
