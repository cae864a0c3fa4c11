// Sequences: building them (SequenceRef) and playing them (TweenEngine::stepSequence).
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenNode.h"

namespace el {

using tween_detail::kNone;
using tween_detail::kSkipToEnd;
using tween_detail::SeqData;
using tween_detail::SeqItem;
using tween_detail::State;
using tween_detail::TweenNode;
namespace td = tween_detail;

// The timeline is walked from one boundary (an item's start or end) to the next, so that every
// start, end and callback happens in time order even when one update jumps over all of them:
// at each boundary, first what starts there (callbacks fire), then every running child advances
// to the next boundary; a child whose end is that boundary is stepped to its end exactly.

bool TweenEngine::stepSequence(TweenNode& s, double& delta) {
  SeqData& q = *std::get_if<SeqData>(&s.x().payload);
  const double goal = q.now + delta;
  auto finished = [&](SeqItem& it) {
    it.state = SeqItem::kDone;
    return s.state != State::Live;  // a child's callback killed the sequence
  };
  for (;;) {
    for (SeqItem& it : q.items) {
      if (it.state == SeqItem::kPending && it.start <= q.now) {
        if (it.child == kNone) {
          it.state = SeqItem::kDone;
          if (it.callback) it.callback();
          if (s.state != State::Live) return false;
          continue;
        }
        it.state = SeqItem::kRunning;
      }
      if (it.state == SeqItem::kRunning && it.start + it.length <= q.now) {  // zero length
        double d = kSkipToEnd;
        TweenNode& c = at(it.child);
        if (c.state == State::Live) step(c, d);
        if (finished(it)) return false;
      }
    }
    if (q.now >= goal) break;
    double next = goal;
    for (const SeqItem& it : q.items) {
      if (it.state == SeqItem::kPending) next = std::min(next, it.start);
      if (it.state == SeqItem::kRunning) next = std::min(next, it.start + it.length);
    }
    for (SeqItem& it : q.items) {
      if (it.state != SeqItem::kRunning) continue;
      TweenNode& c = at(it.child);
      double d = it.start + it.length <= next ? kSkipToEnd : next - q.now;
      bool live = c.state == State::Live && step(c, d);
      if (!live && finished(it)) return false;
      if (s.state != State::Live) return false;
    }
    q.now = next;
  }
  if (q.now < q.length) {
    delta = 0;
    s.elapsed = q.now;
    if (s.flags & td::kHasOnUpdate) s.x().onUpdate();
    return s.state == State::Live;
  }
  delta = q.now - q.length;
  q.now = s.elapsed = q.length;
  if (s.flags & td::kHasOnUpdate) {
    s.x().onUpdate();
    if (s.state != State::Live) return false;
  }
  finish(s);
  return false;
}

void SequenceRef::add(double start, const TweenRefBase& t, bool setsJoinPoint) {
  TweenNode* s = node();
  if (!s) return;
  TweenNode* c = t.engine_ == engine_ ? t.node() : nullptr;
  if (!c || c == s || c->state != State::Live || (c->flags & (td::kTouched | td::kChild)) ||
      (s->flags & (td::kTouched | td::kChild))) {
    Log::warning(
        "Sequence: only a tween of the same engine that has not started yet can be added, to a "
        "sequence not started yet and not inside another one");
    return;
  }
  SeqData& q = *std::get_if<SeqData>(&s->x().payload);
  double length = c->delayLeft();
  if (auto* inner = c->extra ? std::get_if<SeqData>(&c->extra->payload) : nullptr) {
    length += inner->length;
  } else {
    length += c->duration;
  }
  engine_->retire(*c);  // leaves the engine's list, count and index, then lives on as a child
  c->state = State::Live;
  c->flags |= td::kChild;
  if (c->kind == td::kNodeOwnPosition) c->kind = td::kNodeLocalPosition;  // out of the index
  start = std::max(0.0, start);
  q.items.push_back(SeqItem{start, length, t.slot_, SeqItem::kPending, nullptr});
  q.length = std::max(q.length, start + length);
  if (setsJoinPoint) q.joinPoint = start;
  s->duration = q.length;
}

SequenceRef& SequenceRef::append(const TweenRefBase& t) {
  if (TweenNode* s = node()) add(std::get_if<SeqData>(&s->x().payload)->length, t, true);
  return *this;
}

SequenceRef& SequenceRef::join(const TweenRefBase& t) {
  if (TweenNode* s = node()) add(std::get_if<SeqData>(&s->x().payload)->joinPoint, t, true);
  return *this;
}

SequenceRef& SequenceRef::insert(double atTime, const TweenRefBase& t) {
  add(atTime, t, true);
  return *this;
}

SequenceRef& SequenceRef::appendInterval(double seconds) {
  TweenNode* s = node();
  if (!s || (s->flags & td::kTouched)) return *this;
  SeqData& q = *std::get_if<SeqData>(&s->x().payload);
  q.joinPoint = q.length;
  q.length += std::max(0.0, seconds);
  s->duration = q.length;
  return *this;
}

SequenceRef& SequenceRef::appendCallback(std::function<void()> fn) {
  if (TweenNode* s = node())
    insertCallback(std::get_if<SeqData>(&s->x().payload)->length, std::move(fn));
  return *this;
}

SequenceRef& SequenceRef::insertCallback(double atTime, std::function<void()> fn) {
  TweenNode* s = node();
  if (!s || (s->flags & td::kTouched)) return *this;
  SeqData& q = *std::get_if<SeqData>(&s->x().payload);
  atTime = std::max(0.0, atTime);
  q.items.push_back(SeqItem{atTime, 0, kNone, SeqItem::kPending, std::move(fn)});
  q.length = std::max(q.length, atTime);
  s->duration = q.length;
  return *this;
}

}  // namespace el
