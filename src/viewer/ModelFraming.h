#pragma once
// Frames a model in a part of the screen through the camera's lens: the model's envelope (an
// upright box around a vertical axis that holds its meshes however the model turns about that
// axis) is measured as the camera would show it at a reference field of view, and the lens is
// worked out to be scaled and shifted so that the envelope fills the area, centred in it. The
// camera itself does not move, so glides and turns keep their figures; a field of view narrower
// than the reference (a pinch or the inspect zoom) still magnifies the framed model, about its
// centre.

#include <vector>

#include "platform/core/Component.h"

namespace el {

class Camera;
class MeshRenderer;

struct ModelEnvelope {
  Vec3 axis{};       // a point of the vertical axis the model turns about
  float radius = 0;  // farthest mesh corner from that axis, horizontally
  float bottom = 0;  // world heights of the lowest and highest mesh corners
  float top = 0;
  bool empty = true;  // no mesh was measured
};

// The envelope of the meshes' boxes about the vertical axis through `axis`.
ModelEnvelope envelopeOf(const std::vector<MeshRenderer*>& meshes, Vec3 axis);

// The lens that shows the envelope, seen at `referenceFOV`, filling `fill` (0..1) of `area`
// (pixels from the lower-left corner), centred in it; at the camera's own, narrower field of
// view the envelope shows larger about that same centre;
// false when there is nothing to frame, the area is empty or part of the envelope is behind
// the camera.
bool fitLens(const Camera& cam, const ModelEnvelope& envelope, float referenceFOV, Rect area,
             float fill, float& scale, Vec2& shift);

}  // namespace el
