// The sheet as a learner prints it: the PDF read back by poppler (page count, A4 pages), its
// pages rendered to pictures, and every marker and card on them found by the app's own
// detectors, so what is printed is what the scan scenes recognise.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "backends/vision/MarkerDetector.h"
#include "backends/vision/Markers.h"
#include "backends/vision/PictureTracker.h"
#include "support/TestFolder.h"
#include "tools/pictures/PartPictures.h"

namespace fs = std::filesystem;

namespace el::vision {
namespace {

// Gathers what the command writes to its standard output until end of file. A pipe that can't be
// opened gives an empty string, and the exit status is dropped, so a failing command shows up only
// as text missing from the callers' checks.
std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  pclose(p);
  return out;
}

// Takes the rest of the line after "key:", without the padding spaces: "Pages:   11" gives "11".
// The colon is part of the search, and a key that isn't there gives "".
std::string infoField(const std::string& info, const std::string& key) {
  size_t at = info.find(key + ":");
  if (at == std::string::npos) return "";
  size_t start = info.find_first_not_of(' ', at + key.size() + 1);
  return info.substr(start, info.find('\n', start) - start);
}

class PrintedSheet : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests can rely on the PDF and
  // the layout being there.
  void SetUp() override {
    ASSERT_EQ(std::system("pdftoppm -v > /dev/null 2>&1"), 0)
        << "pdftoppm (poppler-utils, in scripts/packages/vision.txt) is needed";
    dir_ = el::testing::freshTestFolder();
    pdf_ = dir_ / "sheet.pdf";
    std::string error;
    ASSERT_TRUE(tools::writePrintableSheet(pdf_.string(), error)) << error;
    parts_ = tools::enginePartSheetParts();
    SheetOptions o;
    // The instructions take up page 0 of the layout; without them its page numbers would not line
    // up with those of the PDF.
    o.instructions = true;
    layout_ = layoutMarkerSheet(parts_, o);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Page `page` (one-based) rendered in grey at `dpi`.
  Image page(int number, int dpi) {
    // Page and resolution are both in the name, so two renderings in one test don't overwrite each
    // other.
    fs::path stem = dir_ / ("page" + std::to_string(number) + "-" + std::to_string(dpi));
    // With -singlefile, pdftoppm adds only ".png" to the stem and no page number, which is the
    // name read back below.
    std::string cmd = "pdftoppm -gray -png -r " + std::to_string(dpi) + " -f " +
                      std::to_string(number) + " -l " + std::to_string(number) + " -singlefile '" +
                      pdf_.string() + "' '" + stem.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return readImageFile(stem.string() + ".png", 1).image;
  }

  fs::path dir_, pdf_;
  std::vector<SheetPart> parts_;
  SheetLayout layout_;
};

TEST_F(PrintedSheet, IsA4WithInstructionsFirstAndEveryTargetOnItsPage) {
  std::string info = run("pdfinfo '" + pdf_.string() + "'");
  EXPECT_EQ(infoField(info, "Pages"), std::to_string(layout_.pages));
  EXPECT_NE(infoField(info, "Page size").find("(A4)"), std::string::npos) << info;
  EXPECT_EQ(infoField(info, "Title"), "EngineLab markers");
  // Page 1 holds no target; markers before cards; cards two to a page.
  EXPECT_EQ(layout_.firstMarkerPage(), 1);
  EXPECT_GT(layout_.firstPicturePage(), layout_.lastMarkerPage());
  std::map<int, int> cardsOnPage;
  for (const SheetItem& it : layout_.items) {
    // Layout pages count from zero, so page 0 is the instructions.
    EXPECT_NE(it.page, 0);
    if (it.kind == SheetItem::Picture) ++cardsOnPage[it.page];
  }
  // The last card page is compared with itself and so may hold fewer than two, as an odd number of
  // cards leaves it.
  for (auto [p, n] : cardsOnPage) EXPECT_EQ(n, p == layout_.lastPicturePage() ? n : 2) << p;
  // The instructions name the pages of each scan screen.
  std::string text = run("pdftotext -f 1 -l 1 '" + pdf_.string() + "' -");
  // The printed numbers count from one: layout pages 1 to 3 read as 2-4.
  for (const char* words : {"100%", "Scan Markers", "Scan v3", "Scan Dual", "Cetak pada 100%",
                            "Pages 2-4", "Halaman 5-11"})
    EXPECT_NE(text.find(words), std::string::npos) << words << " not in:\n" << text;
}

TEST_F(PrintedSheet, EveryMarkerIsFoundOnItsRenderedPage) {
  MarkerDetectorOptions o;
  o.markerSize = 0.05f;
  MarkerDetector detector(o);
  for (int p = layout_.firstMarkerPage(); p <= layout_.lastMarkerPage(); ++p) {
    // Comparing sets of ids fails on a missed marker as well as on an extra one, but not on an id
    // found twice.
    std::set<int> want, found;
    for (const SheetItem& it : layout_.items)
      if (it.page == p && it.kind == SheetItem::Marker) want.insert(it.id);
    // One is added because pdftoppm counts pages from one. At 100 dpi a 0.05 m marker is about 197
    // pixels wide.
    Image img = page(p + 1, 100);
    ASSERT_FALSE(img.empty());
    for (const MarkerDetection& d : detector.detect(img.view())) found.insert(d.id);
    EXPECT_EQ(found, want) << "page " << p + 1;
  }
}

TEST_F(PrintedSheet, EveryCardIsRecognisedOnItsRenderedPage) {
  PictureRecognizer recognizer;
  // The recognizer learns the source pictures, not the rendered pages, so a match shows that a
  // card survives the printing.
  for (const SheetPart& part : parts_) recognizer.add({part.id, part.picture, 0.18f});
  for (int p = layout_.firstPicturePage(); p <= layout_.lastPicturePage(); ++p) {
    std::set<int> want, found;
    for (const SheetItem& it : layout_.items)
      if (it.page == p && it.kind == SheetItem::Picture) want.insert(it.id);
    // At 60 dpi, 0.18 m comes to about 425 pixels.
    Image img = page(p + 1, 60);
    ASSERT_FALSE(img.empty());
    for (const PictureDetection& d : recognizer.recognise(img.view())) found.insert(d.id);
    EXPECT_EQ(found, want) << "page " << p + 1;
  }
}

}  // namespace
}  // namespace el::vision
