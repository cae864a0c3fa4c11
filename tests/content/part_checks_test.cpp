// The content check's cross-file checks on a small fixture: parts against their Details, the
// scanner's list against the viewer's, video links.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/ContentTypes.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "tools/content/PartChecks.h"

namespace el::tools {
namespace {

namespace fs = std::filesystem;

// Writes a small content folder of Details and scenes to disk, runs the checks of PartChecks.h on
// it and compares the lines they report. SetUp creates the folder with two Details; a test may
// overwrite one with detail() and then writes both scenes with scenes(), building scanner entries
// with part(). Files must be in place before run(), which opens the folder as a new Content each
// time. The picture tests write a scene of their own and call checkPictureRichness directly,
// because it takes a second output for the ratings.
class PartChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    registerPlatformTypes();
    content::registerContentTypes();
    // Named after the running test, so tests do not find each other's files.
    root = fs::path(::testing::TempDir()) / ("part_checks_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Nothing removes the folder at the end of a test, so files of an earlier run are cleared
    // here.
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "details");
    detail("Piston", "Omboh", "asset://videos/piston.html");
    detail("Crankshaft", "Aci Engkol", "asset://videos/crankshaft.html");
  }
  // The English name is also the file name, so a second call with the same name replaces the
  // Detail. The texts go into the JSON unescaped and must not contain quotes or backslashes.
  void detail(const std::string& en, const std::string& ms, const std::string& url) {
    std::ofstream(root / "details" / (en + ".json"))
        << R"({"type": "Detail", "name": ")" << en << R"(", "videoURL": ")" << url
        << R"(", "language": [{"name": ")" << en << R"(", "description": "About )" << en
        << R"(."}, {"name": ")" << ms << R"(", "description": "Tentang )" << ms << R"(."}]})";
  }
  // Builds its texts by the same pattern as detail(), so equal names give equal texts. A different
  // Malay name changes two of them, the name and the description made from it.
  std::string part(const std::string& en, const std::string& ms, const std::string& url = "") {
    return R"({"name": ")" + en + R"(", "detail": "details/)" + en + R"(.json", "videoURL": ")" + url +
           R"(", "language": [{"name": ")" + en + R"(", "description": "About )" + en + R"(."},
                   {"name": ")" + ms + R"(", "description": "Tentang )" + ms + R"(."}]})";
  }
  // The nesting matters: the messages quote node paths, with the ARHandler at
  // nodes[0].components[0] and the ExViewer2 one child deeper. Changing it here means changing the
  // expected lines too.
  void scenes(const std::string& scanParts, const std::string& viewerParts) {
    std::ofstream(root / "scenes/Scan v3.json")
        << R"({"nodes": [{"name": "Scanner", "components": [{"type": "ARHandler", "engineParts": [)" << scanParts
        << "]}]}]}";
    std::ofstream(root / "scenes/ExplodedViewer2.json")
        << R"({"nodes": [{"name": "Viewer", "children": [{"name": "V", "components": [{"type": "ExViewer2", "parts": [)"
        << viewerParts << "]}]}]}]}";
  }
  std::vector<std::string> run(void (*check)(Content&, const fs::path&, const Report&)) {
    Content c(root);
    // The current content is a global pointer to the local c, so it must be reset before this
    // function returns and c is gone.
    setCurrentContent(&c);
    std::vector<std::string> lines;
    check(c, root, [&](const std::string& l) { lines.push_back(l); });
    setCurrentContent(nullptr);
    return lines;
  }
  fs::path root;
};

// Viewer entries have no texts or links of their own; they only name the Detail that the scanner's
// entry at the same place must share.
const std::string kViewerPiston = R"({"name": "Piston", "detail": "details/Piston.json"})";
const std::string kViewerCrank = R"({"name": "Crankshaft", "detail": "details/Crankshaft.json"})";

TEST_F(PartChecksTest, AlignedContentPasses) {
  scenes(part("Piston", "Omboh") + "," + part("Crankshaft", "Aci Engkol"), kViewerPiston + "," + kViewerCrank);
  EXPECT_TRUE(run(checkPartTexts).empty());
  EXPECT_TRUE(run(checkPartListsAlign).empty());
  EXPECT_TRUE(run(checkVideoLinks).empty());
}

TEST_F(PartChecksTest, ListsThatDisagreeAreReportedWithTheViewerFile) {
  // In the messages "chosenPart" counts from 1 and the list entries from 0. With a single viewer
  // entry, "chosenPart" 2 therefore looks for entry 1 and finds none; with the two swapped,
  // "chosenPart" 1 meets the crankshaft at entry 0.
  struct Case {
    std::string viewer;
    std::string wanted;
  } cases[] = {
      {kViewerCrank + "," + kViewerPiston,
       R"(assets/scenes/ExplodedViewer2.json: nodes[0].children[0].components[0] (ExViewer2).parts[0].detail: "details/Crankshaft.json", but "chosenPart" 1 is "details/Piston.json" in assets/scenes/Scan v3.json)"},
      {kViewerPiston,
       R"(assets/scenes/ExplodedViewer2.json: nodes[0].children[0].components[0] (ExViewer2).parts: has no entry 1 for "chosenPart" 2)"},
  };
  for (auto& c : cases) {
    // Overwrites both scene files of the previous case.
    scenes(part("Piston", "Omboh") + "," + part("Crankshaft", "Aci Engkol"), c.viewer);
    auto lines = run(checkPartListsAlign);
    ASSERT_FALSE(lines.empty()) << c.viewer;
    // rfind from position 0 tests for a prefix, so the rest of the line and any further lines are
    // left open.
    EXPECT_EQ(lines.front().rfind(c.wanted, 0), 0u) << lines.front();
  }
}

TEST_F(PartChecksTest, APartsOwnTextsMustEqualItsDetails) {
  // The scanner's Malay name is "Piston" where the Detail has "Omboh"; the crankshaft matches and
  // must add no line.
  scenes(part("Piston", "Piston") + "," + part("Crankshaft", "Aci Engkol"), kViewerPiston + "," + kViewerCrank);
  auto lines = run(checkPartTexts);
  ASSERT_EQ(lines.size(), 2u);  // the Malay name, and the description that quotes it
  EXPECT_EQ(lines[0], R"(assets/scenes/Scan v3.json: nodes[0].components[0] (ARHandler).engineParts[0].language[1].name: "Piston" differs from its Detail "details/Piston.json": "Omboh")");
}

TEST_F(PartChecksTest, IllFormedVideoLinksAreReported) {
  // Replaces the Detail from SetUp. Its link and the one in the scene below both contain a space.
  detail("Piston", "Omboh", "videos/piston page.html");
  scenes(part("Piston", "Omboh", "http://example.com/a b"), kViewerPiston);
  // Not done through run(), as both checks here work on the same Content object.
  Content c(root);
  setCurrentContent(&c);
  std::vector<std::string> found;
  // The text check's reports are dropped, so found holds nothing but link reports.
  checkPartTexts(c, root, [](const std::string&) {});
  checkVideoLinks(c, root, [&](const std::string& l) { found.push_back(l); });
  setCurrentContent(nullptr);
  // One from the Detail, one from the scanner's entry, in that order. The crankshaft's Detail has
  // a well-formed link and is not listed.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].rfind("assets/details/Piston.json: videoURL:", 0), 0u) << found[0];
  EXPECT_NE(found[1].find("(ARHandler).engineParts[0].videoURL: \"http://example.com/a b\""), std::string::npos) << found[1];
}

TEST_F(PartChecksTest, PicturesTooPlainToRecogniseAreReported) {
  fs::create_directories(root / "pictures");
  // The logo serves as the plain picture, so this test depends on it staying below the richness
  // limit.
  fs::copy_file(fs::path(ENGINELAB_SOURCE_ASSETS) / "pictures/logo.png", root / "pictures/plain.png");
  std::ofstream(root / "scenes/Cards.json") << R"({"nodes": [{"name": "T", "components": [
      {"type": "Trackable", "kind": "imageTarget", "picture": "pictures/plain.png"}]}]})";
  Content c(root);
  std::vector<std::string> lines;
  std::ostringstream ratings;
  checkPictureRichness(c, root, [&](const std::string& l) { lines.push_back(l); }, ratings);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("assets/pictures/plain.png: feature richness ", 0), 0u) << lines[0];
  // The rating goes to its own stream as well as the report, so the figure can be read apart from
  // the problems.
  EXPECT_NE(ratings.str().find("picture assets/pictures/plain.png: feature richness"), std::string::npos);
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
  // The text contains zero bytes, so it is built with an explicit length: 8 for the signature, 25
  // for IHDR and 12 each for the empty IDAT and IEND make 57. Its header claims 65535 * 65535
  // pixels, about four times the 2^30 limit. Binary mode keeps the line-end bytes in the signature
  // unchanged.
  std::ofstream(root / "pictures/huge.png", std::ios::binary) << huge;
  std::ofstream(root / "pictures/text.png") << "not a picture";
  std::ofstream(root / "scenes/Cards.json") << R"({"nodes": [{"name": "T", "components": [
      {"type": "Trackable", "kind": "imageTarget", "picture": "pictures/huge.png"},
      {"type": "Trackable", "kind": "imageTarget", "picture": "pictures/text.png"},
      {"type": "Trackable", "kind": "imageTarget", "picture": "pictures/missing.png"}]}]})";
  Content c(root);
  std::vector<std::string> lines;
  std::ostringstream ratings;
  checkPictureRichness(c, root, [&](const std::string& l) { lines.push_back(l); }, ratings);
  // The whole list is compared, which fixes the order and shows that the damaged first picture
  // does not stop the check. The absent missing.png gives no line from this check.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "assets/pictures/huge.png: cannot be read as a picture: its header claims more pixels "
                       "than can be decoded (2^30 at most)",
                       "assets/pictures/text.png: cannot be read as a picture: not a picture OpenCV can decode"}));
}

}  // namespace
}  // namespace el::tools
