// The printable sheet of markers and part cards, and the virtual camera.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/vision/MarkerDetector.h"
#include "backends/vision/Markers.h"
#include "backends/vision/VirtualCamera.h"
#include "support/TestFolder.h"
#include "tools/pictures/PartPictures.h"

namespace fs = std::filesystem;

namespace el::vision {
namespace {

// Checks the marker sheet from layout through PDF and PNG files to what a camera sees of it. The
// sheet tests start from the part list of tools::enginePartSheetParts; one of them turns a page
// into a Board, has VirtualCamera render it and runs MarkerDetector on the frame. Each frame
// carries its own truth (ids, corners, poses), which is what detections are measured against. The
// camera is also tested alone, on a board with one target, and the last test covers the Pose
// arithmetic that the depth checks rest on.
TEST(Sheet, LayoutKeepsMarkersBigWithTheirMarginsOnThePage) {
  std::vector<SheetPart> parts = tools::enginePartSheetParts();
  SheetOptions o;
  SheetLayout layout = layoutMarkerSheet(parts, o);
  int markers = 0, pictures = 0;
  // The marker size over its code cells is the side of one cell, so this is the width in mm of the
  // blank border that must stay free around a marker.
  float margin = o.markerSizeMm / kMarkerCodeCells * kMarkerMarginCells;
  for (size_t i = 0; i < layout.items.size(); ++i) {
    const SheetItem& a = layout.items[i];
    (a.kind == SheetItem::Marker ? markers : pictures)++;
    if (a.kind == SheetItem::Marker) {
      EXPECT_GE(a.width, 50.0f);
    }
    // Only a marker's footprint is widened by the border; a picture counts with its bare
    // rectangle.
    float m = a.kind == SheetItem::Marker ? margin : 0;
    EXPECT_GE(a.x - m, o.pageMarginMm - 0.01f);
    EXPECT_LE(a.x + a.width + m, o.pageWidthMm - o.pageMarginMm + 0.01f);
    // Two 18 cm cards fit a page only with 5 mm below the second (still inside what printers
    // print); markers keep the page's margin.
    float bottom = a.kind == SheetItem::Marker ? o.pageMarginMm : 5;
    EXPECT_LE(a.y + a.height + m, o.pageHeightMm - bottom + 0.01f);
    EXPECT_GE(a.y - m, 5.0f);
    for (size_t j = i + 1; j < layout.items.size(); ++j) {
      const SheetItem& b = layout.items[j];
      if (a.page != b.page) continue;
      float mb = b.kind == SheetItem::Marker ? margin : 0;
      // Two footprints are apart as soon as one lies wholly left of, right of, above or below the
      // other. The 0.01 mm absorbs float rounding, so footprints may touch.
      bool apart = a.x + a.width + m <= b.x - mb + 0.01f || b.x + b.width + mb <= a.x - m + 0.01f ||
                   a.y + a.height + m <= b.y - mb + 0.01f || b.y + b.height + mb <= a.y - m + 0.01f;
      EXPECT_TRUE(apart) << i << " overlaps " << j;
    }
  }
  EXPECT_EQ(markers, int(parts.size()));
  EXPECT_EQ(pictures, int(parts.size()));
  // Marker and picture pages are separate.
  for (const SheetItem& a : layout.items)
    for (const SheetItem& b : layout.items)
      if (a.kind != b.kind) {
        EXPECT_NE(a.page, b.page);
      }
}

TEST(Sheet, WritesPdfAndPngPagesAndRefusesOtherNames) {
  fs::path dir = el::testing::freshTestFolder("sheet");
  std::vector<SheetPart> parts = tools::enginePartSheetParts();
  std::string error;
  ASSERT_TRUE(renderMarkerSheet(parts, {}, (dir / "sheet.pdf").string(), &error)) << error;
  std::ifstream pdf(dir / "sheet.pdf", std::ios::binary);
  // A PDF file begins with these five bytes, so reading them tells a real PDF from a file that
  // merely has the name.
  std::string head(5, '\0');
  pdf.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  // The page count gives the name of the last PNG: with 3 pages, sheet.png comes first without a
  // number and sheet-3.png is last. Markers and pictures lie on separate pages, so there are at
  // least two.
  int pages = layoutMarkerSheet(parts, {}).pages;
  ASSERT_TRUE(renderMarkerSheet(parts, {}, (dir / "sheet.png").string(), &error, 3)) << error;
  EXPECT_TRUE(fs::exists(dir / "sheet.png"));
  EXPECT_TRUE(fs::exists(dir / ("sheet-" + std::to_string(pages) + ".png")));
  EXPECT_FALSE(renderMarkerSheet(parts, {}, (dir / "sheet.svg").string(), &error));
  EXPECT_NE(error.find("sheet.svg"), std::string::npos);
  // The target folder must already exist; the writer does not create it. An empty part list is
  // refused as well.
  EXPECT_FALSE(renderMarkerSheet(parts, {}, (dir / "missing" / "sheet.pdf").string(), &error));
  EXPECT_FALSE(renderMarkerSheet({}, {}, (dir / "empty.pdf").string(), &error));
  fs::remove_all(dir);
}

TEST(Sheet, EveryMarkerOfAPrintedPageIsFoundWithItsId) {
  std::vector<SheetPart> parts = tools::enginePartSheetParts();
  Board page = sheetBoard(parts, {}, 0, 6);
  VirtualCamera cam(page, 3);
  Shot s;
  s.width = 1280;
  s.height = 720;
  s.distance = 0.42f;
  s.rollDeg = 90;  // the page lies across the view
  Frame f = cam.render(s);
  MarkerDetectorOptions o;
  // In metres. Depth scales with this size: a marker at 0.42 m taken for 0.06 m wide would read
  // about 0.50 m and fail the depth check below.
  o.markerSize = 0.05f;
  std::vector<MarkerDetection> ds = MarkerDetector(o).detect(f.image.view(), &f.camera);
  int inView = 0;
  for (const TruthItem& t : f.truth) inView += t.inView;
  // Without a lower bound, a frame with nothing in view and nothing detected would pass.
  EXPECT_GE(inView, 4);
  // Equal counts catch a missed or an invented marker. If one of each cancelled out, the look-up
  // by id in the loop would still fail for the invented one.
  EXPECT_EQ(int(ds.size()), inView);
  for (const MarkerDetection& d : ds) {
    const TruthItem* t = f.find(SheetItem::Marker, d.id);
    ASSERT_TRUE(t != nullptr) << d.id;
    // Corner 0 is compared with corner 0, so a marker with the right outline but a turned corner
    // order fails too. The limit is in pixels.
    EXPECT_LT((d.corners[0] - t->corners[0]).length(), 1.5f) << d.id;
    EXPECT_LT(std::fabs(d.pose.position.z - t->pose.position.z), 0.01f) << d.id;
  }
}

TEST(VirtualCamera, SameSeedSamePixelsAndTruthMatchesTheAim) {
  Board b = singleTargetBoard(markerImage(5, 1, 0), SheetItem::Marker, 5, 50, 30);
  Shot s;
  s.aim = {0};
  s.targetPixels = 200;
  s.moving = true;
  s.noise = 5;
  s.focusBlur = 1;
  // Each frame comes from a fresh camera, so equal pixels can only follow from seed, shot and
  // time, not from state left by an earlier render. Motion, noise and blur are switched on to
  // bring them into the comparison.
  Frame a = VirtualCamera(b, 7).render(s, 0.5), c = VirtualCamera(b, 7).render(s, 0.5);
  EXPECT_EQ(a.image.pixels, c.image.pixels);
  EXPECT_NE(a.image.pixels, VirtualCamera(b, 8).render(s, 0.5).image.pixels);
  EXPECT_NE(a.image.pixels, VirtualCamera(b, 7).render(s, 0.6).image.pixels);
  // Straight on, still: centred, square, about the asked size, at the distance that gives it.
  Shot still;
  still.aim = {0};
  still.targetPixels = 200;
  Frame f = VirtualCamera(b, 7).render(still);
  const TruthItem& t = f.truth[0];
  EXPECT_TRUE(t.inView);
  EXPECT_NEAR(t.sidePixels, 200, 2);
  // Corners 0 and 2 are opposite, so their midpoint is the target's centre.
  Vec2 mid = (t.corners[0] + t.corners[2]) * 0.5f;
  EXPECT_NEAR(mid.x, f.camera.cx, 0.5);
  EXPECT_NEAR(mid.y, f.camera.cy, 0.5);
  // Pinhole rule: pixels = fx * size / depth, solved for depth. A 0.05 m side seen 200 pixels wide
  // with an fx of 1000 would be 0.25 m away.
  EXPECT_NEAR(t.pose.position.z, f.camera.fx * 0.05f / 200, 1e-3);
  EXPECT_LT(t.corners[0].x, t.corners[1].x);  // top-left is left of top-right
  EXPECT_LT(t.corners[1].y, t.corners[2].y);  // and above bottom-right
  // Turned away: not in view.
  still.shiftPixels = {1000, 0};
  // A target pushed out of the frame keeps its entry in truth and is only marked as not in view.
  EXPECT_FALSE(VirtualCamera(b, 7).render(still).truth[0].inView);
}

TEST(Pose, MatrixRoundTripAndInverse) {
  Pose p{{0.1f, -0.2f, 0.5f}, Quat::angleAxis(35, {1, 2, 3})};
  float m[16];
  p.toMatrix(m);
  EXPECT_FLOAT_EQ(m[15], 1);
  EXPECT_FLOAT_EQ(m[12], 0.1f);
  Pose q = Pose::fromMatrix(m);
  EXPECT_LT(rotationErrorDeg(p, q), 0.01f);
  EXPECT_LT(positionError(p, q), 1e-6f);
  Pose id = p * p.inverse();
  EXPECT_LT(id.position.length(), 1e-5f);
  EXPECT_LT(rotationErrorDeg(id, Pose{}), 0.1f);  // float acos near 1
  Vec3 v{0.3f, 0.1f, -0.4f};
  Vec3 w = p.apply(v);
  // The matrix is stored column by column, so the x row is found at every fourth element, with the
  // translation in 12.
  EXPECT_NEAR(w.x, m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], 1e-5);
}

}  // namespace
}  // namespace el::vision
