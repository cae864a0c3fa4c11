#pragma once
// The crank drives the piston: wherever the animation has turned the crankshaft, the piston pin
// stands on the cylinder's axis (the engine's up axis through the crankshaft's axis) at the
// rod's length from the crank pin, and the rod joins the two. With throw r, rod length L and
// crank angle a from top dead centre the pin is r cos a + sqrt(L^2 - r^2 sin^2 a) above the
// crankshaft's axis. r and L are measured from the models at start: the crank pin's distance
// from the crankshaft's axis and the distance of the rod's two eyes.
//
// The gas in the chamber (`chamber`, a cylinder of unit height) fills the space from the piston
// crown (`crown`) to the roof of the chamber (`roof`).

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"

namespace el {

class SliderCrank final : public Component {
  EL_TYPE(SliderCrank)

 public:
  Ref<Animator> animator;  // followed after each pose; else every frame
  Ref<Node> crankshaft;    // turns about its local x axis
  Ref<Node> crankPin;
  Ref<Node> connectingRod;
  Ref<Node> rodSmallEnd, rodBigEnd;
  Ref<Node> piston;
  Ref<Node> pistonPin;
  Ref<Node> chamber, crown, roof;

  void describe(Fields& f) override;
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

  // Places piston, rod and chamber for the crankshaft as it stands now.
  void apply();

  // Measured from the models (0 before the first apply()).
  float crankThrow() const { return throw_; }
  float rodLength() const { return rodLength_; }
  // Crank angle in degrees from top dead centre, 0 to 360.
  float crankAngle() const { return angle_; }

 private:
  bool measure();
  bool measured_ = false;
  float throw_ = 0, rodLength_ = 0, angle_ = 0;
  Vec3 pinInPiston_{};                   // the piston pin in the piston's frame
  Vec3 bigEndInRod_{}, rodAxisInRod_{};  // in the rod's frame (scaled)
  Quat rodRest_;  // the rod's rotation in the content, relative to its parent
  Event<>::Id sub_ = 0;
};

}  // namespace el
