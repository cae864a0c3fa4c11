// The content check's cross-file checks on a small fixture: the part lists against the
// catalogue, records against their Details, video links, pictures; and the scenes they read,
// expanded as the builder sees them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "CheckFixture.h"

namespace el::tools {
namespace {

namespace fs = std::filesystem;

// Sets up two Details, Piston and Crankshaft, and a catalogue listing them in that order, then
// writes scenes whose part lists agree or disagree with it and compares what a check reports. The
// helpers build JSON in layers: part() and viewerPart() make one record, scenes() wraps the joined
// records in a scanner scene and a viewer scene. Most tests keep a table of cases and rewrite the
// scene files on each pass, so a case replaces the one before it. A check with the full argument
// list goes straight to run(); the others go through a lambda.
class PartChecksTest : public CheckFixture {
 protected:
  // The base SetUp comes first, as the files below are written into the fixture's folder.
  // Catalogue order sets the numbers in the messages: Piston is part 0 and marker 1, Crankshaft
  // part 1 and marker 2.
  void SetUp() override {
    CheckFixture::SetUp();
    detail("Piston", "Omboh", "asset://videos/piston.html");
    detail("Crankshaft", "Aci Engkol", "asset://videos/crankshaft.html");
    write("catalogue/parts.json",
          R"({"type": "PartCatalogue", "parts": ["Piston", "Crankshaft"]})");
  }
  // Slot 0 of "language" is English and slot 1 Malay; the checks compare copies slot by slot. The
  // file is named after the English name, so a second call with the same `en` replaces the Detail.
  void detail(const std::string& en, const std::string& ms, const std::string& url) {
    write("details/" + en + ".json",
          R"({"type": "Detail", "name": ")" + en + R"(", "videoURL": ")" + url +
              R"(", "language": [{"name": ")" + en + R"(", "description": "About )" + en +
              R"(."}, {"name": ")" + ms + R"(", "description": "Tentang )" + ms + R"(."}]})");
  }
  // A scanner record as the scenes write it: its numbered name, index and Detail; `extra` adds
  // fields.
  static std::string part(size_t i, const std::string& en, const std::string& extra = "") {
    // Name and index count differently: part(0, "Piston") gives the name "0: Piston" with index 1
    // and "details/Piston.json". `extra` must begin with a comma, since it is pasted in before the
    // closing brace.
    return R"({"name": ")" + std::to_string(i) + ": " + en + R"(", "index": )" +
           std::to_string(i + 1) + R"(, "detail": "details/)" + en + R"(.json")" + extra + "}";
  }
  // The record has no index, and its name is that of the part with "Mesh" added, "PistonMesh" for
  // example, so it differs from the Detail's name on purpose.
  static std::string viewerPart(const std::string& en, const std::string& extra = "") {
    return R"({"name": ")" + en + R"(Mesh", "detail": "details/)" + en + R"(.json")" + extra + "}";
  }
  // Both scenes are rewritten on each call. The viewer component sits one node deeper than the
  // scanner's, which is why its path in kViewerList has a children[0] step.
  void scenes(const std::string& scanParts, const std::string& viewerParts) {
    write(
        "scenes/Scan.json",
        R"({"nodes": [{"name": "Scanner", "components": [{"type": "ARHandler", "engineParts": [)" +
            scanParts + "]}]}]}");
    write(
        "scenes/Viewer.json",
        R"({"nodes": [{"name": "Viewer", "children": [{"name": "V", "components": [{"type": "ExViewer2", "parts": [)" +
            viewerParts + "]}]}]}]}");
  }
  std::string cleanScan() { return part(0, "Piston") + "," + part(1, "Crankshaft"); }
  std::string cleanViewer() { return viewerPart("Piston") + "," + viewerPart("Crankshaft"); }
};

// These prefixes spell out where scenes() puts the two lists; if its nesting changes, they must
// change with it.
const char kScanList[] = "assets/scenes/Scan.json: nodes[0].components[0] (ARHandler).engineParts";
const char kViewerList[] =
    "assets/scenes/Viewer.json: nodes[0].children[0].components[0] (ExViewer2).parts";

TEST_F(PartChecksTest, ContentInCatalogueOrderPasses) {
  scenes(cleanScan(), cleanViewer());
  EXPECT_TRUE(run(checkPartOrder).empty());
  EXPECT_TRUE(run(checkPartRecords).empty());
  EXPECT_TRUE(run(checkVideoLinks).empty());
}

// The position in the list decides which part is expected, and the message names the number a user
// of that list would see: "chosenPart" for the viewer, the marker for the scanner, both one more
// than the position. In the index case the record at position 1 says 1 where 2 is expected.
TEST_F(PartChecksTest, ListsOutOfCatalogueOrderAreReportedWhereTheEntryIs) {
  struct Case {
    const char* what;
    std::string scan, viewer;
    std::string wanted;  // the first line reported
  } cases[] = {
      {"viewer entries swapped", cleanScan(), viewerPart("Crankshaft") + "," + viewerPart("Piston"),
       std::string(kViewerList) +
           R"([0].detail: "details/Crankshaft.json", but part 0 of assets/catalogue/parts.json ("chosenPart" 1) is "Piston": expected "details/Piston.json")"},
      {"viewer short of a part", cleanScan(), viewerPart("Piston"),
       std::string(kViewerList) +
           R"(: 1 entries for the 2 parts of assets/catalogue/parts.json: none from "Crankshaft" ("chosenPart" 2) on)"},
      {"scanner entries swapped", part(0, "Crankshaft") + "," + part(1, "Piston"), cleanViewer(),
       std::string(kScanList) +
           R"([0].detail: "details/Crankshaft.json", but part 0 of assets/catalogue/parts.json (marker 1) is "Piston")"},
      {"scanner index off",
       part(0, "Piston") + "," +
           R"({"name": "1: Crankshaft", "index": 1, "detail": "details/Crankshaft.json"})",
       cleanViewer(), std::string(kScanList) + "[1].index: 1, expected 2 (marker 2)"},
      {"scanner entry without a detail", part(0, "Piston") + R"(, {"name": "spare"})",
       cleanViewer(),
       std::string(kScanList) +
           R"([1].detail: none, but part 1 of assets/catalogue/parts.json (marker 2) is "Crankshaft")"},
      {"scanner longer than the catalogue", cleanScan() + "," + part(2, "Piston"), cleanViewer(),
       std::string(kScanList) + "[2]: assets/catalogue/parts.json has no part 2 (it lists 2)"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case spoils one of the two lists and passes the other in catalogue order, so the first
    // line reported belongs to the spoiled one.
    scenes(c.scan, c.viewer);
    auto lines = run(checkPartOrder);
    // Must come before front(), which is undefined on an empty vector. A failed ASSERT also ends
    // the test, so later cases don't run.
    ASSERT_FALSE(lines.empty());
    // A prefix test on the first line: several wanted texts stop before the end of the message,
    // and swapped entries may give further lines that are not looked at.
    EXPECT_EQ(lines.front().rfind(c.wanted, 0), 0u) << lines.front();
  }
}

TEST_F(PartChecksTest, PartListsWithoutACatalogueAreReportedOnce) {
  // SetUp has already written the catalogue, so it is taken away again here.
  fs::remove(root / "catalogue/parts.json");
  scenes(cleanScan(), cleanViewer());
  auto lines = run(checkPartOrder);
  // Two lists depend on the catalogue, the scanner's and the viewer's, but its absence gives a
  // single line that names the scanner's.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind(
                "assets/catalogue/parts.json: missing; the part list assets/scenes/Scan.json: ", 0),
            0u)
      << lines[0];
}

// A record may repeat texts of the Detail it refers to, and what it repeats must match; fields it
// leaves out are not missed, as the plain records of cleanViewer() show. A "language" list that is
// there must have both slots. A scanner record's name is compared with its position and the
// Detail's name joined, "0: Piston" at position 0, while a sub-component's name is compared with
// the bare name.
TEST_F(PartChecksTest, ARecordsOwnCopyOfItsDetailMustAgreeWithIt) {
  struct Case {
    const char* what;
    std::string scan, viewer;
    std::string wanted;  // empty: nothing to report
  } cases[] = {
      {"a copy of the texts that agrees",
       part(0, "Piston", R"(, "language": [{"name": "Piston", "description": "About Piston."},
                                            {"name": "Omboh", "description": "Tentang Omboh."}])"),
       cleanViewer(), ""},
      {"a stale Malay name",
       part(0, "Piston", R"(, "language": [{"name": "Piston", "description": "About Piston."},
                                            {"name": "Omboh Enjin", "description": "Tentang Omboh."}])"),
       cleanViewer(),
       std::string(kScanList) +
           R"([0].language[1].name: "Omboh Enjin" differs from its Detail "details/Piston.json": "Omboh")"},
      {"a copy without the Malay slot",
       part(0, "Piston", R"(, "language": [{"name": "Piston", "description": "About Piston."}])"),
       cleanViewer(),
       std::string(kScanList) +
           R"([0].language[1]: missing, its Detail "details/Piston.json" has it)"},
      {"a numbered name of another Detail",
       R"({"name": "0: Crank", "index": 1, "detail": "details/Piston.json"})", cleanViewer(),
       std::string(kScanList) +
           R"([0].name: "0: Crank" differs from its Detail "details/Piston.json" as part 0 of assets/catalogue/parts.json: "0: Piston")"},
      {"a name numbered at another position",
       R"({"name": "1: Piston", "detail": "details/Piston.json"})", cleanViewer(),
       std::string(kScanList) +
           R"([0].name: "1: Piston" differs from its Detail "details/Piston.json" as part 0 of assets/catalogue/parts.json: "0: Piston")"},
      {"a sub-component's own name",
       part(0, "Piston",
            R"(, "subcomponents": [{"name": "Crank", "detail": "details/Crankshaft.json"}])"),
       cleanViewer(),
       std::string(kScanList) +
           R"([0].subcomponents[0].name: "Crank" differs from its Detail "details/Crankshaft.json": "Crankshaft")"},
      {"a stale video link", part(0, "Piston", R"(, "videoURL": "asset://videos/old.html")"),
       cleanViewer(),
       std::string(kScanList) +
           R"([0].videoURL: "asset://videos/old.html" differs from its Detail "details/Piston.json": "asset://videos/piston.html")"},
      {"a Detail that is not there",
       part(0, "Piston", R"(, "subcomponents": [{"detail": "details/Gone.json"}])"), cleanViewer(),
       std::string(kScanList) +
           R"([0].subcomponents[0].detail: refers to a missing asset "details/Gone.json")"},
      // The viewer names its sidebar entries after its records: a name of its own is no copy.
      {"the viewer's own names", cleanScan(), viewerPart("Piston") + "," + viewerPart("Crankshaft"),
       ""},
      {"the viewer's stale Malay description", cleanScan(),
       viewerPart("Piston", R"(, "language": [{"name": "Piston", "description": "About Piston."},
                                              {"name": "Omboh", "description": "Lama."}])"),
       std::string(kViewerList) +
           R"([0].language[1].description: "Lama." differs from its Detail "details/Piston.json")"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    scenes(c.scan, c.viewer);
    auto lines = run(checkPartRecords);
    // An empty `wanted` means the case must give no line at all.
    if (c.wanted.empty()) {
      // front() is safe to write here: the message after << is evaluated only when the expectation
      // fails, and then there is a line.
      EXPECT_TRUE(lines.empty()) << lines.front();
      continue;
    }
    // One stale field must give exactly one line, so an unrelated field reported along with it
    // fails the case.
    ASSERT_EQ(lines.size(), 1u) << lines.front();
    EXPECT_EQ(lines[0].rfind(c.wanted, 0), 0u) << lines[0];
  }
}

// "engineComponent" is a position, from 0, in the scanner's "engineParts". The part found there
// names its hologram by path, and that path must lie below the node carrying the target. Here the
// target is Targets/Piston: 0 selects Targets/Piston/Hologram and passes, 1 selects
// Targets/Crank/Hologram and is reported.
TEST_F(PartChecksTest, APictureTargetSelectsThePartWhoseHologramItCarries) {
  // Writes the scene again with another handler beside the same Trackable. The handler comes
  // second in the list, hence components[1] in the path below.
  auto scene = [&](const std::string& handler) {
    write("scenes/Scan.json", R"({"nodes": [
        {"name": "Scanner", "components": [{"type": "ARHandler", "engineParts": [
          {"detail": "details/Piston.json", "hologram": "Targets/Piston/Hologram"},
          {"detail": "details/Crankshaft.json", "hologram": "Targets/Crank/Hologram"}]}]},
        {"name": "Targets", "children": [
          {"name": "Piston", "components": [{"type": "Trackable"}, )" +
                                  handler + R"(],
           "children": [{"name": "Hologram"}]},
          {"name": "Crank", "children": [{"name": "Hologram"}]}]}]})");
  };
  const std::string at =
      "assets/scenes/Scan.json: nodes[1].children[0].components[1] "
      "(ImageTargetTrackableEventHandler).engineComponent: ";
  // The list has two parts, so 2 is the first position past its end. A missing field is reported
  // as missing and not taken for 0, which would have passed.
  struct Case {
    const char* handler;
    std::string wanted;  // empty: nothing to report
  } cases[] = {
      {R"({"type": "ImageTargetTrackableEventHandler", "engineComponent": 0})", ""},
      {R"({"type": "ImageTargetTrackableEventHandler", "engineComponent": 1})",
       at +
           R"(1 selects nodes[0].components[0] (ARHandler).engineParts[1] ("details/Crankshaft.json"), whose hologram "Targets/Crank/Hologram" is not on this picture target "Targets/Piston")"},
      {R"({"type": "ImageTargetTrackableEventHandler", "engineComponent": 2})",
       at + "2, not a position in nodes[0].components[0] (ARHandler).engineParts (it lists 2)"},
      {R"({"type": "ImageTargetTrackableEventHandler"})",
       at + "missing, not a position in nodes[0].components[0] (ARHandler).engineParts (it lists "
            "2)"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.handler);
    scene(c.handler);
    auto lines =
        run([](Content&, const SceneViews& v, const Report& r) { checkPictureTargets(v, r); });
    if (c.wanted.empty()) {
      EXPECT_TRUE(lines.empty()) << lines.front();
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    // The whole line is compared here, not just its start.
    EXPECT_EQ(lines[0], c.wanted);
  }
}

// The wanted width depends on the kind: 0.18 for picture targets and 0.05 for markers. The third
// case has no "kind" and is measured as a picture. Without a "width" the default of 0.1 applies,
// which matches neither size, so leaving it out is reported too.
TEST_F(PartChecksTest, TargetsAreAsWideAsThePrintableSheetPrintsThem) {
  const std::string at = "assets/scenes/Cards.json: nodes[0].components[0] (Trackable).width: ";
  const std::string off = " m wide: poses from a printout would come out at the wrong distance";
  struct Case {
    const char* trackable;
    std::string wanted;  // empty: nothing to report
  } cases[] = {
      {R"({"type": "Trackable", "kind": "imageTarget", "width": 0.18})", ""},
      {R"({"type": "Trackable", "kind": "marker", "width": 0.05})", ""},
      {R"({"type": "Trackable", "width": 0.2})",
       at + "0.2, but the printable sheet prints pictures 0.18" + off},
      {R"({"type": "Trackable", "kind": "marker", "width": 0.18})",
       at + "0.18, but the printable sheet prints markers 0.05" + off},
      {R"({"type": "Trackable"})",
       at + "missing (0.1 by default), but the printable sheet prints pictures 0.18" + off},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.trackable);
    // The same file is overwritten for each case, so just one target is present at a time.
    write("scenes/Cards.json",
          std::string(R"({"nodes": [{"name": "T", "components": [)") + c.trackable + "]}]}");
    auto lines =
        run([](Content&, const SceneViews& v, const Report& r) { checkPrintedSizes(v, r); });
    if (c.wanted.empty()) {
      EXPECT_TRUE(lines.empty()) << lines.front();
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], c.wanted);
  }
}

TEST_F(PartChecksTest, IllFormedVideoLinksAreReported) {
  // Replaces the Piston Detail from SetUp with one whose link has a space and no scheme; the
  // scanner record below gets a different link, with a scheme but also a space.
  detail("Piston", "Omboh", "videos/piston page.html");
  scenes(part(0, "Piston", R"(, "videoURL": "http://example.com/a b")"), viewerPart("Piston"));
  auto found = run([](Content& c, const SceneViews& v, const Report& r) {
    // Its report is thrown away because the record's link also differs from its Detail's, which
    // this check would report as a stale copy. Both checks must run on the same Content, in this
    // order, or the Detail's link would not be looked at.
    checkPartRecords(c, v, [](const std::string&) {});  // loads the Details
    checkVideoLinks(c, v, r);
  });
  ASSERT_EQ(found.size(), 2u);
  // The Detail's line comes before the scene's.
  EXPECT_EQ(found[0].rfind("assets/details/Piston.json: videoURL:", 0), 0u) << found[0];
  EXPECT_NE(found[1].find("(ARHandler).engineParts[0].videoURL: \"http://example.com/a b\""),
            std::string::npos)
      << found[1];
}

// The lists are read as the builder sees them: from an instanced node file, and an overlay's
// only where it changes them.
TEST_F(PartChecksTest, ListsAreCheckedInTheExpandedScenes) {
  write("models/Scanner.json",
        R"({"name": "Scanner", "components": [{"type": "ARHandler", "engineParts": [)" +
            part(0, "Crankshaft") + "]}]}");
  // The instancing node has no name, so it takes "Scanner" from the model file; that is what makes
  // the path "Rig/Scanner" in the overlays below work. The model's list starts with Crankshaft,
  // which is wrong at position 0.
  write("scenes/Scan.json",
        R"({"nodes": [{"name": "Rig", "children": [{"instance": "models/Scanner.json"}]}]})");
  write("scenes/Scan_my.json", R"({"base": "Scan", "language": 1})");
  // The overlay's list takes the place of the base's single record. If the two were appended
  // instead, there would be three entries for two parts and this scene would be reported.
  write("scenes/Scan_fixed.json", R"({"base": "Scan", "nodes": {"Rig/Scanner": {"components":
      {"ARHandler": {"engineParts": [)" +
                                      cleanScan() + "]}}}}}");
  // Position 0 is right here and position 1 repeats Piston, so the line wanted for this overlay is
  // about [1], not about the base's mistake at [0].
  write("scenes/Scan_swapped.json", R"({"base": "Scan", "nodes": {"Rig/Scanner": {"components":
      {"ARHandler": {"engineParts": [)" +
                                        part(0, "Piston") + "," + part(1, "Piston") + "]}}}}}");
  auto lines = run(checkPartOrder);
  std::string all;
  for (auto& l : lines) all += l + "\n";
  // The instanced node is addressed by its place in the expanded scene, under children[0] of Rig,
  // and not by the model file its list comes from.
  const std::string at = ": nodes[0].children[0].components[0] (ARHandler).engineParts";
  EXPECT_NE(all.find("assets/scenes/Scan.json" + at + R"([0].detail: "details/Crankshaft.json")"),
            std::string::npos)
      << all;
  EXPECT_NE(
      all.find("assets/scenes/Scan_swapped.json" + at + R"([1].detail: "details/Piston.json")"),
      std::string::npos)
      << all;
  EXPECT_EQ(all.find("Scan_my.json"), std::string::npos) << all;     // inherits the base's list
  EXPECT_EQ(all.find("Scan_fixed.json"), std::string::npos) << all;  // puts it right
}

TEST_F(PartChecksTest, PicturesTooPlainToRecogniseAreReported) {
  // copy_file doesn't create folders, so this has to come first.
  fs::create_directories(root / "pictures");
  fs::copy_file(fs::path(ENGINELAB_SOURCE_ASSETS) / "pictures/logo.png",
                root / "pictures/plain.png");
  write("scenes/Cards.json", R"({"nodes": [{"name": "T", "components": [
      {"type": "Trackable", "kind": "imageTarget", "picture": "pictures/plain.png"}]}]})");
  // The check has two outputs: problems go to the report, while the richness figure of a picture
  // goes to this stream.
  std::ostringstream ratings;
  auto lines = run([&](Content& c, const SceneViews& v, const Report& r) {
    checkPictureRichness(c, v, r, ratings);
  });
  ASSERT_EQ(lines.size(), 1u);
  // Just the start is compared, so the measured figure may change without breaking the test.
  EXPECT_EQ(lines[0].rfind("assets/pictures/plain.png: feature richness ", 0), 0u) << lines[0];
  EXPECT_NE(ratings.str().find("picture assets/pictures/plain.png: feature richness"),
            std::string::npos);
}

// A picture file that is damaged or lies about its size is named, and the check goes on.
TEST_F(PartChecksTest, PicturesThatCannotBeReadAreReported) {
  fs::create_directories(root / "pictures");
  // A PNG (its checksums right) of 65535 x 65535 grey pixels, with no pixel data.
  const std::string huge(
      "\x89PNG\r\n\x1a\n"
      "\0\0\0\x0dIHDR\0\0\xff\xff\0\0\xff\xff\x08\0\0\0\0\x93\x6e\x86\x8c"
      "\0\0\0\0IDAT\x35\xaf\x06\x1e"
      "\0\0\0\0IEND\xae\x42\x60\x82",
      57);
  // The bytes include zeros, so the string was built with its length of 57; without it, it would
  // end at the first zero. Binary mode keeps the line feeds among the bytes from being translated
  // on platforms that do so. The claimed 65535 x 65535 is 4,294,836,225 pixels, about four times
  // the limit of 2^30 = 1,073,741,824.
  std::ofstream(root / "pictures/huge.png", std::ios::binary) << huge;
  std::ofstream(root / "pictures/text.png") << "not a picture";
  // The damaged pictures come first, so the check has to carry on after each. missing.png is never
  // written and gets no line from this check.
  write("scenes/Cards.json", R"({"nodes": [{"name": "T", "components": [
      {"type": "Trackable", "kind": "imageTarget", "picture": "pictures/huge.png"},
      {"type": "Trackable", "kind": "imageTarget", "picture": "pictures/text.png"},
      {"type": "Trackable", "kind": "imageTarget", "picture": "pictures/missing.png"}]}]})");
  std::ostringstream ratings;
  auto lines = run([&](Content& c, const SceneViews& v, const Report& r) {
    checkPictureRichness(c, v, r, ratings);
  });
  // The exact list, in the order of the targets in the scene: the oversized header is refused with
  // a reason of its own, apart from the text file that OpenCV can't decode.
  EXPECT_EQ(
      lines,
      (std::vector<std::string>{
          "assets/pictures/huge.png: cannot be read as a picture: its header claims more pixels "
          "than can be decoded (2^30 at most)",
          "assets/pictures/text.png: cannot be read as a picture: not a picture OpenCV can "
          "decode"}));
}

}  // namespace
}  // namespace el::tools
