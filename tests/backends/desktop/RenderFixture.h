#pragma once
// A 320x240 canvas drawn by the real renderer on SDL's off-screen driver, with its pixels read
// back. Tests skip only when no OpenGL 3.3 context can be made at all.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/desktop/FrameRenderer.h"
#include "backends/desktop/GlWindow.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace el::desktop {

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int W = 320, H = 240;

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
    canvasNode = rt.activeScene()->createRoot("Canvas");
    canvasNode->addComponent<RectTransform>();
    auto* c = canvasNode->addComponent<Canvas>();
    c->referenceResolution = {float(W), float(H)};
    c->fitScreen();
  }
  // A rect anchored at the lower-left corner: x, y, w, h are its pixels.
  Node* rect(Node* parent, float x, float y, float w, float h) {
    Node* n = parent->addChild("r");
    auto* r = n->addComponent<RectTransform>();
    r->setAnchors({0, 0}, {0, 0});
    r->setPivot({0, 0});
    r->setAnchoredPosition({x, y});
    r->setSizeDelta({w, h});
    return n;
  }
  Image* image(Node* parent, float x, float y, float w, float h, Color c) {
    auto* img = rect(parent, x, y, w, h)->addComponent<Image>();
    img->color = c;
    return img;
  }
  // Pixel (x, y) counted from the lower-left corner, as the layout counts.
  const std::uint8_t* px(int x, int y) { return &rgb[(size_t(H - 1 - y) * W + x) * 3]; }
  bool isColor(int x, int y, int r, int g, int b, int tol = 2) {
    const std::uint8_t* p = px(x, y);
    return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
  }
  void draw() {
    window->makeCurrent();
    renderer->render(W, H);
    int w, h;
    ASSERT_TRUE(renderer->readPixels(rgb, w, h));
    ASSERT_EQ(w, W);
    ASSERT_EQ(h, H);
  }

  static inline GlWindow* window = nullptr;
  static inline FrameRenderer* renderer = nullptr;
  static inline bool ok = false;
  static inline std::string why;
  Runtime rt;
  Node* canvasNode = nullptr;
  std::vector<std::uint8_t> rgb;
};

}  // namespace el::desktop
