// Scenario commands for the legacy scan screen: a marker seen for a single frame, and aiming
// the reticle (the ray of component selection goes through it).

#include <climits>
#include <cstdint>

#include "app/Numbers.h"
#include "app/ScenarioRunner.h"
#include "platform/ar/Tracker.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "scan/MultiRaycaster.h"

namespace el::app {

namespace {

using R = ScenarioRunner;
using A = const std::vector<Token>&;

// The reticle the active scene's raycasters aim with.
RectTransform* reticle(std::string& f) {
  Scene* scene = SceneManager::activeScene();
  if (scene)
    for (auto& root : scene->roots())
      for (MultiRaycaster* m : root->getComponentsInChildren<MultiRaycaster>(true))
        if (m->reticle) return m->reticle.get();
  f = "the active scene has no MultiRaycaster with a reticle";
  return nullptr;
}

// Moves the reticle so that its centre shows at the screen point (pixels from the lower-left
// corner), as turning the device would bring that point under it.
void centreAt(RectTransform& r, Vec2 point) {
  Rect now = r.screenRect();
  float unit = r.size().x > 0 ? now.width / r.size().x : 1;  // pixels a canvas unit
  if (unit <= 0) unit = 1;
  Vec2 by = (point - now.center()) / unit;
  r.setAnchoredPosition(r.anchoredPosition() + by);
}

}  // namespace

void registerLegacyCommands() {
  R::addCommand(
      "marker blink",
      [](R& r, A a, std::string& f) {
        long long v;
        if (a.size() != 1 || a[0].quoted) {
          f = "expected: marker blink ID";
          return false;
        }
        if (!parseWhole(a[0].text, 0, LLONG_MAX, "a numeric marker id", v, f)) return false;
        MarkerTarget target;
        target.instanceId = MarkerInstanceId::numeric(static_cast<std::uint64_t>(v));
        // Seen and gone within one event step: the manager reports both, found first.
        Runtime::current()->post([target] {
          MarkerManager& m = tracker().markerManager();
          m.markerFound.raise(target);
          m.markerLost.raise(target);
        });
        return r.runFrames(1, f);
      },
      "marker blink ID: a coded marker is found and lost within the same frame; runs a frame");

  R::addCommand(
      "aim",
      [](R& r, A a, std::string& f) {
        RectTransform* ret = reticle(f);
        if (!ret) return false;
        Vec2 point;
        if (a.size() == 2) {
          double x, y;
          if (!parseDecimal(a[0].text, -100000, 100000, "a number of pixels", x, f) ||
              !parseDecimal(a[1].text, -100000, 100000, "a number of pixels", y, f))
            return false;
          point = {static_cast<float>(x), static_cast<float>(y)};
        } else if (a.size() == 1) {
          Node* n = findNode(a[0].text);
          if (!n) {
            f = "no node \"" + a[0].text + "\" in the active scene or among the persistent nodes";
            return false;
          }
          Camera* cam = Camera::main();
          if (!cam) {
            f = "no main camera to see \"" + a[0].text + "\" through";
            return false;
          }
          point = cam->worldToScreenPoint(n->position());
        } else {
          f = "expected: aim PATH | aim X Y";
          return false;
        }
        centreAt(*ret, point);
        // The raycast runs in fixed steps: frames run until one has cast through the new point.
        Runtime* rt = Runtime::current();
        const double before = rt->fixedTime;
        for (int i = 0; i < 100 && rt->fixedTime == before; ++i)
          if (!r.runFrames(1, f)) return false;
        return true;
      },
      "aim PATH | aim X Y: moves the reticle over the node's origin as the main camera shows it "
      "(or over pixels X, Y from the lower-left corner); runs frames until a fixed step has "
      "cast through it");
}

}  // namespace el::app
