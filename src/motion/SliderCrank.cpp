/*
 * Solves the crank mechanism from the crank pin's present position and moves the piston, rod and
 * chamber to match. With an animator, apply() runs on its evaluated event; without one, on each
 * frame. The first apply() has measure() record lengths and offsets from the models as they then
 * stand, and later calls reuse them.
 */
#include "motion/SliderCrank.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace el {

void SliderCrank::describe(Fields& f) {
  f("animator", animator);
  f("crankshaft", crankshaft);
  f("crankPin", crankPin);
  f("connectingRod", connectingRod);
  f("rodSmallEnd", rodSmallEnd);
  f("rodBigEnd", rodBigEnd);
  f("piston", piston);
  f("pistonPin", pistonPin);
  f("chamber", chamber);
  f("crown", crown);
  f("roof", roof);
}

void SliderCrank::onEnable() {
  if (animator) sub_ = animator->evaluated.subscribe([this] { apply(); });
}

void SliderCrank::onDisable() {
  if (animator && sub_) animator->evaluated.unsubscribe(sub_);
  sub_ = 0;
}

void SliderCrank::onFrame() {
  if (!animator) apply();
}

namespace {
// `v` without its part along the unit vector `axis`.
Vec3 across(Vec3 v, Vec3 axis) { return v - axis * dot(v, axis); }
}  // namespace

// The outcome is kept after the first try. After a failure later calls return true with rodLength_
// at 0, which is why apply() tests that length as well.
bool SliderCrank::measure() {
  if (measured_) return true;
  if (!crankshaft || !crankPin || !connectingRod || !rodSmallEnd || !rodBigEnd || !piston ||
      !pistonPin) {
    Log::error(
        "SliderCrank needs the crankshaft, crank pin, rod, its two ends, piston and piston pin",
        node());
    measured_ = true;  // said once
    return false;
  }
  const Vec3 axis = crankshaft->right();
  throw_ = across(crankPin->position() - crankshaft->position(), axis).length();
  rodLength_ = distance(rodSmallEnd->position(), rodBigEnd->position());
  // The negated comparisons reject NaN too. A rod shorter than the throw could not reach the
  // cylinder's axis with the crank at 90 degrees.
  if (!(throw_ > 0) || !(rodLength_ > throw_)) {
    Log::error("SliderCrank: the rod (" + std::to_string(rodLength_) +
                   ") must be longer than the crank's throw (" + std::to_string(throw_) + ")",
               node());
    measured_ = true;
    throw_ = rodLength_ = 0;
    return false;
  }
  pinInPiston_ = piston->rotation().inverse() * (pistonPin->position() - piston->position());
  const Quat rodInverse = connectingRod->rotation().inverse();
  bigEndInRod_ = rodInverse * (rodBigEnd->position() - connectingRod->position());
  rodAxisInRod_ = (rodInverse * (rodSmallEnd->position() - rodBigEnd->position())).normalized();
  rodRest_ = connectingRod->rotation();
  measured_ = true;
  return true;
}

void SliderCrank::apply() {
  if (!measure() || rodLength_ <= 0) return;
  const Vec3 axis = crankshaft->right();
  const Vec3 centre = crankshaft->position();
  // The cylinder's axis: up from the crankshaft's axis, across it.
  const Node* frame = piston->parent();
  const Vec3 up = across(frame ? frame->up() : Vec3::up(), axis).normalized();
  const Vec3 pin = crankPin->position();
  const Vec3 fromCentre = pin - centre;
  // With throw 3, rod 5 and the crank at 90 degrees, along is 0 and side is 3, so height is
  // sqrt(25 - 9) = 4; at 0 degrees it is 3 + 5 = 8.
  const float along = dot(fromCentre, up);
  const Vec3 sideways = across(across(fromCentre, axis), up);
  const float side = sideways.length();
  const Vec3 v = across(fromCentre, axis);
  // atan2 gives -180 to 180; negative angles are moved up a turn, so -90 becomes 270.
  angle_ = std::atan2(dot(cross(up, v), axis), dot(up, v)) * kRad2Deg;
  if (angle_ < 0) angle_ += 360;
  // Slider-crank: the pin on the axis at the rod's length from the crank pin.
  const float height = along + std::sqrt(std::max(0.0f, rodLength_ * rodLength_ - side * side));
  const Vec3 pistonPinAt = centre + up * height + axis * dot(fromCentre, axis);
  piston->setPosition(pistonPinAt - piston->rotation() * pinInPiston_);

  // The rod turns about the crank's axis from its resting direction to the one from pin to pin.
  const Vec3 want = across(pistonPinAt - pin, axis).normalized();
  const Vec3 rest = across(rodRest_ * rodAxisInRod_, axis).normalized();
  const float turn = std::atan2(dot(cross(rest, want), axis), dot(rest, want)) * kRad2Deg;
  // Starts from the resting rotation each time, not from the last pose, so rounding errors do not
  // add up.
  const Quat rot = Quat::angleAxis(turn, axis) * rodRest_;
  connectingRod->setRotation(rot);
  connectingRod->setPosition(pin - rot * bigEndInRod_);

  if (chamber && crown && roof) {
    const float bottom = dot(crown->position() - centre, up),
                top = dot(roof->position() - centre, up);
    // The floor keeps the chamber's scale above zero when the crown meets the roof.
    const float h = std::max(1e-4f, top - bottom);
    const Vec3 at = chamber->position();
    chamber->setPosition(at + up * ((bottom + top) / 2 - dot(at - centre, up)));
    Vec3 s = chamber->localScale();
    chamber->setLocalScale({s.x, h, s.z});
  }
}

}  // namespace el
