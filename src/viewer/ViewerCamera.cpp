/*
 * Moves, turns and zooms a camera through free functions that keep no state between calls; the
 * calling viewer owns the flags and the pinch's starting values. The inspect zoom and the glide
 * run over time as tweens, while pinches and drag steps change the camera at once. A drag step is
 * refused while any tween runs, so a zoom or glide in progress holds off turning.
 */
#include "viewer/ViewerCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Touch.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTweens.h"

namespace el {

namespace {
constexpr float kCloseUpFOV = 20;
constexpr float kCloseUpBelow = 35;  // inspect from below this goes back to the collapsed view
constexpr double kInspectDuration = 0.5;
}  // namespace

void inspectZoom(const Ref<Camera>& cam, Component& owner, bool& isZooming) {
  if (isZooming || !cam) return;
  isZooming = true;
  float from = cam->fieldOfView;
  // From 50 this goes to 20, and from 20 back to 50; a view pinched to 34 also goes to 50.
  float to = from < kCloseUpBelow ? kCollapsedFOV : kCloseUpFOV;
  Ref<Camera> c(cam);
  tweens()
      .value(from, to, kInspectDuration,
             [c](float v) {
               if (c) c->fieldOfView = v;
             })
      .setEase(Ease::OutCubic)
      .setTarget(cam.get())
      .onComplete([self = Ref<Component>(&owner), flag = &isZooming] {
        // The flag must be a member of the owner, whose Ref is tested first so that a destroyed
        // viewer is not written to.
        if (self) *flag = false;
      });
}

void followPinch(Camera* cam, bool& isPinching, float& initTouchDistance, float& baseFOV,
                 float sensitivity, float minFOV, float maxFOV) {
  const Touch* fingers[2] = {};
  int down = 0;
  for (const Touch& t : Touches::all())
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled && down < 2)
      fingers[down++] = &t;
  if (down >= 2) {
    float d = (fingers[0]->position - fingers[1]->position).length();
    if (!isPinching) {
      // The first frame of a pinch only records where it starts, so the view does not jump.
      initTouchDistance = d;
      isPinching = true;
      baseFOV = cam ? cam->fieldOfView : 0;
    } else if (cam) {
      // Measured from the pinch's start, not the last frame: base 50, sensitivity 0.1 and fingers
      // going from 200 to 300 pixels apart give 40.
      float fov = baseFOV - sensitivity * (d - initTouchDistance);
      cam->fieldOfView = std::max(minFOV, std::min(fov, maxFOV));
    }
  } else if (isPinching) {
    isPinching = false;
  }
}

bool isHorizontalDrag(Vec2 delta) { return std::fabs(delta.x) > std::fabs(delta.y); }

bool turnCamera(Camera* cam, const Node* pivot, Vec2 delta, float sensitivity, bool lockAxis,
                bool horizontal, bool pinching) {
  if (tweens().anyRunning() || pinching) return false;
  if (!pivot || !cam) return false;
  Node* camNode = cam->node();
  Vec3 at = pivot->position();
  if (!lockAxis || horizontal) camNode->rotateAround(at, camNode->up(), sensitivity * delta.x);
  // The right axis is read after the sideways turn above, so an unlocked diagonal drag tips the
  // camera about its new right.
  if (!lockAxis || !horizontal)
    camNode->rotateAround(at, camNode->right(), -(sensitivity * delta.y));
  return true;
}

void recordCameraDistance(const Camera* cam, const Node* target, Vec3& distance) {
  if (cam && target) distance = target->position() - cam->node()->position();
}

TweenRef glideCamera(Camera& cam, Vec3 to, double duration) {
  return tweenMove(cam.node(), to, duration).setEase(Ease::OutCubic);
}

}  // namespace el
