// Particles on screen and captures asked for by behaviours: a particle is drawn as a round spot
// facing the camera where it is, over the scene (alpha) or added to it (additive); a capture
// asked for during a frame is written once the frame is drawn, as JPEG or PNG by its name.
// Off-screen like the other GL tests; skips only without an OpenGL 3.3 context.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "backends/desktop/DesktopBackend.h"
#include "backends/desktop/FrameRenderer.h"
#include "backends/desktop/GlWindow.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenCapture.h"

namespace el::desktop {
namespace {

namespace fs = std::filesystem;
constexpr int W = 200, H = 200;

class ParticleDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window = new GlWindow;
    renderer = new FrameRenderer;
    if (!window->open("test", 64, 64, false, true, why)) return;
    ok = renderer->init(std::string(ENGINELAB_SOURCE_ASSETS) + "/fonts", why);
  }
  static void TearDownTestSuite() {
    if (ok) renderer->release();
    delete renderer;
    delete window;
  }
  void SetUp() override {
    if (!ok) GTEST_SKIP() << "no OpenGL 3.3 context: " << why;
    Log::setEcho(false);
    rt.setSceneSource({{"S"}, [](const std::string&, Scene&) { return true; }});
    rt.setScreenSize(W, H);
    ASSERT_TRUE(rt.loadNow("S"));
    Node* cam = rt.activeScene()->createRoot("Camera");
    cam->setPosition({0, 0, -5});
    cam->addComponent<Camera>()->background = {0, 0, 1, 1};
  }
  // One still particle, 1 unit across, at `at`.
  ParticleSystem* spot(Vec3 at, Color c, ParticleBlend blend) {
    Node* n = rt.activeScene()->createRoot("Spot");
    n->setPosition(at);
    auto* p = n->addComponent<ParticleSystem>();
    p->rateOverTime = 0;
    p->bursts = {{0, 1}};
    p->startSpeed = {0, 0};
    p->startSize = {1, 1};
    p->startLifetime = {10, 10};
    p->startColor = c;
    p->blend = blend;
    p->play();
    p->simulate(0.01);
    return p;
  }
  const std::uint8_t* px(int x, int y) { return &rgb[(size_t(H - 1 - y) * W + x) * 3]; }
  void draw() {
    window->makeCurrent();
    renderer->render(W, H);
    int w, h;
    ASSERT_TRUE(renderer->readPixels(rgb, w, h));
  }
  static inline GlWindow* window = nullptr;
  static inline FrameRenderer* renderer = nullptr;
  static inline bool ok = false;
  static inline std::string why;
  Runtime rt;
  std::vector<std::uint8_t> rgb;
};

TEST_F(ParticleDrawTest, ASpotIsRoundWhereTheParticleIsAndBlendsByItsKind) {
  spot({-1, 0, 0}, {1, 0, 0, 1}, ParticleBlend::Alpha);
  spot({1, 0, 0}, {1, 0, 0, 1}, ParticleBlend::Additive);
  draw();
  // The view is 2 tan(30) * 5 = 5.77 units across: x = -1 is at pixel 100 - 200 / 5.77 = 65.
  const std::uint8_t* alpha = px(65, 100);
  EXPECT_GT(alpha[0], 240);
  EXPECT_LT(alpha[2], 15) << "alpha at its middle covers the background";
  const std::uint8_t* add = px(135, 100);
  EXPECT_GT(add[0], 240);
  EXPECT_GT(add[2], 240) << "additive keeps the background under it";
  // The quad's corner lies outside the round spot: background there.
  const std::uint8_t* corner = px(65 + 16, 100 + 16);
  EXPECT_LT(corner[0], 10);
  EXPECT_GT(corner[2], 245);
  // Between the two spots: nothing drawn.
  EXPECT_LT(px(100, 100)[0], 10);
}

TEST(ScreenCaptureTest, ACaptureAskedForDuringAFrameIsWrittenAsThatFrameByItsName) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Log::setEcho(false);
  Runtime rt;
  rt.setSceneSource({{"S"}, [](const std::string&, Scene&) { return true; }});
  auto backend = makeDesktopBackend({true, {}, false});
  if (!backend->open({160, 120, 1.0 / 60, false}, rt))
    GTEST_SKIP() << "no window or OpenGL 3.3 context";
  ASSERT_TRUE(rt.loadNow("S"));
  rt.activeScene()->createRoot("Camera")->addComponent<Camera>()->background = {1, 0.5f, 0, 1};
  const fs::path dir = fs::path(::testing::TempDir()) / "captures";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string jpg = (dir / "frame0000.jpg").string(), png = (dir / "frame0001.png").string();
  rt.frame(backend->beginFrame(rt));
  ScreenCapture::CaptureScreenshot(jpg);
  ScreenCapture::CaptureScreenshot(png);
  EXPECT_FALSE(fs::exists(jpg)) << "not before the frame is drawn";
  backend->endFrame(rt);
  backend->close();
  for (const std::string& file : {jpg, png}) {
    ASSERT_TRUE(fs::exists(file)) << file;
    int w = 0, h = 0, n = 0;
    unsigned char* p = stbi_load(file.c_str(), &w, &h, &n, 3);
    ASSERT_TRUE(p) << file;
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 120);
    const unsigned char* mid = p + (60 * 160 + 80) * 3;
    EXPECT_NEAR(mid[0], 255, 6) << file;
    EXPECT_NEAR(mid[1], 128, 6) << file;
    EXPECT_NEAR(mid[2], 0, 6) << file;
    stbi_image_free(p);
  }
  std::ifstream in(jpg, std::ios::binary);
  unsigned char magic[3] = {};
  in.read(reinterpret_cast<char*>(magic), 3);
  EXPECT_EQ(magic[0], 0xFF);
  EXPECT_EQ(magic[1], 0xD8);  // a JPEG, not a PNG under a .jpg name
  EXPECT_TRUE(ScreenCapture::takeRequests().empty());
}

}  // namespace
}  // namespace el::desktop
