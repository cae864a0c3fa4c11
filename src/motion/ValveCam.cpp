/*
 * Derives the valve's lift from the angle between lobe and valve, then places the valve, retainer
 * and spring and tints the highlighted renderers. apply() runs on the animator's evaluated event
 * or, without an animator, on each frame. Rest poses and closed colours are captured once, at the
 * first apply(), and each new pose is computed from them, so lifts do not add up.
 */
#include "motion/ValveCam.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace el {

void ValveCam::describe(Fields& f) {
  f("animator", animator);
  f("camshaft", camshaft);
  f("lobe", lobe);
  f("valve", valve);
  f("retainer", retainer);
  f("spring", spring);
  f("maxLift", maxLift);
  f("openAngle", openAngle);
  f("springLength", springLength);
  f("highlight", highlight);
  f("openColor", openColor);
}

void ValveCam::onEnable() {
  if (animator) sub_ = animator->evaluated.subscribe([this] { apply(); });
}

void ValveCam::onDisable() {
  if (animator && sub_) animator->evaluated.unsubscribe(sub_);
  sub_ = 0;
}

void ValveCam::onFrame() {
  if (!animator) apply();
}

bool ValveCam::measure() {
  if (measured_) return ok_;
  measured_ = true;
  if (!camshaft || !lobe || !valve) {
    Log::error("ValveCam needs its camshaft, lobe and valve", node());
    return ok_ = false;
  }
  valveRest_ = valve->localPosition();
  valveSeat_ = valve->position();
  if (retainer) retainerRest_ = retainer->localPosition();
  if (spring) {
    springRest_ = spring->localPosition();
    springScale_ = spring->localScale();
  }
  // An empty renderer gets an entry too, which keeps the indices in step with `highlight`.
  for (auto& r : highlight) closedColors_.push_back(r ? r->color : Color::white());
  return ok_ = true;
}

void ValveCam::apply() {
  if (!measure()) return;
  const Vec3 axis = camshaft->right();
  auto across = [&](Vec3 v) { return (v - axis * dot(v, axis)).normalized(); };
  const Vec3 centre = camshaft->position();
  const Vec3 nose = across(lobe->position() - centre);
  // Aims at the recorded seat, not at the moving valve, so the lift does not feed back into the
  // angle.
  const Vec3 toValve = across(valveSeat_ - centre);
  // Rounding can push the dot product just past 1, where acos would give NaN.
  const float angle = std::acos(std::clamp(dot(nose, toValve), -1.0f, 1.0f)) * kRad2Deg;
  const float half = openAngle / 2;
  lift_ = 0;
  if (half > 0 && angle < half) {
    // With openAngle 90, half is 45; an angle of 22.5 gives cos 45 squared, so half of maxLift.
    const float c = std::cos(angle / half * 90 * kDeg2Rad);
    lift_ = maxLift * c * c;
  }
  const Vec3 down{0, -lift_, 0};
  valve->setLocalPosition(valveRest_ + down);
  if (retainer) retainer->setLocalPosition(retainerRest_ + down);
  if (spring && springLength > 0) {
    // The spring's lower end stays on its seat; its upper end follows the retainer.
    const float s = std::max(0.05f, (springLength - lift_) / springLength);
    spring->setLocalScale({springScale_.x, springScale_.y * s, springScale_.z});
    // A spring scaled about its middle draws in equally at both ends, hence half the lift.
    spring->setLocalPosition(springRest_ + Vec3{0, -lift_ / 2, 0});
  }
  // Fully lit a third of the way open, so the colour says "open" for most of the stroke.
  const float glow = maxLift > 0 ? std::min(1.0f, 3 * lift_ / maxLift) : 0;
  for (size_t i = 0; i < highlight.size(); ++i)
    if (MeshRenderer* r = highlight[i].get()) r->color = lerp(closedColors_[i], openColor, glow);
}

}  // namespace el
