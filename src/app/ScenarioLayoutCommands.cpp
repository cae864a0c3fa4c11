// Scenario commands about what the screen shows where: whether a model drawn through the main
// camera stays clear of the panels over it, whether a label's text fits its box (laid out with
// the fonts it is drawn with) without a word broken, and the mouse wheel turned over the view.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/App.h"
#include "app/ScenarioRunner.h"
#include "backends/desktop/TextLayout.h"
#include "platform/assets/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace el::app {

namespace {

using R = ScenarioRunner;
using A = const std::vector<Token>&;

// The comparisons are strict, so rects that only share an edge are apart: one ending at x = 100
// and one starting at x = 100 do not overlap.
bool overlaps(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Used only in messages. Edges are rounded to whole pixels, so a box ending at 99.6 is shown as
// ending at 100, and two rects can read as touching while they overlap by a fraction.
std::string describe(const Rect& r) {
  auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
  return "(" + n(r.x) + ", " + n(r.y) + ") to (" + n(r.xMax()) + ", " + n(r.yMax()) + ")";
}

// The screen bounds of a renderer's box as the camera shows it; false when any corner is
// behind the camera.
bool screenBounds(const Camera& cam, const MeshRenderer& r, Rect& out) {
  Vec3 lo, hi;
  r.localBounds(lo, hi);
  // The bounds start inside out, so the first corner replaces all four values whatever its
  // position.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  // The three low bits of k pick the corner: k = 5 (binary 101) takes hi.x, lo.y and hi.z. All
  // eight are needed, since under a rotated node or a perspective view any of them can be the
  // outermost on the screen.
  for (int k = 0; k < 8; ++k) {
    Vec3 c{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
    Vec2 p = cam.worldToScreenPoint(r.node()->transformPoint(c));
    // The pair (-1, -1) is read as a corner with no place on the screen. One such corner gives up
    // the whole box, as bounds taken from the other corners would be too small. `out` is then left
    // as it was.
    if (p.x == -1 && p.y == -1) return false;
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  // This is the upright rect around the projected box, usually larger than the mesh's own outline.
  // A mesh can therefore count as over a panel that only an empty corner of its box covers.
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

// The fonts are loaded once and kept for the rest of the process; the pointer stays owned here. A
// failed load keeps nothing, so the next call tries again.
desktop::Fonts* fonts(std::string& f) {
  static std::unique_ptr<desktop::Fonts> loaded;
  if (loaded) return loaded.get();
  std::filesystem::path folder = std::filesystem::path(ENGINELAB_SOURCE_ASSETS) / "fonts";
  // The current content's own fonts folder wins over the source assets when it exists. The choice
  // holds from the first successful load, so changing the content later does not change the fonts.
  if (Content* c = currentContent(); c && std::filesystem::exists(c->root() / "fonts"))
    folder = c->root() / "fonts";
  auto made = std::make_unique<desktop::Fonts>();
  if (!made->load(folder, f)) return nullptr;
  loaded = std::move(made);
  return loaded.get();
}

// The label's text as drawn: laid out at its drawn size in its rect (pixels). Fails with the
// first fault: a line that starts inside a word, or text reaching past the rect's bottom or
// into `below`.
bool textFits(Label& label, RectTransform* below, const std::string& path, std::string& f) {
  RectTransform* rt = label.node()->getComponent<RectTransform>();
  if (!rt) {
    f = "\"" + path + "\" has no rect";
    return false;
  }
  desktop::Fonts* fs = fonts(f);
  if (!fs) return false;
  Rect box = rt->screenRect();
  Rect local = rt->rect();
  // Font sizes are in the rect's own units, while the layout works in screen pixels. A rect 50
  // units high that shows 100 pixels high gives a scale of 2, so a font size of 14 is laid out at
  // 28. A rect without height uses 1 to avoid dividing by zero.
  float scale = local.height > 0 ? box.height / local.height : 1;
  int px = std::max(1, static_cast<int>(std::lround(label.fontSize * scale)));
  auto runs = parseRichText(label.text, label.color, label.richText);
  desktop::TextBlock b = desktop::layoutText(*fs, runs, box.width, box.height,
                                             {px, label.alignment, label.wrap, label.bold});
  // A new line must begin where a word begins.
  std::u32string plain;
  // A glyph's index is used below as a position in this string, so it has to be joined from the
  // same runs that were laid out, decoded to one element per code point.
  for (auto& r : runs) plain += desktop::decodeUtf8(r.text);
  for (size_t i = 1; i < b.glyphs.size(); ++i) {
    // Screen y grows upwards, so only a drop from one glyph to the next marks the start of a new
    // line.
    if (b.glyphs[i].y >= b.glyphs[i - 1].y) continue;
    size_t at = static_cast<size_t>(b.glyphs[i].index);
    // With "ab cd", a line starting at "c" has index 3 and a space before it, which passes; one
    // starting at "d" has index 4 and "c" before it, which fails. The test for at > 0 keeps at - 1
    // from wrapping round.
    if (at > 0 && at <= plain.size() && plain[at - 1] != U' ' && plain[at - 1] != U'\n' &&
        plain[at - 1] != U'\t') {
      f = "\"" + path + "\" breaks a word in two at letter " + std::to_string(at);
      return false;
    }
  }
  desktop::FontMetrics fm = fs->metrics(label.bold, b.pixelSize);
  // Heights here are measured upwards from the bottom of the box, so a negative value lies below
  // it. A text without glyphs counts as reaching no lower than the top of the box.
  float lowest = b.glyphs.empty() ? box.height : b.glyphs.back().y + fm.descender;
  for (auto& g : b.glyphs) lowest = std::min(lowest, g.y + fm.descender);
  float bottom = box.y + lowest;  // screen y of the text's lowest reach
  // One pixel of overhang is tolerated: -0.8 passes, while -3.4 fails and is reported as 3 pixels.
  if (lowest < -1) {
    f = "\"" + path + "\" runs " + std::to_string(static_cast<int>(-lowest)) +
        " pixels past the bottom of its box";
    return false;
  }
  if (below) {
    Rect r = below->screenRect();
    bool across = box.x < r.xMax() && r.x < box.xMax();
    // The box below matters only where the two share some width and it does not lie wholly above
    // the label. The same pixel of slack applies: with its top at 200, text reaching down to 199.5
    // passes and text reaching 195 fails by 5.
    if (across && bottom < r.yMax() - 1 && box.yMax() > r.y) {
      f = "\"" + path + "\" reaches " + std::to_string(static_cast<int>(r.yMax() - bottom)) +
          " pixels into the box below it";
      return false;
    }
  }
  return true;
}

// The rect at `path`; none, with `f` saying so, where no node there has one.
RectTransform* rectAt(const std::string& path, std::string& f) {
  Node* n = findNode(path);
  auto* r = n ? n->getComponent<RectTransform>() : nullptr;
  if (!r) f = "\"" + path + "\" is not a rect";
  return r;
}

}  // namespace

// Each handler receives the words after the command's name in `a`. It returns true to let the
// script go on, or false with the reason in `f`.
void registerLayoutCommands() {
  R::addCommand(
      "expect fits",
      [](R&, A a, std::string& f) {
        if (a.size() != 1 && !(a.size() == 3 && a[1].text == "above")) {
          f = "expected: expect fits LABEL [above RECT]";
          return false;
        }
        Node* n = findNode(a[0].text);
        Label* label = n ? n->getComponent<Label>() : nullptr;
        if (!label) {
          f = "no label at \"" + a[0].text + "\"";
          return false;
        }
        RectTransform* below = nullptr;
        if (a.size() == 3) {
          below = rectAt(a[2].text, f);
          if (!below) return false;
        }
        return textFits(*label, below, a[0].text, f);
      },
      "expect fits LABEL [above RECT]: the label's text, laid out as drawn, breaks no word in two "
      "and stays inside its box (and above RECT, the box below it)");

  R::addCommand(
      "expect clear",
      [](R&, A a, std::string& f) {
        if (a.size() < 2) {
          f = "expected: expect clear MODEL RECT...";
          return false;
        }
        Node* model = findNode(a[0].text);
        Camera* cam = Camera::main();
        if (!model || !model->activeInHierarchy()) {
          f = "no model is shown at \"" + a[0].text + "\"";
          return false;
        }
        if (!cam) {
          f = "no camera draws the scene";
          return false;
        }
        std::vector<MeshRenderer*> drawn = model->getComponentsInChildren<MeshRenderer>(false);
        // Without this test the loops below would compare nothing and the command would pass.
        if (drawn.empty()) {
          f = "nothing is drawn under \"" + a[0].text + "\"";
          return false;
        }
        // Rects are looked up as their turn comes, so a wrong path late in the list is reported
        // only once the rects before it were found clear.
        for (size_t i = 1; i < a.size(); ++i) {
          auto* rect = rectAt(a[i].text, f);
          if (!rect) return false;
          Rect p = rect->screenRect();
          // Meshes are tested one by one, not as one merged box, so a panel lying in a gap between
          // two meshes is still clear.
          for (MeshRenderer* m : drawn) {
            Rect b;
            if (!screenBounds(*cam, *m, b)) {
              f = m->node()->path() + " is (partly) behind the camera";
              return false;
            }
            if (overlaps(b, p)) {
              f = m->node()->path() + " shows at " + describe(b) + ", over " + a[i].text + " at " +
                  describe(p);
              return false;
            }
          }
        }
        return true;
      },
      "expect clear MODEL RECT...: every mesh drawn under MODEL shows (its box, through the main "
      "camera) clear of each RECT on the screen");

  R::addCommand(
      "expect apart",
      [](R&, A a, std::string& f) {
        if (a.size() != 2) {
          f = "expected: expect apart RECT OTHER";
          return false;
        }
        RectTransform* r[2] = {};
        // Both rects are looked up before visibility is considered, so a wrong path fails even
        // when the other rect is hidden.
        for (int i = 0; i < 2; ++i) {
          r[i] = rectAt(a[static_cast<size_t>(i)].text, f);
          if (!r[i]) return false;
        }
        // Being active is not enough: a rect at an effective alpha of 0.01 or less counts as
        // unseen, so a panel at the end of a fade does not fail the check.
        auto seen = [](RectTransform* t) {
          return t->node()->activeInHierarchy() && effectiveAlpha(t->node()) > 0.01f;
        };
        if (!seen(r[0]) || !seen(r[1])) return true;
        Rect p = r[0]->screenRect(), q = r[1]->screenRect();
        if (overlaps(p, q)) {
          f = a[0].text + " at " + describe(p) + " shows over " + a[1].text + " at " + describe(q);
          return false;
        }
        return true;
      },
      "expect apart RECT OTHER: the two rects do not overlap on the screen, unless one of them "
      "is not seen (inactive, or faded out by its canvas groups)");

  R::addCommand(
      "expect inside",
      [](R&, A a, std::string& f) {
        if (a.size() != 2) {
          f = "expected: expect inside MODEL RECT";
          return false;
        }
        Node* model = findNode(a[0].text);
        Camera* cam = Camera::main();
        // A missing node, an inactive one and a missing main camera all give the same message
        // here.
        if (!model || !model->activeInHierarchy() || !cam) {
          f = "no model is shown at \"" + a[0].text + "\"";
          return false;
        }
        auto* rect = rectAt(a[1].text, f);
        if (!rect) return false;
        std::vector<MeshRenderer*> drawn = model->getComponentsInChildren<MeshRenderer>(false);
        if (drawn.empty()) {
          f = "nothing is drawn under \"" + a[0].text + "\"";
          return false;
        }
        Rect p = rect->screenRect();
        for (MeshRenderer* m : drawn) {
          Rect b;
          if (!screenBounds(*cam, *m, b)) {
            f = m->node()->path() + " is (partly) behind the camera";
            return false;
          }
          // The edges are inclusive and there is no slack: a box from 10 to 50 fits a rect from 10
          // to 50, but the smallest step beyond an edge fails.
          if (b.x < p.x || b.y < p.y || b.xMax() > p.xMax() || b.yMax() > p.yMax()) {
            f = m->node()->path() + " shows at " + describe(b) + ", outside " + a[1].text + " at " +
                describe(p);
            return false;
          }
        }
        return true;
      },
      "expect inside MODEL RECT: every mesh drawn under MODEL shows (its box, through the main "
      "camera) within RECT on the screen");

  R::addCommand(
      "wheel",
      [](R& r, A a, std::string& f) {
        char* end = nullptr;
        double notches = a.size() == 1 ? std::strtod(a[0].text.c_str(), &end) : 0;
        // The count is tested first, so a[0] is read only when it exists. The parse must use up
        // the whole word: "2x" stops after the 2 and is refused, as are a quoted number, "inf" and
        // "nan".
        if (a.size() != 1 || a[0].quoted || end != a[0].text.c_str() + a[0].text.size() ||
            !std::isfinite(notches) || std::fabs(notches) > 1000 || notches == 0) {
          f = "expected: wheel NOTCHES (a number, not 0)";
          return false;
        }
        Vec2 at{Screen::width() / 2.0f, Screen::height() / 2.0f};
        float n = static_cast<float>(notches);
        // The work is posted before the frame below is run, with the pointer placed before the
        // wheel turns. Both values are captured by copy, so it does not depend on this call's
        // locals.
        Runtime::current()->post([at, n] {
          Input::setMousePosition(at);
          Input::addAxis("Mouse ScrollWheel", n);
        });
        return r.runFrames(1, f);
      },
      "wheel NOTCHES: turns the mouse wheel over the middle of the screen (positive: away from "
      "you) and runs a frame");
}

}  // namespace el::app
