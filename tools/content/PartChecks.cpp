/*
 * Compares the part data repeated across the scenes with its sources: the catalogue for order, the
 * Details for names, texts and videos, and the printable sheet for sizes. Each check walks the
 * components of the scene views and sends one line per problem to the report function, changing
 * nothing. Catalogue positions tie the lists together: position i means marker or "chosenPart" i +
 * 1, and the number i in a part's name. Where another check or the scene builder reports a fault,
 * these return quietly so it is not told twice.
 */
#include "tools/content/PartChecks.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>
#include <vector>

#include "backends/vision/MarkerSheet.h"
#include "backends/vision/PictureTracker.h"
#include "backends/vision/Vision.h"
#include "content/Detail.h"
#include "content/Part.h"
#include "content/PartCatalogue.h"
#include "platform/app/Url.h"
#include "platform/ar/Trackable.h"
#include "platform/assets/Content.h"
#include "platform/assets/Files.h"
#include "tools/content/SceneViews.h"

namespace el::tools {

namespace fs = std::filesystem;
using content::PartCatalogue;
using nlohmann::json;

namespace {

// The name used in messages; the file itself is looked up by PartCatalogue::kPath under the
// content root.
const std::string kCatalogueFile = std::string("assets/") + PartCatalogue::kPath;

// The fields that hold part lists in catalogue order, by behaviour.
struct Owner {
  // `viewer` changes only the wording of messages; the lists of viewers and scanners are held to
  // the same order.
  const char* type;
  const char* field;
  bool viewer;  // entries are opened by "chosenPart", not by a marker
};
constexpr Owner kPartLists[] = {{"ARHandler", "engineParts", false},
                                {"ScannerHandler", "engineParts", false},
                                {"DualScannerHandler", "engineParts", false},
                                {"MarkerHandler", "parts", false},
                                {"ExViewer2", "parts", true},
                                {"ExViewer", "parts", true}};

// The viewers name their records after their sidebar entries' nodes, not after the Details.
bool namesSidebarEntries(const std::string& type) {
  // For these types checkPartRecords skips the comparison of names without a number. A numbered
  // name is checked for them too.
  return type == "ExViewer2" || type == "ExViewer";
}

std::string show(const std::string& s) {
  std::string t = s.size() > 40 ? s.substr(0, 37) + "..." : s;
  return "\"" + t + "\"";
}

// Gives an empty string when the reference is absent, null or not a string, so callers test one
// case.
std::string detailPathOf(const json& record) {
  auto d = record.find("detail");
  return d != record.end() && d->is_string() ? d->get<std::string>() : std::string();
}

// Null when the asset cannot be loaded or is no Detail.
const content::Detail* loadDetail(Content& content, const std::string& path, std::string& error) {
  return dynamic_cast<const content::Detail*>(
      content.asset(path, refTypeOf<content::Detail>(), error));
}

// The catalogue when there is one that loads; `exists` tells a missing file from a broken one
// (which the asset check reports).
const PartCatalogue* loadCatalogue(Content& content, bool& exists) {
  // The file is looked for before it is loaded, since a null result alone could mean either case.
  // The error code keeps a failing lookup from throwing; it counts as missing.
  std::error_code ec;
  exists = fs::is_regular_file(content.root() / PartCatalogue::kPath, ec);
  if (!exists) return nullptr;
  std::string error;
  return dynamic_cast<const PartCatalogue*>(
      content.asset(PartCatalogue::kPath, refTypeOf<PartCatalogue>(), error));
}

// A numbered part name "12: Oil Sump": its number and the name after it.
bool splitNumbered(const std::string& name, size_t& number, std::string& rest) {
  // Accepts a name only when the first character that is no digit is the colon of the first ": ".
  // "12: Oil Sump" has both at 2 and gives 12 and "Oil Sump"; in "Oil: Sump" the first such
  // character is at 0 and the colon at 3, so it is refused.
  size_t colon = name.find(": ");
  if (colon == 0 || colon == std::string::npos || name.find_first_not_of("0123456789") != colon)
    return false;
  number = std::stoul(name.substr(0, colon));
  rest = name.substr(colon + 2);
  return true;
}

// The part list fields of one component, with the owner row that names them.
template <class F>
void forEachPartList(const ComponentAt& c, F&& visit) {
  // A component without the field, or with something else than a list in it, is passed over. The
  // place handed to `visit` ends in the field's name.
  for (const Owner& o : kPartLists) {
    if (c.type != o.type) continue;
    auto list = c.fields.find(o.field);
    if (list != c.fields.end() && list->is_array()) visit(*list, c.place + "." + o.field, o);
  }
}

// The pictures of every image-target trackable in the scenes.
std::set<std::string> pictures(const SceneViews& scenes) {
  // A set, so a picture shared by several scenes is rated once, and in the order of its path. A
  // trackable without "kind" counts as an image target.
  std::set<std::string> out;
  scenes.forEachComponent([&](const ComponentAt& c) {
    if (c.type == "Trackable" && c.fields.value("kind", "imageTarget") == "imageTarget")
      if (auto p = c.fields.find("picture");
          p != c.fields.end() && p->is_string() && !p->get<std::string>().empty())
        out.insert(p->get<std::string>());
  });
  return out;
}
}  // namespace

// Works through the ids in order and checks, for each usable one, that its Detail exists and loads
// and that its model file exists. The model is not opened here.
void checkCatalogue(Content& content, const fs::path& root, const Report& report) {
  bool exists = false;
  const PartCatalogue* catalogue = loadCatalogue(content, exists);
  if (!catalogue) return;  // missing: the part order check says so where lists need it
  std::map<std::string, size_t> seen;
  for (size_t i = 0; i < catalogue->parts.size(); ++i) {
    const std::string& id = catalogue->parts[i];
    const std::string at = kCatalogueFile + ": parts[" + std::to_string(i) + "]: ";
    // The id is made into file paths by detailPath and modelPath, so a separator or a dot name
    // would point to another place.
    if (id.empty() || id.find_first_of("/\\#") != std::string::npos || id == "." || id == "..") {
      report(at + show(id) + " is not a part id (a file name without its .json)");
      continue;
    }
    // The files of a repeated id were checked at its first position, so only the repetition is
    // reported.
    if (auto [it, fresh] = seen.emplace(id, i); !fresh) {
      report(at + show(id) + " is listed already at parts[" + std::to_string(it->second) + "]");
      continue;
    }
    std::error_code ec;
    const std::string detail = PartCatalogue::detailPath(id);
    if (!fs::is_regular_file(root / detail, ec)) {
      // Only a Detail that is there gets loaded, so a missing file and a broken one give different
      // messages.
      report(at + show(id) + " has no Detail \"" + detail + "\"");
    } else {
      std::string error;
      if (!loadDetail(content, detail, error)) report(at + show(id) + ": its Detail: " + error);
    }
    const std::string model = PartCatalogue::modelPath(id);
    if (!fs::is_regular_file(root / model, ec))
      report(at + show(id) + " has no model \"" + model + "\"");
  }
}

// Holds each part list against the catalogue position by position. The scanners and viewers pick
// an entry by its number, so one entry out of place would open the wrong part.
void checkPartOrder(Content& content, const SceneViews& scenes, const Report& report) {
  bool exists = false;
  const PartCatalogue* catalogue = loadCatalogue(content, exists);
  // A missing catalogue is reported once, with the first list that needs it, and not again for
  // each list in the scenes.
  bool missingReported = false;
  scenes.forEachComponent([&](const ComponentAt& c) {
    forEachPartList(c, [&](const json& list, const std::string& place, const Owner& owner) {
      if (!catalogue) {
        if (!exists && !missingReported)
          report(kCatalogueFile + ": missing; the part list " + c.scene.file + ": " + place +
                 " follows it");
        // Set also when the file exists but does not load; that case is left to the asset check.
        missingReported = true;
        return;
      }
      const auto& ids = catalogue->parts;
      // Turns a position into what a user meets: position 0 is marker 1, or "chosenPart" 1 in a
      // viewer.
      auto opens = [&](size_t i) {
        return owner.viewer ? "\"chosenPart\" " + std::to_string(i + 1)
                            : "marker " + std::to_string(i + 1);
      };
      for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = c.scene.file + ": " + place + "[" + std::to_string(i) + "]";
        // Each surplus entry is reported by itself, and ids[i] below is read only after this test.
        if (i >= ids.size()) {
          report(at + ": " + kCatalogueFile + " has no part " + std::to_string(i) + " (it lists " +
                 std::to_string(ids.size()) + ")");
          continue;
        }
        const json& entry = list[i];
        if (!entry.is_object()) continue;  // the builder reports it
        const std::string want = PartCatalogue::detailPath(ids[i]);
        const std::string detail = detailPathOf(entry);
        if (detail != want)
          report(at + ".detail: " + (detail.empty() ? "none" : show(detail)) + ", but part " +
                 std::to_string(i) + " of " + kCatalogueFile + " (" + opens(i) + ") is " +
                 show(ids[i]) + ": expected " + show(want));
        // A record may leave out its index; one that is written must be its position plus 1.
        if (auto index = entry.find("index"); index != entry.end() && *index != json(i + 1))
          report(at + ".index: " + index->dump() + ", expected " + std::to_string(i + 1) + " (" +
                 opens(i) + ")");
      }
      // One line covers the whole missing tail. With 10 entries for 12 parts it names ids[10] and
      // marker 11.
      if (list.size() < ids.size())
        report(c.scene.file + ": " + place + ": " + std::to_string(list.size()) +
               " entries for the " + std::to_string(ids.size()) + " parts of " + kCatalogueFile +
               ": none from " + show(ids[list.size()]) + " (" + opens(list.size()) + ") on");
    });
  });
}

// A picture target selects its part by position in the scanner's list, and the hologram of that
// part must hang on the target itself. After a reordering of the list the position can still be
// valid and select another target's part, which the hologram's path gives away.
void checkPictureTargets(const SceneViews& scenes, const Report& report) {
  scenes.forEachComponent([&](const ComponentAt& c) {
    if (c.type != "ImageTargetTrackableEventHandler") return;
    const json* list = nullptr;
    std::string listPlace;
    SceneViews::forEachComponentOf(c.scene, [&](const ComponentAt& s) {
      // `!list` keeps the first ARHandler with a list, should the scene hold more than one.
      if (!list && s.type == "ARHandler")
        if (auto l = s.fields.find("engineParts"); l != s.fields.end() && l->is_array()) {
          list = &*l;
          listPlace = s.place + ".engineParts";
        }
    });
    if (!list) return;  // the handler finds no scanner: the scene's own problem
    const std::string at = c.scene.file + ": " + c.place + ".engineComponent: ";
    auto k = c.fields.find("engineComponent");
    // The order of the tests matters: type first, then sign, and only then the conversion to
    // size_t. An empty list makes any position invalid.
    if (k == c.fields.end() || !k->is_number_integer() || k->get<long>() < 0 ||
        k->get<size_t>() >= list->size()) {
      report(at + (k == c.fields.end() ? "missing" : k->dump()) + ", not a position in " +
             listPlace + " (it lists " + std::to_string(list->size()) + ")");
      return;
    }
    const size_t i = k->get<size_t>();
    const json& entry = (*list)[i];
    const std::string hologram =
        entry.is_object() ? entry.value("hologram", std::string()) : std::string();
    // The hologram may be the target node or one below it. The added "/" keeps "Target1" from
    // matching "Target10/Model".
    if (hologram != c.nodePath && hologram.rfind(c.nodePath + "/", 0) != 0)
      report(at + std::to_string(i) + " selects " + listPlace + "[" + std::to_string(i) + "] (" +
             show(detailPathOf(entry)) + "), whose hologram " + show(hologram) +
             " is not on this picture target " + show(c.nodePath));
  });
}

// Records carry copies of what their Detail says, and this finds the copies that have drifted
// apart. The Detail is taken as right: the messages give its value as the expected one. It looks
// at the records of any component, not only at the part lists in catalogue order.
void checkPartRecords(Content& content, const SceneViews& scenes, const Report& report) {
  bool exists = false;
  const PartCatalogue* catalogue = loadCatalogue(content, exists);
  // emplace keeps the first position of an id listed twice. Without a catalogue the map stays
  // empty and names are checked by their own number.
  std::map<std::string, size_t> positions;  // Detail path -> catalogue position
  if (catalogue)
    for (size_t i = 0; i < catalogue->parts.size(); ++i)
      positions.emplace(PartCatalogue::detailPath(catalogue->parts[i]), i);

  scenes.forEachComponent([&](const ComponentAt& c) {
    forEachRecord(c.fields, [&](const json& record, const std::string& field) {
      const std::string path = detailPathOf(record);
      // A record without a Detail has nothing to be compared with.
      if (path.empty()) return;
      const std::string at = c.scene.file + ": " + c.place + field;
      std::string error;
      const content::Detail* d = loadDetail(content, path, error);
      if (!d) {
        report(at + ".detail: " + error);  // worded as the builder words it
        return;
      }
      const std::string detailName = "its Detail \"" + path + "\"";

      // The language change shows a record's own copy, the details panel its Detail's.
      if (auto n = record.find("name"); n != record.end() && n->is_string()) {
        const std::string own = n->get<std::string>();
        size_t number = 0;
        std::string rest;
        // The catalogue position decides the number: "3: Piston" for the Detail at position 5 is
        // expected to be "5: Piston". For a Detail outside the catalogue the record's own number
        // is put into the expected name, so only the text after it can differ.
        if (splitNumbered(own, number, rest)) {
          auto pos = positions.find(path);
          std::string want =
              content::numberedPartName(pos != positions.end() ? pos->second : number, d->name);
          if (own != want)
            report(at + ".name: " + show(own) + " differs from " + detailName +
                   (pos != positions.end()
                        ? " as part " + std::to_string(pos->second) + " of " + kCatalogueFile
                        : "") +
                   ": " + show(want));
        } else if (!namesSidebarEntries(c.type) && own != d->name) {
          report(at + ".name: " + show(own) + " differs from " + detailName + ": " + show(d->name));
        }
      }
      // Compared only when both sides can say something: a record without the field passes, and so
      // does one whose Detail has no video.
      if (auto v = record.find("videoURL"); v != record.end() && v->is_string() &&
                                            !d->videoURL.empty() &&
                                            v->get<std::string>() != d->videoURL)
        report(at + ".videoURL: " + show(v->get<std::string>()) + " differs from " + detailName +
               ": " + show(d->videoURL));
      auto own = record.find("language");
      // Having no copy of the texts is fine; a list that is there must be complete.
      if (own == record.end() || !own->is_array()) return;
      // Only the first two slots are compared, and only as many as the Detail has.
      for (size_t k = 0; k < d->language.size() && k < 2; ++k) {
        const std::string slot = at + ".language[" + std::to_string(k) + "]";
        // The size is tested before the slot is read. A null slot counts as missing as well.
        if (k >= own->size() || !(*own)[k].is_object()) {
          report(slot + ": missing, " + detailName + " has it");
          continue;
        }
        // The first letter is enough to tell the two keys apart when picking the Detail's field
        // below.
        for (const char* key : {"name", "description"}) {
          std::string mine = (*own)[k].value(key, "");
          const std::string& theirs =
              key[0] == 'n' ? d->language[k].name : d->language[k].description;
          if (mine != theirs)
            report(slot + "." + key + ": " + show(mine) + " differs from " + detailName + ": " +
                   show(theirs));
        }
      }
    });
  });
}

// Checks addresses in two places: the Details among the loaded assets, and the copies in scene
// records. A Detail that has not been loaded by then is not seen, so this belongs after the checks
// that load assets. Only the form is tested; no address is opened.
void checkVideoLinks(Content& content, const SceneViews& scenes, const Report& report) {
  for (const auto& [path, asset] : content.loadedAssets()) {
    const auto* d = dynamic_cast<const content::Detail*>(asset.get());
    if (d && !d->videoURL.empty() && !isWellFormedAbsoluteUri(d->videoURL))
      report("assets/" + path + ": videoURL: " + show(d->videoURL) +
             " is not a well-formed absolute URI");
  }
  scenes.forEachComponent([&](const ComponentAt& c) {
    forEachRecord(c.fields, [&](const json& record, const std::string& field) {
      auto v = record.find("videoURL");
      if (v == record.end() || !v->is_string()) return;
      const std::string url = v->get<std::string>();
      // An empty address means no video and passes.
      if (!url.empty() && !isWellFormedAbsoluteUri(url))
        report(c.scene.file + ": " + c.place + field + ".videoURL: " + show(url) +
               " is not a well-formed absolute URI");
    });
  });
}

// The width of a trackable has to equal the printed size, since distance is worked out from it.
// The expected sizes are the defaults of SheetOptions, so changing those changes what this check
// accepts.
void checkPrintedSizes(const SceneViews& scenes, const Report& report) {
  const vision::SheetOptions sheet;
  scenes.forEachComponent([&](const ComponentAt& c) {
    if (c.type != "Trackable") return;
    // A missing "kind" means image target here, and any kind besides picture and marker is left
    // alone.
    const bool picture = c.fields.value("kind", "imageTarget") == "imageTarget";
    if (!picture && c.fields.value("kind", "") != "marker") return;
    auto w = c.fields.find("width");
    if (w != c.fields.end() && !w->is_number()) return;  // the builder reports it
    // The sheet is in millimetres and the scenes in metres, hence the division: 50 mm becomes
    // 0.05.
    const double printed = (picture ? sheet.pictureWidthMm : sheet.markerSizeMm) / 1000.0;
    // A scene that leaves the width out gets the component's own default, so that value is
    // compared.
    const double width = w == c.fields.end() ? Trackable().width : w->get<double>();
    auto metres = [](double m) {
      // A stream prints 0.05 as "0.05", where std::to_string would give "0.050000".
      std::ostringstream s;
      s << m;
      return s.str();
    };
    // Allows a tenth of a millimetre, so rounding in the file or in the division is not reported,
    // while a whole millimetre is.
    if (std::abs(width - printed) > 1e-4)
      report(c.scene.file + ": " + c.place + ".width: " +
             (w == c.fields.end() ? "missing (" + metres(width) + " by default)" : metres(width)) +
             ", but the printable sheet prints " + (picture ? "pictures " : "markers ") +
             metres(printed) +
             " m wide: poses from a printout would come out at the wrong distance");
  });
}

// Rates each picture target once and prints its score even when it passes, so `out` shows how
// close a picture is to the limit. Only scores below the limit and files that read badly become
// problems.
void checkPictureRichness(Content& content, const SceneViews& scenes, const Report& report,
                          std::ostream& out) {
  for (const std::string& rel : pictures(scenes)) {
    // The cards are made by the build: they may be in the generated folder.
    const fs::path file = content.findFile(rel);
    if (file.empty()) continue;  // a missing picture is the scene check's to report
    vision::ImageRead read = vision::readImageFile(file.string(), 1);
    const vision::Image& img = read.image;
    // A warning does not stop the rating: the picture may still have been read.
    if (!read.warning.empty()) report("assets/" + rel + ": " + read.warning);
    if (img.empty()) {
      report("assets/" + rel + ": cannot be read as a picture: " + read.error);
      continue;
    }
    // Adding 0.5 before the cut rounds to the nearest whole number. The limit is tested on the
    // rounded score, so 0.5 below it still passes and the printed number agrees with the verdict.
    int score = static_cast<int>(vision::rateFeatureRichness(img.view()).score + 0.5f);
    out << "picture assets/" << rel << ": feature richness " << score << "\n";
    if (score < kMinPictureRichness)
      report("assets/" + rel + ": feature richness " + std::to_string(score) + ", below the " +
             std::to_string(kMinPictureRichness) + " a picture target needs to be recognised");
  }
}

}  // namespace el::tools
