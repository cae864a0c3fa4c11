#pragma once
// A particle effect: an emitter on its node that sends out particles at a rate and in bursts,
// from a disc (`radius`) into a cone around the node's up axis, each with its own lifetime,
// speed and size, pulled by `gravity` (world units per second squared) and slowed by `drag`;
// over its life a particle's size and colour follow the two curves (size multiplies the start
// size, colour multiplies the start colour; time 0 is birth, 1 death). Particles move in world
// space (they stay where they were sent when the node moves) or in the node's local space.
// Collision planes are nodes whose up axis points to the side particles stay on (a piston
// crown, the roof of a chamber); a container keeps them within `containerRadius` of its node's up
// axis (a cylinder's bore).
//
// One emission cycle lasts `duration` seconds; a looping effect starts the next at once.
// play() starts (or resumes) it, pause() freezes particles and time, stop() ends the emission
// (stop(true, true) also clears what is alive), clear() removes the live particles. Each takes
// `withChildren`: the effects on the nodes below as well. An effect plays until it has stopped
// emitting and its last particle has died.
//
// Simulation runs on the scaled clock at every frame; memory for `maxParticles` is taken when an
// effect first plays, so a running effect allocates nothing. The desktop backend draws the
// particles as camera-facing quads, blended by `blend` (additive for flames and sparks).

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace el {

enum class SimulationSpace { Local, World };
template <>
struct EnumNames<SimulationSpace> {
  static constexpr std::string_view names[] = {"local", "world"};
};

enum class ParticleBlend { Alpha, Additive };
template <>
struct EnumNames<ParticleBlend> {
  static constexpr std::string_view names[] = {"alpha", "additive"};
};

struct ParticleBurst {
  float time = 0;  // seconds into the emission cycle
  int count = 10;
  void describe(Fields& f) {
    f("time", time);
    f("count", count);
  }
};

struct ParticleSizeKey {
  float time = 0;  // 0 birth .. 1 death
  float size = 1;
  void describe(Fields& f) {
    f("time", time);
    f("size", size);
  }
};

struct ParticleColorKey {
  float time = 0;
  Color color = Color::white();
  void describe(Fields& f) {
    f("time", time);
    f("color", color);
  }
};

class ParticleSystem final : public Component {
  EL_TYPE(ParticleSystem)

 public:
  // ---- content
  float duration = 1;
  bool looping = true;
  bool playOnAwake = false;
  int maxParticles = 1000;
  SimulationSpace simulationSpace = SimulationSpace::World;
  float rateOverTime = 10;  // particles a second
  std::vector<ParticleBurst> bursts;
  float coneAngle = 25;  // degrees from the up axis
  float radius = 0;
  Vec2 startLifetime{1, 1};  // seconds, from x to y
  Vec2 startSpeed{1, 1};
  Vec2 startSize{0.05f, 0.05f};
  Color startColor = Color::white();
  Vec3 gravity{};
  float drag = 0;  // share of speed lost per second (exponential)
  std::vector<ParticleSizeKey> sizeOverLifetime;
  std::vector<ParticleColorKey> colorOverLifetime;
  std::vector<Ref<Node>> collisionPlanes;
  Ref<Node> container;
  float containerRadius = 0;
  float bounce = 0;  // 0 particles slide along a plane, 1 they bounce back at full speed
  ParticleBlend blend = ParticleBlend::Alpha;
  int seed = 1;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;
  void onEnable() override;
  void onFrame() override;

  // ---- control
  void play(bool withChildren = true);
  void pause(bool withChildren = true);
  void stop(bool withChildren = true, bool clearParticles = false);
  void clear(bool withChildren = true);
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  bool isEmitting() const { return state_ == State::Playing && emitting_; }
  size_t particleCount() const { return count_; }
  size_t capacity() const { return px_.size(); }
  // Seconds into the current emission cycle.
  double cycleTime() const { return cycleTime_; }

  // Advances the effect by `dt` seconds (onFrame does it with the frame's scaled time).
  void simulate(double dt);

  // ---- drawing
  struct Sprite {
    Vec3 position;  // world
    float size;     // world units across
    Color color;
  };
  // Writes up to `capacity` live particles as they look now; returns how many were written.
  size_t sprites(Sprite* out, size_t capacity) const;

 private:
  enum class State { Stopped, Playing, Paused };
  void playOne();
  void reserve();
  void emit(double from, double to, double dt);
  void spawn(int n, double frameDt, bool spread);
  float random01();
  float sizeAt(float life01) const;
  Color colorAt(float life01) const;

  State state_ = State::Stopped;
  bool emitting_ = false;
  double cycleTime_ = 0;
  double emitDebt_ = 0;
  std::uint32_t rng_ = 1;
  std::uint32_t plays_ = 0;
  size_t count_ = 0;
  // One array a quantity, so the per-frame loops run straight through memory.
  std::vector<float> px_, py_, pz_, vx_, vy_, vz_, age_, life_, size_;
  // The node's world transform for the particles sent out this frame.
  Vec3 nodePos_{}, nodeScale_ = Vec3::one();
  Quat nodeRot_;
};

}  // namespace el
