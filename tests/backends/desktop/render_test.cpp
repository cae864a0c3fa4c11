// The renderer against pixels: rects land on the pixels their layout gives, fills and group
// alpha, labels stay inside their rect, a box in front of a camera is drawn lit; the pointer's
// hit test picks the button a person would; screenshots decode to what was drawn. Runs on SDL's
// off-screen driver; skips only when no OpenGL 3.3 context can be made at all.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "RenderFixture.h"
#include "backends/desktop/FrameRenderer.h"
#include "backends/desktop/GlWindow.h"
#include "backends/desktop/InputRouter.h"
#include "backends/desktop/Textures.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SnapshotEffect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace el::desktop {
namespace {

// Draws small scenes through the fixture and compares single pixels of the result with colours
// worked out from the layout. Most tests place rects on the canvas node in pixels, with y counted
// upwards, call draw and then probe points just inside and outside an expected edge. A change to a
// component shows only after another draw, so tests that alter something draw again before they
// probe. The pointer test needs no picture: it asks buttonAt about the node tree directly. The
// screenshot test sends the drawn pixels through a PNG file and back.
class RenderTest : public RenderFixture {};

TEST_F(RenderTest, ARectCoversExactlyThePixelsOfItsLayout) {
  image(canvasNode, 40, 30, 100, 50, {1, 0, 0, 1});
  draw();
  EXPECT_TRUE(isColor(40, 30, 255, 0, 0));
  // The far edges are exclusive: 40 + 100 = 140 and 30 + 50 = 80, so column 139 and row 79 are the
  // last ones covered.
  EXPECT_TRUE(isColor(139, 79, 255, 0, 0));
  EXPECT_TRUE(isColor(39, 50, 0, 0, 0)) << "left of it";
  EXPECT_TRUE(isColor(140, 50, 0, 0, 0)) << "right of it";
  EXPECT_TRUE(isColor(90, 29, 0, 0, 0)) << "below it";
  EXPECT_TRUE(isColor(90, 80, 0, 0, 0)) << "above it";
}

TEST_F(RenderTest, FillsAndGroupAlpha) {
  Image* h = image(canvasNode, 0, 0, 100, 100, {1, 0, 0, 1});
  h->type = ImageType::Filled;
  // Half of 100 pixels, filled from the left, ends at x = 50; the probes at 45 and 55 stand on
  // either side.
  h->fillAmount = 0.5f;
  Image* v = image(canvasNode, 110, 0, 100, 100, {0, 1, 0, 1});
  v->type = ImageType::Filled;
  v->fillMethod = FillMethod::Vertical;
  // Vertical filling starts at the bottom and ends at y = 25, between the probes at 20 and 30.
  v->fillAmount = 0.25f;
  Image* r = image(canvasNode, 220, 0, 100, 100, {0, 0, 1, 1});
  r->type = ImageType::Filled;
  r->fillMethod = FillMethod::Radial360;
  r->fillAmount = 0.25f;  // clockwise from the top: the upper-right quarter
  Node* group = rect(canvasNode, 0, 120, 100, 100);
  group->addComponent<CanvasGroup>()->alpha = 0.5f;
  image(group, 0, 0, 100, 100, {1, 1, 1, 1});
  draw();
  EXPECT_TRUE(isColor(45, 50, 255, 0, 0));
  EXPECT_TRUE(isColor(55, 50, 0, 0, 0));
  EXPECT_TRUE(isColor(160, 20, 0, 255, 0));
  EXPECT_TRUE(isColor(160, 30, 0, 0, 0));
  // The circle's centre is at (270, 50), so these three probes fall in the upper-right, upper-left
  // and lower-right quarters.
  EXPECT_TRUE(isColor(295, 75, 0, 0, 255));
  EXPECT_TRUE(isColor(245, 75, 0, 0, 0));
  EXPECT_TRUE(isColor(295, 25, 0, 0, 0));
  // White at alpha 0.5 over black is 127.5, hence 128 with a tolerance for rounding.
  EXPECT_TRUE(isColor(50, 170, 128, 128, 128, 3));
}

TEST_F(RenderTest, ALabelDrawsInsideItsRectOnly) {
  auto* l = rect(canvasNode, 60, 100, 200, 60)->addComponent<Label>();
  l->text = "Scan <b>Learn</b>";
  l->fontSize = 30;
  l->color = Color::white();
  draw();
  int inside = 0, outside = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // Only pixels at least half bright count as text, so faint smoothed edges are left out.
      if (px(x, y)[0] < 128) continue;
      (x >= 60 && x < 260 && y >= 100 && y < 160 ? inside : outside)++;
    }
  // This keeps the next check meaningful, since a blank picture would also have nothing outside
  // the rect.
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
  l->maxVisibleCharacters = 0;
  draw();
  EXPECT_TRUE(isColor(160, 130, 0, 0, 0)) << "no character visible";
}

TEST_F(RenderTest, ABoxInFrontOfTheCameraIsLit) {
  Node* camNode = rt.activeScene()->createRoot("Camera");
  camNode->setPosition({0, 0, -5});
  auto* cam = camNode->addComponent<Camera>();
  cam->background = {0, 0, 1, 1};
  Node* lightNode = rt.activeScene()->createRoot("Light");
  lightNode->setLocalEulerAngles({0, 0, 0});  // shines along +z, onto the box's front face
  // Ambient light alone would leave the face at about half red, so the full 255 expected below
  // also needs the directional part.
  lightNode->addComponent<Light>()->ambient = 0.5f;
  Node* box = rt.activeScene()->createRoot("Box");
  auto* mr = box->addComponent<MeshRenderer>();
  mr->primitive = Primitive::Box;
  mr->color = {1, 0, 0, 1};
  draw();
  EXPECT_TRUE(isColor(W / 2, H / 2, 255, 0, 0, 3))
      << int(px(W / 2, H / 2)[0]) << "," << int(px(W / 2, H / 2)[1]) << ","
      << int(px(W / 2, H / 2)[2]);
  EXPECT_TRUE(isColor(2, 2, 0, 0, 255));
  mr->setEnabled(false);
  draw();
  EXPECT_TRUE(isColor(W / 2, H / 2, 0, 0, 255)) << "a disabled renderer is not drawn";
}

TEST_F(RenderTest, ASnapshotIsBlurredFrozenUntilCapturedAgainAndReleased) {
  Image* left = image(canvasNode, 0, 0, W / 2, H, {1, 0, 0, 1});
  image(canvasNode, W / 2, 0, W / 2, H, {0, 1, 0, 1});
  // Added last and as large as the screen, the effect lies over both halves and hides them behind
  // its snapshot.
  auto* fx = rect(canvasNode, 0, 0, W, H)->addComponent<SnapshotEffect>();
  fx->blurRadius = 40;
  // The first draw takes the snapshot by itself; Capture is needed only to replace it.
  draw();
  const std::uint8_t* edge = px(W / 2, H / 2);
  EXPECT_GT(edge[0], 40);
  EXPECT_GT(edge[1], 40) << "red and green meet blurred";
  // Away from the seam the blur mixes red with red, so the colour stays nearly pure.
  EXPECT_TRUE(isColor(10, H / 2, 255, 0, 0, 12));
  left->color = {0, 0, 1, 1};
  draw();
  EXPECT_TRUE(isColor(10, H / 2, 255, 0, 0, 12)) << "the backdrop stays as captured";
  fx->Capture();
  draw();
  EXPECT_TRUE(isColor(10, H / 2, 0, 0, 255, 12));
  fx->Release();
  draw();
  // This column touches the seam, where a blurred picture would mix in green; plain blue shows
  // that the snapshot is gone.
  EXPECT_TRUE(isColor(W / 2 - 1, H / 2, 0, 0, 255)) << "released: the sharp screen again";
}

TEST_F(RenderTest, ThePointerPicksTheTopmostButton) {
  Image* under = image(canvasNode, 0, 0, 200, 200, {1, 0, 0, 1});
  auto* b = under->node()->addComponent<Button>();
  image(under->node(), 10, 10, 50, 50, {0, 1, 0, 1});  // a picture on the button: still the button
  // The cover spans 150 to 250 and the button 0 to 200, so (180, 180) lies in both, and the later
  // sibling wins.
  Image* cover = image(canvasNode, 150, 150, 100, 100, {0, 0, 1, 1});
  EXPECT_EQ(buttonAt({20, 20}), b);
  EXPECT_EQ(buttonAt({100, 100}), b);
  EXPECT_EQ(buttonAt({180, 180}), nullptr) << "the cover is on top";
  // An image that is no raycast target is still drawn but lets the pointer through to what lies
  // under it.
  cover->raycastTarget = false;
  EXPECT_EQ(buttonAt({180, 180}), b);
  EXPECT_EQ(buttonAt({250, 10}), nullptr);
  b->interactable = false;
  EXPECT_EQ(buttonAt({20, 20}), nullptr);
  // Made interactable again, so that the next null can come only from the group.
  b->interactable = true;
  under->node()->addComponent<CanvasGroup>()->blocksRaycasts = false;
  EXPECT_EQ(buttonAt({20, 20}), nullptr);
}

TEST_F(RenderTest, AScreenshotDecodesToWhatWasDrawn) {
  image(canvasNode, 10, 10, 20, 20, {1, 1, 0, 1});
  draw();
  auto file = std::filesystem::temp_directory_path() / "desktop_test_shot.png";
  std::string error;
  ASSERT_TRUE(writePng(file.string(), rgb.data(), W, H, error)) << error;
  std::vector<unsigned char> back;
  int w, h;
  ASSERT_TRUE(decodePicture(file.string(), back, w, h, error)) << error;
  // The offsets below are computed with W, so a different width would read the wrong pixels.
  ASSERT_EQ(w, W);
  // Rows are stored from the top while the canvas counts from the bottom, so y = 15, inside the
  // square from 10 to 30, is row H - 1 - 15. The decoded picture has four bytes a pixel, and
  // yellow means full red and no blue.
  EXPECT_EQ(back[(size_t(H - 1 - 15) * W + 15) * 4 + 0], 255);
  EXPECT_EQ(back[(size_t(H - 1 - 15) * W + 15) * 4 + 2], 0);
  EXPECT_EQ(back[3], 255) << "opaque";
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace el::desktop
