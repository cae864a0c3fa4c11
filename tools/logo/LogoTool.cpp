// Draws the EngineLab logo into a transparent PNG: an orange square with a white piston and
// rod, and the name in bold white below it. The picture's proportions let it fit the 300-unit
// sidebar of the home screen as well as the middle of the splash.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "backends/desktop/FrameRenderer.h"
#include "backends/desktop/GlWindow.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr int kWidth = 560, kHeight = 520;

el::Node* rect(el::Node* parent, el::Vec2 anchor, el::Vec2 pos, el::Vec2 size) {
  el::Node* n = parent->addChild("r");
  auto* r = n->addComponent<el::RectTransform>();
  r->setAnchors(anchor, anchor);
  r->setPivot(anchor);
  r->setAnchoredPosition(pos);
  r->setSizeDelta(size);
  return n;
}

void image(el::Node* n, el::Color c) { n->addComponent<el::Image>()->color = c; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: logo_tool OUT.png\n");
    return 2;
  }
  el::Log::setEcho(false);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  el::desktop::GlWindow window;
  el::desktop::FrameRenderer renderer;
  std::string error;
  if (!window.open("logo", 64, 64, false, true, error) ||
      !renderer.init(std::string(ENGINELAB_SOURCE_ASSETS) + "/fonts", error)) {
    std::fprintf(stderr, "logo_tool: %s\n", error.c_str());
    return 1;
  }
  el::Runtime rt;
  rt.setSceneSource({{"Logo"}, [](const std::string&, el::Scene&) { return true; }});
  rt.setScreenSize(kWidth, kHeight);
  rt.loadNow("Logo");
  el::Node* canvas = rt.activeScene()->createRoot("Canvas");
  canvas->addComponent<el::RectTransform>();
  auto* c = canvas->addComponent<el::Canvas>();
  c->referenceResolution = {float(kWidth), float(kHeight)};
  c->fitScreen();

  const el::Color orange{0xF4 / 255.0f, 0xA2 / 255.0f, 0x59 / 255.0f}, white = el::Color::white();
  el::Node* mark = rect(canvas, {0.5f, 1}, {0, -10}, {360, 360});
  image(mark, orange);
  image(rect(mark, {0.5f, 0.5f}, {0, 24}, {180, 204}), white);  // piston
  image(rect(mark, {0.5f, 0}, {0, 24}, {48, 108}), white);      // rod
  auto* title = rect(canvas, {0.5f, 0}, {0, 0}, {kWidth, 140})->addComponent<el::Label>();
  title->text = "EngineLab";
  title->fontSize = 88;
  title->wrap = false;
  title->bold = true;
  title->color = white;

  renderer.render(kWidth, kHeight, true);
  std::vector<std::uint8_t> px;
  int w, h;
  bool read = renderer.readPixels(px, w, h, true);
  // Clear pixels take the name's white, so a scaled-down logo gets no dark fringe from filtering.
  for (size_t i = 0; read && i < px.size(); i += 4)
    if (px[i + 3] == 0) px[i] = px[i + 1] = px[i + 2] = 255;
  if (!read || !el::desktop::writePng(argv[1], px.data(), w, h, error, 4)) {
    std::fprintf(stderr, "logo_tool: %s\n", error.c_str());
    return 1;
  }
  renderer.release();
  std::printf("%s: %dx%d\n", argv[1], w, h);
  return 0;
}
