#include "viewer/ModelFraming.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace el {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180;
constexpr float kMaxLensScale = 6;  // a tiny model is not blown up without end
}  // namespace

ModelEnvelope envelopeOf(const std::vector<MeshRenderer*>& meshes, Vec3 axis) {
  ModelEnvelope e;
  e.axis = axis;
  for (const MeshRenderer* r : meshes) {
    Vec3 lo, hi;
    r->localBounds(lo, hi);
    for (int i = 0; i < 8; ++i) {
      Vec3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
      Vec3 w = r->node()->transformPoint(corner);
      float d = std::hypot(w.x - axis.x, w.z - axis.z);
      if (e.empty) {
        e.bottom = e.top = w.y;
        e.empty = false;
      }
      e.radius = std::max(e.radius, d);
      e.bottom = std::min(e.bottom, w.y);
      e.top = std::max(e.top, w.y);
    }
  }
  return e;
}

bool fitLens(const Camera& cam, const ModelEnvelope& envelope, float referenceFOV, Rect area,
             float fill, float& scale, Vec2& shift) {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  if (envelope.empty || w <= 0 || h <= 0 || area.width <= 1 || area.height <= 1) return false;
  float t = std::tan(referenceFOV * kDegToRad / 2);
  float aspect = w / h;
  if (!(t > 0) || !std::isfinite(t)) return false;
  // The envelope's box in the unframed view, in units of half the screen.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  Quat toCamera = cam.node()->rotation().inverse();
  Vec3 eye = cam.node()->position();
  for (int i = 0; i < 8; ++i) {
    Vec3 corner{envelope.axis.x + (i & 1 ? envelope.radius : -envelope.radius),
                i & 2 ? envelope.top : envelope.bottom,
                envelope.axis.z + (i & 4 ? envelope.radius : -envelope.radius)};
    Vec3 v = toCamera * (corner - eye);
    if (v.z <= 1e-4f) return false;
    float x = v.x / (v.z * t * aspect), y = v.y / (v.z * t);
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  float ax0 = 2 * area.x / w - 1, ax1 = 2 * area.xMax() / w - 1;
  float ay0 = 2 * area.y / h - 1, ay1 = 2 * area.yMax() / h - 1;
  float bw = std::max(x1 - x0, 1e-4f), bh = std::max(y1 - y0, 1e-4f);
  float k = std::min((ax1 - ax0) / bw, (ay1 - ay0) / bh) * std::clamp(fill, 0.05f, 1.0f);
  k = std::min(k, kMaxLensScale);
  // A field of view narrower than the reference magnifies the picture by m about the view's
  // axis; the shift keeps the envelope's centre on the area's centre, so a zoom closes in on
  // the model rather than on the point straight ahead of the camera.
  float now = std::tan(cam.fieldOfView * kDegToRad / 2);
  float m = now > 0 && std::isfinite(now) ? t / now : 1;
  scale = k;
  shift = {(ax0 + ax1) / 2 - k * m * (x0 + x1) / 2, (ay0 + ay1) / 2 - k * m * (y0 + y1) / 2};
  return true;
}

}  // namespace el
