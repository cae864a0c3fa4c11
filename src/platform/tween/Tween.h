#pragma once
// The tween engine: tweens move a value from where it is when they start to an end value over a
// duration, through a pointer or a getter/setter pair; sequences chain them on one timeline.
// Independent of the UI: the runtime builds its property tweens (position, alpha, ...) on top.
//
//   tweens().to(&pos, Vec3{0, 2, 0}, 0.5).setEase(Ease::OutBack).setTarget(node).onComplete(f);
//
// Each tween and sequence may name a target object (held weakly) so that kill(target) and
// isTweening(target) find it; a tween whose target is destroyed is dropped without a call.
// Builders return a TweenRef / SequenceRef: a small weak id that is safe to keep after the tween
// ended (its calls then do nothing) because storage slots carry a generation number.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/tween/Easing.h"

namespace el {

class TweenEngine;
class Node;
constexpr std::uint32_t tweenNoSlot = 0xffffffffu;
namespace tween_detail {
struct TweenNode;
struct TweenExtra;
class RecordIndex;
}  // namespace tween_detail

// Ease of a tween that does not choose one.
constexpr Ease kDefaultEase = Ease::OutQuad;

// What TweenRef and SequenceRef share: identity, state and killing.
class TweenRefBase {
 public:
  TweenRefBase() = default;
  // Waiting out its delay or running; false once it completed, was killed or dropped.
  bool isActive() const;
  // Stops it where it is and fires nothing more; with complete, it first jumps to the end and
  // fires what is left (for a sequence: every remaining step and callback, in order).
  void kill(bool complete = false);
  double duration() const;  // seconds, without the delay; a sequence's timeline length
  double elapsed() const;   // seconds played, without the delay
  TweenEngine* engine() const { return engine_; }

 protected:
  friend class TweenEngine;
  friend class SequenceRef;  // reads the tween it is given
  TweenRefBase(TweenEngine* e, std::uint32_t slot, std::uint32_t gen)
      : engine_(e), slot_(slot), gen_(gen) {}
  tween_detail::TweenNode* node() const;
  void setDelayImpl(double seconds);
  void setTargetImpl(const Object* target);
  void setRealTimeImpl(bool on);
  void onCompleteImpl(std::function<void()> fn);
  void onUpdateImpl(std::function<void()> fn);

  TweenEngine* engine_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t gen_ = 0;
};

// The setters every kind has, returning the concrete ref for chaining.
template <class Self>
class TweenRefOps : public TweenRefBase {
 public:
  using TweenRefBase::TweenRefBase;
  // Seconds before it starts; only before its first update. Its start value is read when the
  // delay ends, not at creation.
  Self& setDelay(double seconds) {
    setDelayImpl(seconds);
    return self();
  }
  Self& setTarget(const Object* target) {
    setTargetImpl(target);
    return self();
  }
  // Runs on real (unscaled) time: ignores the time scale and pauses. No effect inside a sequence,
  // whose clock drives its steps.
  Self& setRealTime(bool on = true) {
    setRealTimeImpl(on);
    return self();
  }
  // Runs once, after the end value was written. Not while killed or dropped.
  Self& onComplete(std::function<void()> fn) {
    onCompleteImpl(std::move(fn));
    return self();
  }
  // Runs after each write of the value (each update in which it advanced), also the last one.
  // Do not replace a tween's onUpdate from inside that same onUpdate.
  Self& onUpdate(std::function<void()> fn) {
    onUpdateImpl(std::move(fn));
    return self();
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
};

class TweenRef : public TweenRefOps<TweenRef> {
 public:
  TweenRef() = default;
  TweenRef& setEase(Ease e);
  // overshootOrAmplitude: back curves' overshoot, elastic curves' amplitude; period: elastic
  // only, <= 0 for the default.
  TweenRef& setEase(Ease e, float overshootOrAmplitude, float period = 0);

 private:
  friend class TweenEngine;
  using TweenRefOps::TweenRefOps;
};

// A timeline of tweens and callbacks. Build it before its first update; a tween added to it
// leaves the engine's list (it is no longer found by kill(target) or isTweening(target) on its
// own: give the sequence a target for that) and plays on the sequence's clock; its own target
// still drops it when destroyed, and the sequence goes on. A sequence may be added to another.
// Give a tween its delay before adding it: its place on the timeline is fixed then.
class SequenceRef : public TweenRefOps<SequenceRef> {
 public:
  SequenceRef() = default;
  // After everything added so far.
  SequenceRef& append(const TweenRefBase& t);
  // At the same time as the previously added tween, interval or insert.
  SequenceRef& join(const TweenRefBase& t);
  // At `atTime` seconds on the timeline, whatever else is there.
  SequenceRef& insert(double atTime, const TweenRefBase& t);
  SequenceRef& appendInterval(double seconds);
  SequenceRef& appendCallback(std::function<void()> fn);
  SequenceRef& insertCallback(double atTime, std::function<void()> fn);

 private:
  friend class TweenEngine;
  using TweenRefOps::TweenRefOps;
  void add(double start, const TweenRefBase& t, bool setsJoinPoint);
};

class TweenEngine {
 public:
  TweenEngine();
  ~TweenEngine();
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;

  // Through a pointer: the cheapest kind. The pointee must outlive the tween, e.g. be a field of
  // the target object (pass it to setTarget so the tween is dropped with it).
  TweenRef to(float* value, float end, double duration);
  TweenRef to(Vec2* value, Vec2 end, double duration);
  TweenRef to(Vec3* value, Vec3 end, double duration);
  TweenRef to(Color* value, Color end, double duration);
  TweenRef to(Quat* value, Quat end, double duration);  // slerp
  // A node's local position, set as Node::setLocalPosition does; the node is the target.
  TweenRef localPosition(Node* node, Vec3 end, double duration);

  // Through a getter (read once, when the tween starts) and a setter (each update).
  TweenRef to(std::function<float()> get, std::function<void(float)> set, float end,
              double duration);
  TweenRef to(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, double duration);
  TweenRef to(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, double duration);
  TweenRef to(std::function<Color()> get, std::function<void(Color)> set, Color end,
              double duration);
  TweenRef to(std::function<Quat()> get, std::function<void(Quat)> set, Quat end, double duration);

  // A float from `from` to `to`, handed to `onValue`; nothing is read.
  TweenRef value(float from, float to, double duration, std::function<void(float)> onValue);
  // An integer counter (a score counting up): the eased value rounded to the nearest integer.
  TweenRef counter(int from, int to, double duration, std::function<void(int)> set);

  // Shakes around the value read at start by up to `strength` per axis, decaying to nothing, and
  // lands back exactly on it. `vibrato`: random points per second; `seed` makes it repeatable.
  TweenRef shake(std::function<float()> get, std::function<void(float)> set, double duration,
                 float strength, int vibrato = 10, std::uint32_t seed = 0);
  TweenRef shake(std::function<Vec2()> get, std::function<void(Vec2)> set, double duration,
                 Vec2 strength, int vibrato = 10, std::uint32_t seed = 0);
  TweenRef shake(std::function<Vec3()> get, std::function<void(Vec3)> set, double duration,
                 Vec3 strength, int vibrato = 10, std::uint32_t seed = 0);

  SequenceRef sequence();

  // Advances every tween: real-time ones by realDt, the others by scaledDt (the runtime passes
  // the frame's scaled time, so time-scale changes are continuous). Tweens created by callbacks
  // during update() wait for the next update() before they advance.
  void update(double scaledDt, double realDt);

  // Kills every tween and sequence existing at the call; with complete, each first jumps to its
  // end (in creation order). Tweens created by those callbacks survive. Killed tweens keep their
  // storage until the next update() recycles it (so a kill never walks the whole list).
  void killAll(bool complete = false);
  // Kills the tweens and sequences whose target is `target`; returns how many. Costs only that
  // target's tweens.
  int kill(const Object* target, bool complete = false);
  bool isTweening(const Object* target) const;
  bool anyRunning() const { return live_ > 0; }
  // Tweens and sequences alive (waiting or running), not counting those inside sequences.
  size_t count() const { return live_; }

 private:
  friend class TweenRefBase;
  friend class TweenRef;
  friend class SequenceRef;
  using TweenNode = tween_detail::TweenNode;

  template <class T>
  TweenRef makeDirect(int kind, T* value, const T& end, double duration);
  template <class T>
  TweenRef makeAccessor(int kind, std::function<T()> get, std::function<void(T)> set, const T& end,
                        double duration);
  template <class T>
  TweenRef makeShake(int kind, std::function<T()> get, std::function<void(T)> set, double duration,
                     const T& strength, int vibrato, std::uint32_t seed);
  TweenNode& create(int kind, double duration, std::uint32_t& id);
  std::uint32_t allocSlot();
  void grow();
  void freeSlot(std::uint32_t id);
  void compact();
  TweenNode& at(std::uint32_t id) const;
  tween_detail::TweenExtra& extraOf(TweenNode& n);
  TweenNode* resolve(std::uint32_t slot, std::uint32_t gen) const;
  // Every engine alive, and what one does when an object it may target is about to go.
  static std::vector<TweenEngine*>& engines();
  void targetDestroyed(const Handle* h);
  friend void tweenTargetDestroyed(const Object* target);

  bool step(TweenNode& n, double& delta);
  bool stepSequence(TweenNode& s, double& delta);
  void begin(TweenNode& n);
  void apply(TweenNode& n, float t);
  void applyEnd(TweenNode& n);
  void finish(TweenNode& n);
  void drop(TweenNode& n);
  void retire(TweenNode& n);
  void killNode(TweenNode& n, bool complete);

  void setTarget(TweenNode& n, std::uint32_t id, const Object* target);
  void link(TweenNode& n, std::uint32_t id);
  void unlink(TweenNode& n);

  std::vector<std::unique_ptr<TweenNode[]>> chunks_;
  std::uint32_t freeHead_ = tweenNoSlot;  // slots ready for reuse, linked through the slots
  std::vector<std::uint32_t> active_;     // top-level slots in creation order (plus some retired)
  std::vector<std::uint32_t> scratch_;    // kill(target, true) snapshots; used as a stack
  std::vector<std::unique_ptr<tween_detail::TweenExtra[]>> extraChunks_;
  tween_detail::TweenExtra* freeExtra_ = nullptr;
  std::unique_ptr<tween_detail::RecordIndex> index_;
  size_t live_ = 0;
  int busy_ = 0;  // > 0 while callbacks may run: slots are not recycled then
  bool needsCompact_ = false;
};

// The engine of the running app (set by the runtime). Without one, a process-wide fallback that
// nobody updates: set one before creating tweens.
TweenEngine& tweens();
void setCurrentTweenEngine(TweenEngine* engine);

}  // namespace el
