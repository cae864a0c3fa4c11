#pragma once
// A perspective camera looking along its node's forward (+z) axis, and the one directional light.

#include "platform/core/Component.h"

namespace el {

class Camera final : public Component {
  EL_TYPE(Camera)

 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.05f, farClip = 200;
  Color background{0.08f, 0.1f, 0.14f, 1};
  // Draws the latest camera frame behind everything (AR scenes).
  bool cameraImageBackground = false;
  int depth = 0;  // cameras draw in order of depth
  // Where the view sits on the screen: the picture the field of view gives is scaled by
  // `lensScale` about the screen's centre and moved by `lensShift` (both in units of half the
  // screen), so a view can be framed in a part of the screen and still be drawn behind all of
  // it. The defaults leave the view centred and whole.
  Vec2 lensShift{0, 0};
  float lensScale = 1;

  void describe(Fields& f) override {
    f("fieldOfView", fieldOfView);
    f("nearClip", nearClip);
    f("farClip", farClip);
    f("background", background);
    f("cameraImageBackground", cameraImageBackground);
    f("depth", depth);
    f("lensShift", lensShift);
    f("lensScale", lensScale);
  }
  void onEnable() override;
  void onDisable() override;

  static Camera* main();  // the enabled camera with the lowest depth
  // A ray through a screen point (pixels from the lower-left corner).
  void screenPointToRay(Vec2 screen, Vec3& origin, Vec3& direction) const;
  Vec2 worldToScreenPoint(Vec3 world) const;
  float aspect() const;
};

class Light final : public Component {
  EL_TYPE(Light)

 public:
  Color color = Color::white();
  float intensity = 1;
  float ambient = 0.35f;  // share of light that reaches surfaces facing away
  void describe(Fields& f) override {
    f("color", color);
    f("intensity", intensity);
    f("ambient", ambient);
  }
};

}  // namespace el
