// Sections:
//   [values]     reading and writing the tweened value of each kind
//   [storage]    slot pool, creation, recycling
//   [builders]   to / value / counter / shake / sequence
//   [stepping]   update(), step(), the end of a tween
//   [killing]    kill, killAll, the target index
//   [refs]       TweenRef calls
//   (sequences: Sequence.cpp)
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <type_traits>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/tween/EaseCurves.h"
#include "platform/tween/TweenNode.h"
#include "platform/tween/TweenTargets.h"

namespace el {

using tween_detail::Accessor;
using tween_detail::kNone;
using tween_detail::kSkipToEnd;
using tween_detail::SeqData;
using tween_detail::SeqItem;
using tween_detail::State;
using tween_detail::TweenNode;
using tween_detail::Value;
namespace td = tween_detail;

// ---------------------------------------------------------------------------------------------
// [values]

namespace {

// Inverse of store(): the component order must be the same in both.
template <class T>
T load(const Value& v) {
  if constexpr (std::is_same_v<T, float>) return v.f[0];
  if constexpr (std::is_same_v<T, Vec2>) return {v.f[0], v.f[1]};
  if constexpr (std::is_same_v<T, Vec3>) return {v.f[0], v.f[1], v.f[2]};
  if constexpr (std::is_same_v<T, Color> || std::is_same_v<T, Quat>) {
    return {v.f[0], v.f[1], v.f[2], v.f[3]};
  }
}

// Unused components are set to 0, so shaken() can run over all four whatever the kind.
Value store(float x) { return Value{{x, 0, 0, 0}}; }
Value store(Vec2 x) { return Value{{x.x, x.y, 0, 0}}; }
Value store(Vec3 x) { return Value{{x.x, x.y, x.z, 0}}; }
Value store(Color x) { return Value{{x.r, x.g, x.b, x.a}}; }
Value store(Quat x) { return Value{{x.x, x.y, x.z, x.w}}; }

template <class T>
T mix(const T& a, const T& b, float e) {
  return lerp(a, b, e);
}
// Rotations are blended along the arc; a lerp per component would not keep unit length.
template <>
Quat mix(const Quat& a, const Quat& b, float e) {
  return Quat::slerp(a, b, e);
}

// The destination is a node's setter, a plain pointer or the accessor's setter. The node test must
// come first: `direct` then holds a Node*, and writing a Vec3 through it would overwrite the node
// object itself.
template <class T>
void write(TweenNode& n, const T& v) {
  if constexpr (std::is_same_v<T, Vec3>) {
    if (td::isNodeKind(n.kind)) {
      static_cast<Node*>(n.direct)->setLocalPosition(v);
      return;
    }
  }
  if (n.direct) {
    *static_cast<T*>(n.direct) = v;
  } else {
    std::get_if<Accessor<T>>(&n.x().payload)->set(v);
  }
}

template <class T>
void writeLerp(TweenNode& n, float e) {
  write<T>(n, mix(load<T>(n.from), load<T>(n.to), e));
}

// Centre + strength * offset, one random stream per axis.
template <class T>
T shaken(const TweenNode& n, float t) {
  // A shake keeps its centre in `from` and its strength in `to`. A component with strength 0 stays
  // on the centre.
  Value v = n.from;
  for (int c = 0; c < 4; ++c) {
    v.f[c] += n.to.f[c] * shakeOffset(t, n.extra->shakePoints, n.extra->shakeSeed, c);
  }
  return load<T>(v);
}

// Takes the start value from the same place write() puts the result. An accessor without a getter
// leaves `from` as it was.
template <class T>
bool readStart(TweenNode& n) {
  if constexpr (std::is_same_v<T, Vec3>) {
    if (td::isNodeKind(n.kind)) {
      n.from = store(static_cast<const Node*>(n.direct)->localPosition());
      return true;
    }
  }
  if (n.direct) {
    n.from = store(*static_cast<const T*>(n.direct));
  } else {
    auto* a = std::get_if<Accessor<T>>(&n.x().payload);
    if (a->get) n.from = store(a->get());
  }
  return true;
}

}  // namespace

// Reads the start value: once, when the delay is over.
void TweenEngine::begin(TweenNode& n) {
  // Set before the getter runs: if the getter completes this very tween, the nested step() must
  // not enter begin() again.
  n.flags |= td::kStarted;
  // value() and counter() stored their start value at creation, and it must not be replaced.
  if (n.flags & td::kFixedFrom) return;
  switch (n.kind) {
    case td::kFloat:
    case td::kShake1:
      readStart<float>(n);
      break;
    case td::kVec2:
    case td::kShake2:
      readStart<Vec2>(n);
      break;
    case td::kVec3:
    case td::kShake3:
    case td::kNodeLocalPosition:
    case td::kNodeOwnPosition:
      readStart<Vec3>(n);
      break;
    case td::kColor:
      readStart<Color>(n);
      break;
    case td::kQuat:
      readStart<Quat>(n);
      break;
    default:
      break;
  }
}

// `t`: linear progress in [0, 1). Shakes run on it directly: their envelope shapes them already.
[[gnu::always_inline]] inline void TweenEngine::apply(TweenNode& n, float t) {
  // Shakes leave here before the ease is looked up, so setEase() does not change how a shake
  // moves.
  if (n.kind >= td::kShake1) {
    switch (n.kind) {
      case td::kShake1:
        write<float>(n, shaken<float>(n, t));
        break;
      case td::kShake2:
        write<Vec2>(n, shaken<Vec2>(n, t));
        break;
      case td::kShake3:
        write<Vec3>(n, shaken<Vec3>(n, t));
        break;
      default:
        break;
    }
    return;
  }
  float e = td::easeCurve(n.ease, t, n.easeK, n.easePeriod());
  switch (n.kind) {
    case td::kFloat:
      writeLerp<float>(n, e);
      break;
    case td::kVec2:
      writeLerp<Vec2>(n, e);
      break;
    case td::kVec3:
    case td::kNodeLocalPosition:
    case td::kNodeOwnPosition:
      writeLerp<Vec3>(n, e);
      break;
    case td::kColor:
      writeLerp<Color>(n, e);
      break;
    case td::kQuat:
      writeLerp<Quat>(n, e);
      break;
    case td::kInt: {
      double span = static_cast<double>(n.to.i[0]) - n.from.i[0];
      // Rounds to the nearest integer: from 10 to 20 at e = 0.26, the span of 2.6 becomes 3 and
      // the setter gets 13. The setter is called on each step, even when the number has not
      // changed.
      int v = n.from.i[0] + static_cast<int>(std::lround(span * e));
      (*std::get_if<std::function<void(int)>>(&n.x().payload))(v);
      break;
    }
    default:
      break;
  }
}

// The end value itself, never a curve evaluated at 1: lerp and slerp do not give it back bit
// for bit. Shakes end on their centre.
void TweenEngine::applyEnd(TweenNode& n) {
  switch (n.kind) {
    case td::kFloat:
      write<float>(n, load<float>(n.to));
      break;
    case td::kVec2:
      write<Vec2>(n, load<Vec2>(n.to));
      break;
    case td::kVec3:
    case td::kNodeLocalPosition:
    case td::kNodeOwnPosition:
      write<Vec3>(n, load<Vec3>(n.to));
      break;
    case td::kColor:
      write<Color>(n, load<Color>(n.to));
      break;
    case td::kQuat:
      write<Quat>(n, load<Quat>(n.to));
      break;
    case td::kInt:
      (*std::get_if<std::function<void(int)>>(&n.x().payload))(n.to.i[0]);
      break;
    case td::kShake1:
      write<float>(n, load<float>(n.from));
      break;
    case td::kShake2:
      write<Vec2>(n, load<Vec2>(n.from));
      break;
    case td::kShake3:
      write<Vec3>(n, load<Vec3>(n.from));
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// [storage]

namespace {
// The engine tweens() returns. It is not owned; an engine that is destroyed while current clears
// it.
TweenEngine* g_current = nullptr;
}  // namespace

// The engines that exist now: the constructor adds each one and the destructor removes it.
// tweenTargetDestroyed() uses the list to reach them.
std::vector<TweenEngine*>& TweenEngine::engines() {
  // Never destroyed: nodes may still go during the program's exit.
  static auto* all = new std::vector<TweenEngine*>();
  return *all;
}

TweenEngine::TweenEngine() : index_(std::make_unique<td::RecordIndex>(&chunks_)) {
  engines().push_back(this);
}

TweenEngine::~TweenEngine() {
  if (g_current == this) g_current = nullptr;
  std::erase(engines(), this);
}

// The high bits of an id pick the chunk and the low bits the place in it, so kChunkSize must be 1
// << kChunkShift. If the shift were 8, id 515 would be place 3 of chunk 2. The id is not checked
// here. Chunks do not move when more are added, so a TweenNode& stays valid while callbacks create
// tweens.
TweenNode& TweenEngine::at(std::uint32_t id) const {
  return chunks_[id >> td::kChunkShift][id & (td::kChunkSize - 1)];
}

// A ref whose slot was recycled gives nullptr, because freeSlot() raised the generation. A
// finished tween still resolves until compact() frees it, so callers that need a running one must
// also check for State::Live.
TweenNode* TweenEngine::resolve(std::uint32_t slot, std::uint32_t gen) const {
  if ((slot >> td::kChunkShift) >= chunks_.size()) return nullptr;
  TweenNode& n = at(slot);
  return n.gen == gen && n.state != State::Free ? &n : nullptr;
}

void TweenEngine::grow() {
  auto base = static_cast<std::uint32_t>(chunks_.size() * td::kChunkSize);
  chunks_.push_back(std::make_unique<TweenNode[]>(td::kChunkSize));
  // Filled from the back, so that the new slots are handed out in ascending order.
  for (std::uint32_t i = td::kChunkSize; i-- > 0;) {
    // nextT does two jobs: it links free slots here, and links the tweens of one target once a
    // slot is in use.
    at(base + i).nextT = freeHead_;
    freeHead_ = base + i;
  }
}

std::uint32_t TweenEngine::allocSlot() {
  if (freeHead_ == kNone) grow();
  std::uint32_t id = freeHead_;
  freeHead_ = at(id).nextT;
  at(id).nextT = kNone;
  return id;
}

// Resets what a recycled slot may still hold; the extra record, target and generation were dealt
// with by freeSlot(). The caller sets the end value.
TweenEngine::TweenNode& TweenEngine::create(int kind, double duration, std::uint32_t& id) {
  id = allocSlot();
  TweenNode& n = at(id);
  n.elapsed = 0;
  n.duration = std::max(0.0, duration);
  // With a duration of 0 the inverse is not used: step() finds elapsed already at the end and goes
  // to applyEnd().
  n.invDuration = n.duration > 0 ? static_cast<float>(1.0 / n.duration) : 0.0f;
  n.direct = nullptr;
  n.from = n.to = Value{};
  n.ease = kDefaultEase;
  n.easeK = defaultEaseParam(kDefaultEase);
  n.kind = static_cast<std::uint8_t>(kind);
  n.state = State::Live;
  n.flags = 0;
  // Appended at the end, beyond the count that a running update() or killAll() took at its start.
  active_.push_back(id);
  ++live_;
  return n;
}

// Only between updates and outside callbacks (busy_ == 0): a recycled slot must not be reached
// through an index or snapshot taken earlier in the same call.
void TweenEngine::freeSlot(std::uint32_t id) {
  TweenNode& n = at(id);
  if (n.extra) {
    // A sequence owns its children, which compact() has taken out of active_, so they are freed
    // along with it. This must come before the payload is cleared, since that destroys the item
    // list.
    if (auto* seq = std::get_if<SeqData>(&n.extra->payload)) {
      for (const SeqItem& it : seq->items) {
        if (it.child != kNone) freeSlot(it.child);
      }
    }
    // The record goes back to a pool, not to the heap. Clearing the callbacks and payload releases
    // what they captured and keeps it from reaching the next user of the record.
    n.extra->onComplete = nullptr;
    n.extra->onUpdate = nullptr;
    n.extra->payload = std::monostate{};
    n.extra->easePeriod = 0;
    n.extra->nextFree = freeExtra_;
    freeExtra_ = n.extra;
    n.extra = nullptr;
  }
  n.state = State::Free;
  // Makes all refs still held to this slot stale.
  ++n.gen;
  n.targetHold.reset();
  n.nextT = freeHead_;
  freeHead_ = id;
}

// Gives a tween its record of rarely needed data on first use. The record stays with the tween
// until freeSlot().
td::TweenExtra& TweenEngine::extraOf(TweenNode& n) {
  if (n.extra) return *n.extra;
  if (!freeExtra_) {
    // In chunks that never move: a callback may create tweens while its own record runs it.
    extraChunks_.push_back(std::make_unique<td::TweenExtra[]>(td::kChunkSize));
    td::TweenExtra* chunk = extraChunks_.back().get();
    for (std::uint32_t i = td::kChunkSize; i-- > 0;) {
      chunk[i].nextFree = freeExtra_;
      freeExtra_ = &chunk[i];
    }
  }
  n.extra = freeExtra_;
  freeExtra_ = freeExtra_->nextFree;
  n.extra->nextFree = nullptr;
  return *n.extra;
}

void TweenEngine::compact() {
  // While an update or a completing kill is running the request stays pending, since their loops
  // still hold ids and positions.
  if (!needsCompact_ || busy_ > 0) return;
  needsCompact_ = false;
  size_t out = 0;
  for (std::uint32_t id : active_) {
    TweenNode& n = at(id);
    // Tested before the state: a finished child must keep its slot until its sequence goes, or the
    // sequence would refer to a recycled one.
    if (n.flags & td::kChild) continue;  // now owned by its sequence
    if (n.state != State::Live) {
      freeSlot(id);
      continue;
    }
    // The remaining tweens keep their order, so they go on updating in the order of creation.
    active_[out++] = id;
  }
  active_.resize(out);
}

// ---------------------------------------------------------------------------------------------
// [builders]

template <class T>
TweenRef TweenEngine::makeDirect(int kind, T* value, const T& end, double duration) {
  std::uint32_t id;
  TweenNode& n = create(kind, duration, id);
  // Just the pointer is kept. The value must outlive the tween, or setTarget() must name an object
  // whose end stops the tween in time.
  n.direct = value;
  n.to = store(end);
  return TweenRef(this, id, n.gen);
}

template <class T>
TweenRef TweenEngine::makeAccessor(int kind, std::function<T()> get, std::function<void(T)> set,
                                   const T& end, double duration) {
  std::uint32_t id;
  TweenNode& n = create(kind, duration, id);
  extraOf(n).payload.emplace<Accessor<T>>(Accessor<T>{std::move(get), std::move(set)});
  n.to = store(end);
  return TweenRef(this, id, n.gen);
}

template <class T>
TweenRef TweenEngine::makeShake(int kind, std::function<T()> get, std::function<void(T)> set,
                                double duration, const T& strength, int vibrato,
                                std::uint32_t seed) {
  // Built as an accessor tween with the strength as its end value. The centre is read by begin(),
  // after the delay, and not here.
  TweenRef r = makeAccessor<T>(kind, std::move(get), std::move(set), strength, duration);
  TweenNode& n = at(r.slot_);
  // Vibrato is points per second: 10 over 0.5 s gives 5 points. A negative vibrato counts as 0 and
  // so ends up at the minimum of 2.
  extraOf(n).shakePoints =
      std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * duration)));
  extraOf(n).shakeSeed = seed;
  return r;
}

TweenRef TweenEngine::to(float* v, float end, double d) {
  return makeDirect(td::kFloat, v, end, d);
}
TweenRef TweenEngine::to(Vec2* v, Vec2 end, double d) { return makeDirect(td::kVec2, v, end, d); }
TweenRef TweenEngine::to(Vec3* v, Vec3 end, double d) { return makeDirect(td::kVec3, v, end, d); }
TweenRef TweenEngine::to(Color* v, Color end, double d) {
  return makeDirect(td::kColor, v, end, d);
}
TweenRef TweenEngine::to(Quat* v, Quat end, double d) { return makeDirect(td::kQuat, v, end, d); }

TweenRef TweenEngine::to(std::function<float()> g, std::function<void(float)> s, float end,
                         double d) {
  return makeAccessor<float>(td::kFloat, std::move(g), std::move(s), end, d);
}
TweenRef TweenEngine::to(std::function<Vec2()> g, std::function<void(Vec2)> s, Vec2 end, double d) {
  return makeAccessor<Vec2>(td::kVec2, std::move(g), std::move(s), end, d);
}
TweenRef TweenEngine::to(std::function<Vec3()> g, std::function<void(Vec3)> s, Vec3 end, double d) {
  return makeAccessor<Vec3>(td::kVec3, std::move(g), std::move(s), end, d);
}
TweenRef TweenEngine::to(std::function<Color()> g, std::function<void(Color)> s, Color end,
                         double d) {
  return makeAccessor<Color>(td::kColor, std::move(g), std::move(s), end, d);
}
TweenRef TweenEngine::to(std::function<Quat()> g, std::function<void(Quat)> s, Quat end, double d) {
  return makeAccessor<Quat>(td::kQuat, std::move(g), std::move(s), end, d);
}

TweenRef TweenEngine::value(float from, float to, double duration,
                            std::function<void(float)> onValue) {
  // There is no getter; kFixedFrom makes begin() keep the start value set below.
  TweenRef r = makeAccessor<float>(td::kFloat, nullptr, std::move(onValue), to, duration);
  TweenNode& n = at(r.slot_);
  n.from = store(from);
  n.flags |= td::kFixedFrom;
  return r;
}

TweenRef TweenEngine::counter(int from, int to, double duration, std::function<void(int)> set) {
  std::uint32_t id;
  // kInt keeps counters off the inline path of update(), so they go through step() each time.
  TweenNode& n = create(td::kInt, duration, id);
  extraOf(n).payload.emplace<std::function<void(int)>>(std::move(set));
  n.from.i[0] = from;
  n.to.i[0] = to;
  n.flags |= td::kFixedFrom;
  return TweenRef(this, id, n.gen);
}

TweenRef TweenEngine::shake(std::function<float()> g, std::function<void(float)> s, double d,
                            float strength, int vibrato, std::uint32_t seed) {
  return makeShake<float>(td::kShake1, std::move(g), std::move(s), d, strength, vibrato, seed);
}
TweenRef TweenEngine::shake(std::function<Vec2()> g, std::function<void(Vec2)> s, double d,
                            Vec2 strength, int vibrato, std::uint32_t seed) {
  return makeShake<Vec2>(td::kShake2, std::move(g), std::move(s), d, strength, vibrato, seed);
}
TweenRef TweenEngine::shake(std::function<Vec3()> g, std::function<void(Vec3)> s, double d,
                            Vec3 strength, int vibrato, std::uint32_t seed) {
  return makeShake<Vec3>(td::kShake3, std::move(g), std::move(s), d, strength, vibrato, seed);
}

TweenRef TweenEngine::localPosition(Node* node, Vec3 end, double duration) {
  std::uint32_t id;
  TweenNode& n = create(td::kNodeLocalPosition, duration, id);
  n.direct = node;
  n.to = store(end);
  // With the node as its own target the tween can be found by kill(node) and ends with the node.
  // setTarget() also switches the kind to kNodeOwnPosition, which saves the target check on each
  // update.
  setTarget(n, id, node);
  return TweenRef(this, id, n.gen);
}

SequenceRef TweenEngine::sequence() {
  std::uint32_t id;
  // The duration starts at 0 and grows as SequenceRef adds items. An empty sequence completes at
  // its first update.
  TweenNode& n = create(td::kSequence, 0, id);
  extraOf(n).payload.emplace<SeqData>();
  return SequenceRef(this, id, n.gen);
}

// ---------------------------------------------------------------------------------------------
// [stepping]

namespace {
// Distance of the prefetch in tweens. It affects speed alone, never a result.
constexpr size_t kLookAhead = 16;
}  // namespace

// Advances all running tweens by one frame. Tweens that end are just marked while the loop runs;
// compact() removes them afterwards, so positions in active_ hold even when callbacks kill or
// create tweens.
void TweenEngine::update(double scaledDt, double realDt) {
  if (busy_ > 0) {
    Log::warning("TweenEngine::update called from a tween callback: ignored");
    return;
  }
  ++busy_;
  // Only the tweens that existed before this call: those created by callbacks start next time.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    // What a tween a few places on writes and checks lives wherever its objects are: ask for it
    // now, so that the misses overlap instead of coming one after the other.
    if (i + kLookAhead < count) {
      const TweenNode& ahead = at(active_[i + kLookAhead]);
      if (ahead.kind == td::kNodeOwnPosition) {
        // Its node says when it goes: the target is not looked at.
        static_cast<const Node*>(ahead.direct)->prefetchTransform();
      } else {
        if (td::isNodeKind(ahead.kind))
          static_cast<const Node*>(ahead.direct)->prefetchTransform();
        else
          __builtin_prefetch(ahead.direct, 1);
        if (ahead.flags & td::kHasTarget) __builtin_prefetch(ahead.targetHold.get());
      }
    }
    TweenNode& n = at(active_[i]);
    // Skips tweens killed earlier in this loop and those a callback has moved into a sequence;
    // their sequence steps them.
    if (n.state != State::Live || (n.flags & td::kChild)) continue;
    double delta = (n.flags & td::kRealTime) ? realDt : scaledDt;
    // The common case inline, as step() would do it: a started tween that does not end in this
    // frame and whose target lives.
    if ((n.flags & td::kStarted) && n.kind < td::kInt && n.elapsed + delta < n.duration &&
        (!(n.flags & td::kHasTarget) || n.kind == td::kNodeOwnPosition || n.target()->ptr)) {
      n.elapsed += delta;
      // Elapsed 0.5 of a 2 s tween gives 0.5 * 0.5 = 0.25.
      apply(n, static_cast<float>(n.elapsed) * n.invDuration);
      if (n.flags & td::kHasOnUpdate) n.x().onUpdate();
      continue;
    }
    step(n, delta);
  }
  --busy_;
  // Must follow the decrement, since compact() does nothing while busy_ is above 0.
  compact();
}

// Advances `n` by `delta`, consuming it and handing back what was left past the end (so a
// sequence can pass it on). True while `n` is still live.
bool TweenEngine::step(TweenNode& n, double& delta) {
  // Comes before anything is read or written, because the tweened value may have gone with the
  // target. The tween ends without onComplete, even when a kill asked for completion.
  if ((n.flags & td::kHasTarget) && !n.target()->ptr) {
    drop(n);
    return false;
  }
  if (!(n.flags & td::kStarted)) {
    // Set on the first step, even if the delay is still running. From here on the delay can no
    // longer be changed, nor the tween added to a sequence.
    n.flags |= td::kTouched;
    if (n.elapsed < 0) {  // waiting out the delay
      // A delay is stored as negative elapsed time. With a delay of 1, a step of 0.3 leaves -0.7
      // and consumes everything; a later step of 0.8 uses 0.7 and starts the tween with the
      // remaining 0.1.
      if (delta < -n.elapsed) {
        n.elapsed += delta;
        delta = 0;
        return true;
      }
      delta += n.elapsed;
      n.elapsed = 0;
    }
    begin(n);
    if (n.state != State::Live) return false;  // a getter may kill it
  }
  // Branches off before elapsed is advanced: a sequence keeps its own clock and sets elapsed from
  // it.
  if (n.kind == td::kSequence) return stepSequence(n, delta);

  n.elapsed += delta;
  if (n.elapsed < n.duration) {
    delta = 0;
    apply(n, static_cast<float>(n.elapsed) * n.invDuration);
    if (!(n.flags & td::kHasOnUpdate)) return true;
    n.x().onUpdate();
    return n.state == State::Live;
  }
  // A 1 s tween at 0.9 stepped by 0.3 hands back 0.2.
  delta = n.elapsed - n.duration;
  n.elapsed = n.duration;
  applyEnd(n);
  if (n.flags & td::kHasOnUpdate) {
    n.x().onUpdate();
    // onUpdate may have killed the tween, in which case onComplete must not run.
    if (n.state != State::Live) return false;
  }
  finish(n);
  return false;
}

// Completed: no longer live, then onComplete, once (moved out so it cannot run twice, and so
// that the callback may replace it or kill the tween without freeing the code that runs).
void TweenEngine::finish(TweenNode& n) {
  retire(n);
  if (n.hasOnComplete()) {
    std::function<void()> fn = std::move(n.x().onComplete);
    n.x().onComplete = nullptr;
    fn();
  }
}

// Killed or target gone: no longer live, nothing more is called.
void TweenEngine::drop(TweenNode& n) { retire(n); }

// Takes a tween out of play without freeing it: the slot stays readable for the code that is still
// using it until compact() runs.
void TweenEngine::retire(TweenNode& n) {
  n.state = State::Done;
  needsCompact_ = true;
  // A child left the live count and the index when it was added to its sequence. Doing it again
  // would make live_ too low.
  if (n.flags & td::kChild) return;
  --live_;
  if (n.flags & td::kIndexed) unlink(n);
}

// ---------------------------------------------------------------------------------------------
// [killing]

void TweenEngine::killNode(TweenNode& n, bool complete) {
  // Killing a finished tween does nothing, so a callback may kill its own tween.
  if (n.state != State::Live) return;
  if (!complete) {
    drop(n);
    return;
  }
  // Completing runs user callbacks, and busy_ keeps a nested killAll() from recycling this slot
  // meanwhile. The slot itself is freed by a later compact().
  ++busy_;
  double d = kSkipToEnd;
  step(n, d);
  --busy_;
}

void TweenEngine::killAll(bool complete) {
  ++busy_;
  // Tweens created by completion callbacks lie beyond this count and survive.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenNode& n = at(active_[i]);
    if (!(n.flags & td::kChild)) killNode(n, complete);
  }
  --busy_;
  compact();
}

// Returns how many tweens were ended. Tweens inside a sequence are not in the index, so they are
// neither reached nor counted.
int TweenEngine::kill(const Object* target, bool complete) {
  if (!target) return 0;
  const Handle* h = target->handle().get();
  int killed = 0;
  if (!complete) {
    // drop() unlinks the head of the target's list, so each new lookup finds the next tween until
    // none is left.
    for (std::uint32_t id = index_->find(h); id != kNone; id = index_->find(h)) {
      drop(at(id));
      ++killed;
    }
    return killed;
  }
  // Completing runs callbacks that may create or kill tweens of this target: work on a snapshot.
  // scratch_ is a stack so that a kill() from one of those callbacks gets its own part of it.
  const size_t base = scratch_.size();
  // The ids are copied before any callback runs, because completing a tween unlinks it and resets
  // its nextT.
  for (std::uint32_t id = index_->find(h); id != kNone; id = at(id).nextT) scratch_.push_back(id);
  const size_t end = scratch_.size();
  ++busy_;
  // Goes by position and not by iterator: a nested kill() may grow scratch_ and move its storage.
  for (size_t i = base; i < end; ++i) {
    TweenNode& n = at(scratch_[i]);
    // A callback of an earlier tween in the snapshot may have ended this one already.
    if (n.state != State::Live) continue;
    killNode(n, true);
    ++killed;
  }
  --busy_;
  // Cuts off this call's part and leaves that of an outer kill() untouched.
  scratch_.resize(base);
  return killed;
}

// Counts tweens still waiting out their delay, but not those inside a sequence.
bool TweenEngine::isTweening(const Object* target) const {
  return target && index_->find(target->handle().get()) != kNone;
}

void TweenEngine::setTarget(TweenNode& n, std::uint32_t id, const Object* target) {
  // Must come before targetHold changes: unlink() looks up the list by the old target.
  if (n.flags & td::kIndexed) unlink(n);
  // Holds the handle and not the object, so step() can still ask whether the target lives after it
  // has gone.
  n.targetHold = target ? target->handle() : nullptr;
  n.flags = n.target() ? (n.flags | td::kHasTarget) : (n.flags & ~td::kHasTarget);
  // A child keeps its target for the check in step() but stays out of the index, so kill(target)
  // cannot pull it from its sequence.
  if (n.target() && !(n.flags & td::kChild)) link(n, id);
  // A node tween on its own node, found through the index: the node's end reaches it there, so
  // its update need not look at the target (see targetDestroyed).
  if (td::isNodeKind(n.kind)) {
    const bool own = (n.flags & td::kIndexed) &&
                     target == static_cast<const Object*>(static_cast<const Node*>(n.direct));
    n.kind = own ? td::kNodeOwnPosition : td::kNodeLocalPosition;
  }
}

// Changes just the kind and leaves the links alone, so the list can be walked while it is edited.
void TweenEngine::targetDestroyed(const Handle* h) {
  // From now on its tweens look at the target again, and the next update drops them as before.
  for (std::uint32_t id = index_->find(h); id != kNone; id = at(id).nextT)
    if (at(id).kind == td::kNodeOwnPosition) at(id).kind = td::kNodeLocalPosition;
}

// Asks each engine, as more than one may have tweens on the same object. It has to run while the
// object can still give its handle.
void tweenTargetDestroyed(const Object* target) {
  for (TweenEngine* e : TweenEngine::engines()) e->targetDestroyed(target->handle().get());
}

// The index holds the first tween of each target, and the rest follow through nextT. New ones go
// in front, so a completing kill() runs from the newest to the oldest.
void TweenEngine::link(TweenNode& n, std::uint32_t id) {
  std::uint32_t head = index_->find(n.target());
  n.prevT = kNone;
  n.nextT = head;
  if (head != kNone) at(head).prevT = id;
  index_->set(n.target(), id);
  n.flags |= td::kIndexed;
}

// Three cases: a tween with a predecessor is bridged, a first one hands its place in the index to
// the next, and the last one left removes the entry. Skipping this before freeSlot() would break
// the list, as nextT is then reused for the free list.
void TweenEngine::unlink(TweenNode& n) {
  if (n.prevT != kNone) {
    at(n.prevT).nextT = n.nextT;
  } else if (n.nextT != kNone) {
    index_->set(n.target(), n.nextT);
  } else {
    index_->erase(n.target());
  }
  if (n.nextT != kNone) at(n.nextT).prevT = n.prevT;
  n.prevT = n.nextT = kNone;
  n.flags &= ~td::kIndexed;
}

// ---------------------------------------------------------------------------------------------
// [refs]

TweenNode* TweenRefBase::node() const { return engine_ ? engine_->resolve(slot_, gen_) : nullptr; }

bool TweenRefBase::isActive() const {
  TweenNode* n = node();
  return n && n->state == State::Live;
}

void TweenRefBase::kill(bool complete) {
  if (TweenNode* n = node()) engine_->killNode(*n, complete);
}

double TweenRefBase::duration() const {
  TweenNode* n = node();
  return n ? n->duration : 0;
}

double TweenRefBase::elapsed() const {
  TweenNode* n = node();
  // Negative values are the delay still to wait and read as 0.
  return n ? std::max(0.0, n->elapsed) : 0;
}

void TweenRefBase::setDelayImpl(double seconds) {
  TweenNode* n = node();
  if (!n) return;
  if (n->flags & (td::kTouched | td::kChild)) {
    Log::warning(
        "Tween: the delay can only be set before the first update or adding to a sequence");
    return;
  }
  // Replaces an earlier delay; zero or less removes it.
  n->elapsed = seconds > 0 ? -seconds : 0;
}

void TweenRefBase::setTargetImpl(const Object* target) {
  if (TweenNode* n = node(); n && n->state == State::Live) engine_->setTarget(*n, slot_, target);
}

// The flag is read by update() alone, so it has no effect on a tween inside a sequence, which
// moves with the time of its sequence.
void TweenRefBase::setRealTimeImpl(bool on) {
  if (TweenNode* n = node()) {
    n->flags = on ? (n->flags | td::kRealTime) : (n->flags & ~td::kRealTime);
  }
}

// Replaces an earlier callback; an empty function removes it.
void TweenRefBase::onCompleteImpl(std::function<void()> fn) {
  if (TweenNode* n = node()) engine_->extraOf(*n).onComplete = std::move(fn);
}

void TweenRefBase::onUpdateImpl(std::function<void()> fn) {
  if (TweenNode* n = node()) {
    auto& x = engine_->extraOf(*n);
    x.onUpdate = std::move(fn);
    // The flag mirrors whether a callback is set, so stepping can test one bit without touching
    // the extra record. It must change together with onUpdate.
    n->flags = x.onUpdate ? (n->flags | td::kHasOnUpdate) : (n->flags & ~td::kHasOnUpdate);
  }
}

// Also resets the parameter and period, so values chosen for an earlier curve do not carry over.
TweenRef& TweenRef::setEase(Ease e) { return setEase(e, defaultEaseParam(e), 0); }

TweenRef& TweenRef::setEase(Ease e, float overshootOrAmplitude, float period) {
  if (TweenNode* n = node()) {
    n->ease = e;
    n->easeK = overshootOrAmplitude;
    // A period of 0 means the default and needs no record. If a record exists it is written all
    // the same, to clear a period set before.
    if (period != 0 || n->extra) engine_->extraOf(*n).easePeriod = period;
  }
  return *this;
}

// Without a current engine, builds with assertions stop here. Others get an engine that lasts
// until exit, whose tweens move only if update() is called on it.
TweenEngine& tweens() {
  if (g_current) return *g_current;
  assert(!"tweens(): no current TweenEngine; the runtime sets one with setCurrentTweenEngine");
  static TweenEngine fallback;
  return fallback;
}

void setCurrentTweenEngine(TweenEngine* engine) { g_current = engine; }

}  // namespace el
