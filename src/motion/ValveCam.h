#pragma once
// A valve opened by its cam: the lobe's nose (the direction from the camshaft's axis to the
// lobe) turns with the camshaft; while it points within half of `openAngle` of the valve, the
// valve is pushed off its seat, by up to `maxLift` when the nose points straight at it, along a
// harmonic profile: lift = maxLift cos^2(90 deg x angle / (openAngle / 2)). The camshaft turns
// at half the crank's speed, so 90 degrees of cam hold the valve open for one stroke.
// The spring is squeezed between its seat and the retainer, which moves with the valve. The
// renderers in `highlight` take on `openColor` as the valve opens, so an open valve stands out.

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/render/MeshRenderer.h"

namespace el {

class ValveCam final : public Component {
  EL_TYPE(ValveCam)

 public:
  Ref<Animator> animator;  // followed after each pose; else every frame
  Ref<Node> camshaft;      // turns about its local x axis
  Ref<Node> lobe;
  Ref<Node> valve;  // moves down its parent's up axis by the lift
  Ref<Node> retainer;
  Ref<Node> spring;
  float maxLift = 0.02f;
  float openAngle = 90;  // degrees of cam
  float springLength = 0.07f;
  std::vector<Ref<MeshRenderer>> highlight;
  Color openColor = Color::white();

  void describe(Fields& f) override;
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

  void apply();
  float lift() const { return lift_; }
  bool isOpen() const { return lift_ > 0; }

 private:
  bool measure();
  bool measured_ = false, ok_ = false;
  Vec3 valveRest_{}, retainerRest_{}, springRest_{}, springScale_ = Vec3::one();
  Vec3 valveSeat_{};  // world
  std::vector<Color> closedColors_;
  float lift_ = 0;
  Event<>::Id sub_ = 0;
};

}  // namespace el
