/*
 * Simulates a particle effect on the CPU and hands its live particles out as sprites. simulate()
 * does one step in a fixed order: move, drop the dead, emit, push back from walls, then decide
 * whether the effect has stopped. Live particles fill the first count_ places of nine parallel
 * arrays, so a particle is an index that may change from step to step. playOne() sizes those
 * arrays before emission begins, because spawn() takes their size as its limit. Positions are
 * stored in world or node space according to simulationSpace, and sprites() gives world positions
 * for both.
 */
#include "platform/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

namespace el {

void ParticleSystem::describe(Fields& f) {
  f("duration", duration);
  f("looping", looping);
  f("playOnAwake", playOnAwake);
  f("maxParticles", maxParticles);
  f("simulationSpace", simulationSpace);
  f("rateOverTime", rateOverTime);
  f("bursts", bursts);
  f("coneAngle", coneAngle);
  f("radius", radius);
  f("startLifetime", startLifetime);
  f("startSpeed", startSpeed);
  f("startSize", startSize);
  f("startColor", startColor);
  f("gravity", gravity);
  f("drag", drag);
  f("sizeOverLifetime", sizeOverLifetime);
  f("colorOverLifetime", colorOverLifetime);
  f("collisionPlanes", collisionPlanes);
  f("container", container);
  f("containerRadius", containerRadius);
  f("bounce", bounce);
  f("blend", blend);
  f("seed", seed);
}

void ParticleSystem::describeMethods(Methods& m) {
  // These calls take the default arguments, so they reach the effects below as well, and Stop lets
  // live particles finish.
  m.add("Play", 0, [this](const Methods::Arg&) { play(); });
  m.add("Pause", 0, [this](const Methods::Arg&) { pause(); });
  m.add("Stop", 0, [this](const Methods::Arg&) { stop(); });
  m.add("Clear", 0, [this](const Methods::Arg&) { clear(); });
}

void ParticleSystem::onEnable() {
  // Re-enabling a paused or still running effect leaves it as it was. Children are not started
  // from here.
  if (playOnAwake && state_ == State::Stopped) play(false);
}

void ParticleSystem::onFrame() { simulate(Time::deltaTime()); }

// ---------------------------------------------------------------- control

namespace {
template <class Fn>
void eachSystem(ParticleSystem& self, bool withChildren, Fn fn) {
  if (!withChildren) {
    fn(self);
    return;
  }
  for (ParticleSystem* p : self.node()->getComponentsInChildren<ParticleSystem>(true)) fn(*p);
}
}  // namespace

void ParticleSystem::reserve() {
  const size_t n = static_cast<size_t>(std::max(0, maxParticles));
  // The arrays grow but never shrink, so a maxParticles lowered after the first play does not
  // lower the limit in spawn(). A raised one counts from the next fresh play.
  if (px_.size() >= n) return;
  for (auto* v : {&px_, &py_, &pz_, &vx_, &vy_, &vz_, &age_, &life_, &size_}) v->resize(n);
}

void ParticleSystem::playOne() {
  // Resuming changes the state alone, so cycle time, emission debt and live particles carry on
  // from where they froze.
  if (state_ == State::Paused) {
    state_ = State::Playing;
    return;
  }
  // An effect that was stopped but still has live particles gets past this test: it begins a new
  // cycle and keeps the old particles.
  if (state_ == State::Playing && emitting_) return;
  reserve();
  state_ = State::Playing;
  emitting_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  // The same seed gives the same particles on every run; each play draws a new series.
  rng_ = static_cast<std::uint32_t>(seed) * 2654435761u + (++plays_) * 40503u;
  // Xorshift can never leave zero, so a zero state would make every draw 0.
  if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::play(bool withChildren) {
  eachSystem(*this, withChildren, [](ParticleSystem& p) { p.playOne(); });
}

void ParticleSystem::pause(bool withChildren) {
  eachSystem(*this, withChildren, [](ParticleSystem& p) {
    // A stopped effect stays stopped, so a later play() starts it afresh instead of resuming it.
    if (p.state_ == State::Playing) p.state_ = State::Paused;
  });
}

void ParticleSystem::stop(bool withChildren, bool clearParticles) {
  eachSystem(*this, withChildren, [clearParticles](ParticleSystem& p) {
    p.emitting_ = false;
    if (clearParticles) p.count_ = 0;
    // What is alive lives out its life (also after a pause); nothing alive means stopped.
    p.state_ = p.count_ > 0 ? State::Playing : State::Stopped;
  });
}

void ParticleSystem::clear(bool withChildren) {
  eachSystem(*this, withChildren, [](ParticleSystem& p) {
    p.count_ = 0;
    // An effect that is still emitting plays on and fills up again; one that was only waiting for
    // its last particles is now done.
    if (p.state_ == State::Playing && !p.emitting_) p.state_ = State::Stopped;
  });
}

// ---------------------------------------------------------------- simulation

float ParticleSystem::random01() {
  // xorshift32: fast, and enough for where a spark goes.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
  return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::simulate(double dtSeconds) {
  // Written as a negated test so that a NaN step is refused along with zero and negative ones.
  if (state_ != State::Playing || !(dtSeconds > 0)) return;
  const float dt = static_cast<float>(dtSeconds);
  const bool world = simulationSpace == SimulationSpace::World;
  Node* n = node();
  // Taken once a step, before emission, because spawn() places world-space particles with these
  // values.
  nodePos_ = n->position();
  nodeRot_ = n->rotation();
  nodeScale_ = n->lossyScale();
  const Quat toLocal = nodeRot_.inverse();

  // Move what is alive.
  const Vec3 g = world ? gravity : toLocal * gravity;
  // The exponential makes drag independent of the frame rate: two half steps multiply to the same
  // factor as one whole step. With drag 1 and a step of 0.1 s, about 0.905 of the speed is kept.
  const float keep = drag > 0 ? std::exp(-drag * dt) : 1.0f;
  const float gx = g.x * dt, gy = g.y * dt, gz = g.z * dt;
  const size_t count = count_;
  float* px = px_.data();
  float* py = py_.data();
  float* pz = pz_.data();
  float* vx = vx_.data();
  float* vy = vy_.data();
  float* vz = vz_.data();
  float* age = age_.data();
  for (size_t i = 0; i < count; ++i) {
    // Velocity changes first, and the position then moves with the new velocity.
    vx[i] = (vx[i] + gx) * keep;
    vy[i] = (vy[i] + gy) * keep;
    vz[i] = (vz[i] + gz) * keep;
    px[i] += vx[i] * dt;
    py[i] += vy[i] * dt;
    pz[i] += vz[i] * dt;
    age[i] += dt;
  }
  // The dead leave; the last one takes each free place.
  const float* life = life_.data();
  float* size = size_.data();
  size_t alive = count;
  // After a copy, i stays put because the particle moved in has not been tested yet. With three
  // particles and the first dead, the third goes to place 0 and is tested there next. The order of
  // particles is not kept.
  for (size_t i = 0; i < alive;) {
    if (age[i] < life[i]) {
      ++i;
      continue;
    }
    --alive;
    px[i] = px[alive], py[i] = py[alive], pz[i] = pz[alive];
    vx[i] = vx[alive], vy[i] = vy[alive], vz[i] = vz[alive];
    age[i] = age[alive], life_[i] = life_[alive], size[i] = size[alive];
  }
  count_ = alive;

  // Send out new ones.
  if (emitting_) {
    // The floor keeps the loop below finite: with a length of 0, a looping effect would never use
    // up its step.
    const double len = std::max(1e-3, static_cast<double>(duration));
    double from = cycleTime_, to = cycleTime_ + dtSeconds;
    // Splits the step where a cycle ends. With a duration of 1, a cycle time of 0.9 and a step of
    // 0.3, it emits for 0.9 to 1, then for 0 to 0.2, and a long step may cross several cycles.
    while (true) {
      const double end = std::min(to, len);
      emit(from, end, dtSeconds);
      if (to < len) {
        cycleTime_ = to;
        break;
      }
      if (!looping) {
        emitting_ = false;
        cycleTime_ = len;
        break;
      }
      from = 0;
      to -= len;
    }
  }
  // Walls last, so that particles just sent out keep to them too.
  for (const Ref<Node>& planeRef : collisionPlanes) {
    const Node* plane = planeRef.get();
    if (!plane || !plane->activeInHierarchy()) continue;
    Vec3 c = plane->position(), nrm = plane->up();
    // Particles are stored in node space here, so the plane is brought into that space before
    // distances are measured.
    if (!world) {
      c = n->inverseTransformPoint(c);
      nrm = (toLocal * nrm).normalized();
    }
    // One share cancels the velocity into the plane and the bounce share sends it back. With
    // bounce 0.5 and vn = -4, the particle gains 6 along the normal and leaves at 2.
    const float restitution = 1 + std::clamp(bounce, 0.0f, 1.0f);
    for (size_t i = 0; i < count_; ++i) {
      // Signed distance from the plane; a negative one is behind it, and the particle is moved
      // straight back onto the surface.
      const float d = (px[i] - c.x) * nrm.x + (py[i] - c.y) * nrm.y + (pz[i] - c.z) * nrm.z;
      if (d >= 0) continue;
      px[i] -= nrm.x * d;
      py[i] -= nrm.y * d;
      pz[i] -= nrm.z * d;
      const float vn = vx[i] * nrm.x + vy[i] * nrm.y + vz[i] * nrm.z;
      // A particle already heading out keeps its velocity; reflecting it would drive it back into
      // the plane.
      if (vn < 0) {
        vx[i] -= nrm.x * vn * restitution;
        vy[i] -= nrm.y * vn * restitution;
        vz[i] -= nrm.z * vn * restitution;
      }
    }
  }
  if (const Node* tube = container.get();
      tube && containerRadius > 0 && tube->activeInHierarchy()) {
    Vec3 c = tube->position(), u = tube->up();
    if (!world) {
      c = n->inverseTransformPoint(c);
      u = (toLocal * u).normalized();
    }
    const float r2 = containerRadius * containerRadius;
    const float restitution = 1 + std::clamp(bounce, 0.0f, 1.0f);
    for (size_t i = 0; i < count_; ++i) {
      // The particle's offset from the axis, across it.
      const float dx = px[i] - c.x, dy = py[i] - c.y, dz = pz[i] - c.z;
      // Taking away the part along the axis leaves the offset straight out from it, so the
      // container has no end caps.
      const float along = dx * u.x + dy * u.y + dz * u.z;
      const float ox = dx - u.x * along, oy = dy - u.y * along, oz = dz - u.z * along;
      const float d2 = ox * ox + oy * oy + oz * oz;
      if (d2 <= r2) continue;
      // Only particles outside the radius get here, so d is above 0 and can divide.
      const float d = std::sqrt(d2);
      const float nx = ox / d, ny = oy / d, nz = oz / d;
      const float back = d - containerRadius;
      px[i] -= nx * back;
      py[i] -= ny * back;
      pz[i] -= nz * back;
      const float vn = vx[i] * nx + vy[i] * ny + vz[i] * nz;
      // The normal points outward, towards the wall, so the sign is the reverse of the test for
      // planes.
      if (vn > 0) {
        vx[i] -= nx * vn * restitution;
        vy[i] -= ny * vn * restitution;
        vz[i] -= nz * vn * restitution;
      }
    }
  }
  if (!emitting_ && count_ == 0) state_ = State::Stopped;
}

void ParticleSystem::emit(double from, double to, double frameDt) {
  // The range includes its start but not its end, so a burst on the border of two steps fires
  // once. One timed at or after the end of the cycle does not fire.
  for (const ParticleBurst& b : bursts)
    if (b.time >= from && b.time < to) spawn(b.count, frameDt, false);
  if (rateOverTime > 0 && to > from) {
    // The fraction left over is carried to the next call. At 10 a second with steps of 0.25 s, 2.5
    // gives 2 particles, and the next step's 3.0 gives 3.
    emitDebt_ += rateOverTime * (to - from);
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= n;
    spawn(n, frameDt, true);
  }
}

void ParticleSystem::spawn(int n, double frameDt, bool spread) {
  const bool world = simulationSpace == SimulationSpace::World;
  const float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * kDeg2Rad);
  const size_t cap = px_.size();
  // Once the arrays are full the remaining particles are dropped, not sent later.
  for (int j = 0; j < n && count_ < cap; ++j) {
    float u = random01(), v = random01();
    // The square root spreads points evenly over the disc's area; without it they would crowd the
    // centre. A draw of 0.25 lands at half the radius.
    const float rr = radius * std::sqrt(u);
    const float a = 2 * kPi * v;
    Vec3 p{rr * std::cos(a), 0, rr * std::sin(a)};
    // An even draw of the cosine covers the cone's directions evenly. An angle of 0 gives straight
    // up, 180 the whole sphere.
    const float cosT = 1 - random01() * (1 - cosMax);
    const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    const float phi = 2 * kPi * random01();
    Vec3 dir{sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
    // World particles take the node's transform once, at birth. The node's scale moves the
    // starting point but not the speed.
    if (world) {
      p = nodePos_ + nodeRot_ * (p * nodeScale_);
      dir = nodeRot_ * dir;
    }
    const float speed = lerp(startSpeed.x, startSpeed.y, random01());
    // The floor keeps the division by life in sprites() away from zero.
    const float life = std::max(1e-3f, lerp(startLifetime.x, startLifetime.y, random01()));
    const float size = lerp(startSize.x, startSize.y, random01());
    // Particles of a rate are born spread over the frame, so a stream has no gaps at low rates.
    const float age = spread ? static_cast<float>(frameDt) * (static_cast<float>(j) + 0.5f) /
                                   static_cast<float>(n)
                             : 0.0f;
    const size_t i = count_++;
    vx_[i] = dir.x * speed, vy_[i] = dir.y * speed, vz_[i] = dir.z * speed;
    // A particle born partway through the frame has already travelled for its age. Four in a frame
    // of 0.1 s get ages 0.0125, 0.0375, 0.0625 and 0.0875.
    px_[i] = p.x + vx_[i] * age, py_[i] = p.y + vy_[i] * age, pz_[i] = p.z + vz_[i] * age;
    age_[i] = age;
    life_[i] = life;
    size_[i] = size;
  }
}

// ---------------------------------------------------------------- drawing

float ParticleSystem::sizeAt(float t) const {
  const auto& k = sizeOverLifetime;
  if (k.empty()) return 1;
  if (t <= k.front().time) return k.front().size;
  // The first key later than t closes the segment, which relies on keys in ascending time. Keys
  // (0, 1) and (1, 0) give 0.75 at t = 0.25.
  for (size_t i = 1; i < k.size(); ++i)
    if (t < k[i].time) {
      const float span = k[i].time - k[i - 1].time;
      return lerp(k[i - 1].size, k[i].size, span > 0 ? (t - k[i - 1].time) / span : 0);
    }
  return k.back().size;
}

Color ParticleSystem::colorAt(float t) const {
  const auto& k = colorOverLifetime;
  // White leaves the start colour unchanged when it is multiplied in.
  if (k.empty()) return Color::white();
  if (t <= k.front().time) return k.front().color;
  for (size_t i = 1; i < k.size(); ++i)
    if (t < k[i].time) {
      const float span = k[i].time - k[i - 1].time;
      return lerp(k[i - 1].color, k[i].color, span > 0 ? (t - k[i - 1].time) / span : 0);
    }
  return k.back().color;
}

size_t ParticleSystem::sprites(Sprite* out, size_t capacity) const {
  const size_t n = std::min(capacity, count_);
  const bool world = simulationSpace == SimulationSpace::World;
  const Node* nd = node();
  const Vec3 pos = world ? Vec3{} : nd->position();
  const Quat rot = world ? Quat{} : nd->rotation();
  const Vec3 scale = world ? Vec3::one() : nd->lossyScale();
  for (size_t i = 0; i < n; ++i) {
    Vec3 p{px_[i], py_[i], pz_[i]};
    if (!world) p = pos + rot * (p * scale);
    // A particle born with an age may already be past a very short life, so t is held at 1.
    const float t = std::min(1.0f, age_[i] / life_[i]);
    const Color c = colorAt(t);
    out[i] = {p,
              size_[i] * sizeAt(t),
              {startColor.r * c.r, startColor.g * c.g, startColor.b * c.b, startColor.a * c.a}};
  }
  return n;
}

}  // namespace el
