/*
 * Recognises model files, measures primitives, and converts between screen pixels and world space
 * for cameras. Enabled cameras sit in one process-wide list that main() searches. screenPointToRay
 * and worldToScreenPoint apply the field of view, lens scale and lens shift in opposite
 * directions, so a change to one needs the matching change in the other.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace el {

namespace {
std::vector<Camera*>& cameras() {
  static std::vector<Camera*> c;
  return c;
}
}  // namespace

std::unique_ptr<Asset> readModel(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  char head[4] = {};
  if (!in.read(head, 4)) {
    error = "cannot be read";
    return nullptr;
  }
  // Only the first four bytes decide: the binary form starts with glTF, the JSON form with a
  // brace, space or newline. The contents are not parsed here.
  bool glb = head[0] == 'g' && head[1] == 'l' && head[2] == 'T' && head[3] == 'F';
  bool gltf = head[0] == '{' || head[0] == ' ' || head[0] == '\n';
  if (!glb && !gltf) {
    error = "not a glTF model";
    return nullptr;
  }
  auto m = std::make_unique<Model>();
  m->file = file.string();
  return m;
}

void MeshRenderer::localBounds(Vec3& mn, Vec3& mx) const {
  Vec3 h;
  switch (primitive) {
    case Primitive::Box:
      h = size * 0.5f;
      break;
    case Primitive::Cylinder:
    case Primitive::Cone:
      h = {size.x / 2, size.y / 2, size.x / 2};
      break;
    case Primitive::Sphere:
      h = {size.x / 2, size.x / 2, size.x / 2};
      break;
    case Primitive::Torus: {
      // Half the ring plus half the tube: diameter 2 and thickness 0.5 give r = 1.25 and a half
      // height of 0.25.
      float r = (size.x + size.y) / 2;
      h = {r, size.y / 2, r};
      break;
    }
    default:
      h = {0.5f, 0.5f, 0.5f};
  }
  mn = -h;
  mx = h;
}

void Camera::onEnable() { cameras().push_back(this); }
void Camera::onDisable() { std::erase(cameras(), this); }

Camera* Camera::main() {
  // On equal depth the camera enabled first wins; the result is null when no camera is active.
  Camera* best = nullptr;
  for (Camera* c : cameras())
    if (c->isActiveAndEnabled() && (!best || c->depth < best->depth)) best = c;
  return best;
}

float Camera::aspect() const {
  return Screen::height() > 0 ? float(Screen::width()) / float(Screen::height()) : 1;
}

void Camera::screenPointToRay(Vec2 s, Vec3& origin, Vec3& direction) const {
  float w = float(Screen::width()), h = float(Screen::height());
  float t = std::tan(fieldOfView * kDeg2Rad / 2);
  float k = lensScale > 0 ? lensScale : 1;
  // Pixels become -1 to 1 across the screen before the lens is undone: x = 600 of 800 gives 0.5.
  float x = (2 * s.x / w - 1 - lensShift.x) / k * t * aspect();
  float y = (2 * s.y / h - 1 - lensShift.y) / k * t;
  origin = node()->position();
  direction = (node()->rotation() * Vec3{x, y, 1}).normalized();
}

Vec2 Camera::worldToScreenPoint(Vec3 world) const {
  Vec3 v = node()->rotation().inverse() * (world - node()->position());
  float t = std::tan(fieldOfView * kDeg2Rad / 2);
  // Points at or behind the camera plane have no projection, so they give (-1, -1); the test also
  // keeps v.z from being a zero divisor below.
  if (v.z <= 1e-6f) return {-1, -1};
  float k = lensScale > 0 ? lensScale : 1;
  float x = v.x / (v.z * t * aspect()) * k + lensShift.x;
  float y = v.y / (v.z * t) * k + lensShift.y;
  return {(x + 1) / 2 * float(Screen::width()), (y + 1) / 2 * float(Screen::height())};
}

}  // namespace el
