#pragma once
// The camera handling both exploded viewers share: the inspect zoom, the pinch zoom, turning the
// camera about the selection by dragging, and the eased glide to a new selection. Each viewer
// keeps its own fields (content sets them by name) and hands them in, with its own limits.
//
// A viewer that derives from DragTurnsCamera<Viewer> takes the drags on the viewing area (when
// it sits on that area's node) with its LockRotationAxis, TouchRotation and EndRotation.

#include "platform/core/Component.h"
#include "platform/input/PointerEvents.h"

namespace el {

class Camera;
class Node;
class TweenRef;

// The field of view of the collapsed, whole-part view.
inline constexpr float kCollapsedFOV = 50;

// Eases the field of view to a close up, or from a close up back to the collapsed view, unless
// `isZooming` says one runs already; `isZooming` holds until it is there (while `owner` lives).
void inspectZoom(const Ref<Camera>& cam, Component& owner, bool& isZooming);

// Follows the first two fingers that are down: spreading them narrows the field of view by
// `sensitivity` degrees a pixel from where the pinch began, within minFOV..maxFOV. A finger
// lifted this frame no longer counts.
void followPinch(Camera* cam, bool& isPinching, float& initTouchDistance, float& baseFOV,
                 float sensitivity, float minFOV, float maxFOV);

// Whether a drag that starts with this step turns about the vertical axis (a locked axis).
bool isHorizontalDrag(Vec2 delta);

// One drag step turns the camera about `pivot`, `sensitivity` degrees a pixel: sideways about
// the camera's up, up and down about its right; with `lockAxis` only the way the drag started.
// Returns false, turning nothing, while a tween or a pinch runs or with no pivot or camera.
bool turnCamera(Camera* cam, const Node* pivot, Vec2 delta, float sensitivity, bool lockAxis,
                bool horizontal, bool pinching);

// The target minus the camera, world space, into `distance`; unchanged when either is missing.
void recordCameraDistance(const Camera* cam, const Node* target, Vec3& distance);

// Moves the camera to `to`, eased out.
TweenRef glideCamera(Camera& cam, Vec3 to, double duration);

template <class Viewer>
class DragTurnsCamera : public DragHandler {
 public:
  void OnBeginDrag(const PointerEvent& event) override { viewer().LockRotationAxis(event); }
  void OnDrag(const PointerEvent& event) override { viewer().TouchRotation(event); }
  void OnEndDrag(const PointerEvent&) override { viewer().EndRotation(); }

 private:
  Viewer& viewer() { return static_cast<Viewer&>(*this); }
};

}  // namespace el
