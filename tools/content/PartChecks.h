#pragma once
// Checks of the content that look across files. Scenes are read through SceneViews, expanded as
// the builder sees them; Details and the catalogue through the content, as the app loads them.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace el {
class Content;
}

namespace el::tools {

class SceneViews;

// Gets "FILE: PLACE: WHAT" lines.
using Report = std::function<void(const std::string& line)>;

// The part catalogue (assets/catalogue/parts.json): every id once, each with its Detail
// (details/ID.json) and its model (models/ID.json).
void checkCatalogue(Content& content, const std::filesystem::path& root, const Report& report);

// Every part list of the scanners (ARHandler, ScannerHandler, DualScannerHandler engineParts)
// and of the exploded viewers (ExViewer2, ExViewer parts) in catalogue order: entry i names the
// Detail of catalogue part i and, where it has an index, index i + 1 (its marker id).
void checkPartOrder(Content& content, const SceneViews& scenes, const Report& report);

// Every picture target of the image-target scanner (ImageTargetTrackableEventHandler) selects,
// by its engineComponent, the scanner entry whose hologram it carries.
void checkPictureTargets(const SceneViews& scenes, const Report& report);

// Every record in a scene that names a Detail: the Detail loads, and what the record sets itself
// of what the Detail gives (name, video link, texts) agrees with it. A numbered name ("0: Piston")
// carries the Detail's name and the part's catalogue position. The exploded viewers' names are
// its sidebar entries' node names and are not compared.
void checkPartRecords(Content& content, const SceneViews& scenes, const Report& report);

// The video links of the Details loaded so far and of the scenes' records are well-formed
// absolute URIs.
void checkVideoLinks(Content& content, const SceneViews& scenes, const Report& report);

}  // namespace el::tools

namespace el::tools {

// Every picture target and coded marker (Trackable) is as wide as the printable sheet prints it.
void checkPrintedSizes(const SceneViews& scenes, const Report& report);

// Rates how well each picture target's picture can be recognised (its feature richness, 0 to
// 100): prints every rating to `out` and reports those below `kMinPictureRichness`.
constexpr int kMinPictureRichness = 40;
// Pictures are looked up as the app looks them up (the cards may be in the generated folder).
void checkPictureRichness(Content& content, const SceneViews& scenes, const Report& report,
                          std::ostream& out);

}  // namespace el::tools
