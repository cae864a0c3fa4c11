#pragma once
// Storage of the tween engine, private to Tween.cpp and the tests of its internals: one TweenNode
// per tween or sequence in fixed-size chunks (stable addresses, so a callback that creates tweens
// never moves the node being updated), and the target -> tweens index.

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/tween/Easing.h"

namespace el::tween_detail {

constexpr std::uint32_t kNone = 0xffffffffu;
constexpr std::uint32_t kChunkShift = 10;  // 1024 nodes per chunk
constexpr std::uint32_t kChunkSize = 1u << kChunkShift;
// A delta that reaches the end of anything: finishing a tween is "step by forever". Finite, so
// that subtracting two of them stays a number.
constexpr double kSkipToEnd = 1e18;

enum Kind : std::uint8_t {
  kFloat,
  kVec2,
  kVec3,
  kColor,
  kQuat,
  kNodeLocalPosition,  // `direct` is the Node, written through setLocalPosition
  kNodeOwnPosition,    // the same, targeting its node: the node says when it goes (no check)
  kInt,
  kShake1,
  kShake2,
  kShake3,
  kSequence
};
enum class State : std::uint8_t { Free, Live, Done };
enum Flags : std::uint8_t {
  kRealTime = 1,
  kStarted = 2,     // start value read (the delay is over)
  kTouched = 4,     // updated at least once: too late to change the delay or to add to a sequence
  kChild = 8,       // inside a sequence: not in the engine's list, not counted, not indexed
  kIndexed = 16,    // in the target index
  kFixedFrom = 32,  // value()/counter(): the start value was given, nothing to read
  kHasTarget = 64,
  kHasOnUpdate = 128,
};

// Raw value of any tweened type; which member means what depends on the Kind.
union Value {
  float f[4];
  std::int32_t i[4];
};

template <class T>
struct Accessor {
  std::function<T()> get;
  std::function<void(T)> set;
};

struct SeqItem {
  enum : std::uint8_t { kPending, kRunning, kDone };
  double start = 0;
  double length = 0;            // delay + duration of the child when it was added
  std::uint32_t child = kNone;  // kNone: a callback
  std::uint8_t state = kPending;
  std::function<void()> callback;
};

struct SeqData {
  std::vector<SeqItem> items;  // in the order they were added
  double length = 0;           // end of the last item
  double joinPoint = 0;        // start of the previously added tween, for join()
  double now = 0;              // time on the timeline
};

using Payload = std::variant<std::monostate, Accessor<float>, Accessor<Vec2>, Accessor<Vec3>,
                             Accessor<Color>, Accessor<Quat>, std::function<void(int)>, SeqData>;

// What few tweens have: callbacks, a getter/setter, a sequence's timeline, an elastic curve's
// own period. Kept apart (in chunks of the engine, reused) so that a pointer or node tween is
// small.
struct TweenExtra {
  std::function<void()> onComplete, onUpdate;
  Payload payload;
  std::int32_t shakePoints = 0;
  std::uint32_t shakeSeed = 0;
  float easePeriod = 0;  // <= 0: the curve's default
  TweenExtra* nextFree = nullptr;
};

// The first 64 bytes hold all that a running pointer tween reads in an update; the rest what it
// reads when it starts or ends, or checks its target. A record does not know its own slot: the
// engine passes it along where it is needed.
struct TweenNode {
  double elapsed = 0;  // after the delay; before the start, minus the delay still to wait
  double duration = 0;
  void* direct = nullptr;  // pointer tweens: the value itself
  Value from{}, to{};      // shakes: centre and strength
  std::uint8_t kind = kFloat;
  Ease ease = Ease::Linear;
  State state = State::Free;
  std::uint8_t flags = 0;
  float invDuration = 0;  // spares the update a division (0 for an instant tween)
  // --- second line
  std::shared_ptr<Handle> targetHold;
  float easeK = 0;
  std::uint32_t gen = 0;
  std::uint32_t prevT = kNone, nextT = kNone;  // the target's list of top-level tweens
                                               // (nextT: the next free slot, while free)
  TweenExtra* extra = nullptr;                 // only when needed

  const Handle* target() const { return targetHold.get(); }
  TweenExtra& x() { return *extra; }
  bool hasOnComplete() const { return extra && extra->onComplete; }
  // Seconds of delay still to wait (only before the start).
  double delayLeft() const { return elapsed < 0 ? -elapsed : 0; }
  float easePeriod() const { return extra ? extra->easePeriod : 0.0f; }
};
inline bool isNodeKind(std::uint8_t kind) {
  return kind == kNodeLocalPosition || kind == kNodeOwnPosition;
}

static_assert(sizeof(TweenNode) <= 104,
              "a tween, its place in the lists and its share of the index fit in 128 bytes");

// Where the index finds the key of an entry. StoredKeys keeps it in the slot (16 bytes a slot).
struct StoredKeys {
  struct Slot {
    const Handle* key = nullptr;
    std::uint32_t head = kNone;
  };
  static bool empty(const Slot& s) { return !s.key; }
  const Handle* keyOf(const Slot& s) const { return s.key; }
  static std::uint32_t headOf(const Slot& s) { return s.head; }
  static Slot make(const Handle* key, std::uint32_t head) { return {key, head}; }
};

// The engine's: a slot is only the number of the first record of the target's list (4 bytes),
// and the key is that record's target, which it holds anyway. The records an entry names must
// keep their target while indexed (the engine unlinks a record before it changes or drops it).
struct RecordKeys {
  using Chunks = std::vector<std::unique_ptr<TweenNode[]>>;
  struct Slot {
    std::uint32_t head = kNone;
  };
  explicit RecordKeys(const Chunks* chunks) : chunks_(chunks) {}
  static bool empty(const Slot& s) { return s.head == kNone; }
  const Handle* keyOf(const Slot& s) const {
    return (*chunks_)[s.head >> kChunkShift][s.head & (kChunkSize - 1)].target();
  }
  static std::uint32_t headOf(const Slot& s) { return s.head; }
  static Slot make(const Handle*, std::uint32_t head) { return {head}; }

 private:
  const Chunks* chunks_;
};

// Open-addressing map from a target's Handle to the first node of its list. Linear probing with
// backward-shift erase, so it never fills with tombstones and never allocates once grown.
template <class Keys>
class BasicTargetIndex : private Keys {
 public:
  using Keys::Keys;
  std::uint32_t find(const Handle* key) const {
    if (slots_.empty()) return kNone;
    for (size_t i = hash(key) & mask_;; i = (i + 1) & mask_) {
      if (Keys::empty(slots_[i])) return kNone;
      if (this->keyOf(slots_[i]) == key) return Keys::headOf(slots_[i]);
    }
  }
  void set(const Handle* key, std::uint32_t head) {
    if ((size_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 64 : slots_.size() * 2);
    size_t i = hash(key) & mask_;
    while (!Keys::empty(slots_[i]) && this->keyOf(slots_[i]) != key) i = (i + 1) & mask_;
    if (Keys::empty(slots_[i])) ++size_;
    slots_[i] = Keys::make(key, head);
  }
  void erase(const Handle* key) {
    if (slots_.empty()) return;
    size_t i = hash(key) & mask_;
    for (;; i = (i + 1) & mask_) {
      if (Keys::empty(slots_[i])) return;
      if (this->keyOf(slots_[i]) == key) break;
    }
    // Pull back every later entry of the run that would no longer be reachable past the hole.
    for (size_t j = (i + 1) & mask_; !Keys::empty(slots_[j]); j = (j + 1) & mask_) {
      size_t home = hash(this->keyOf(slots_[j])) & mask_;
      bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
      if (!stays) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i] = Slot{};
    --size_;
  }
  size_t size() const { return size_; }

 private:
  using Slot = typename Keys::Slot;
  static size_t hash(const Handle* key) {
    auto x = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return static_cast<size_t>(x);
  }
  void rehash(size_t capacity) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    size_ = 0;
    for (const Slot& s : old) {
      if (!Keys::empty(s)) set(this->keyOf(s), Keys::headOf(s));
    }
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t size_ = 0;
};

using TargetIndex = BasicTargetIndex<StoredKeys>;
class RecordIndex : public BasicTargetIndex<RecordKeys> {
 public:
  using BasicTargetIndex::BasicTargetIndex;
};

}  // namespace el::tween_detail
