/*
 * Turns the states of a controller into poses on a tree of nodes. The playing, parameter and query
 * calls go through bind(), which rebuilds the runtime tables when the controller pointer has
 * changed. update() then takes each playing layer through transitions() and advance(), and
 * evaluate() blends the layers into the shared slots and writes these to the nodes. An event's
 * operation may call play() or change the speed in the middle of a frame, so callEvents() looks at
 * the layer's generation and rate after each call before it goes on.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace el {

void Animator::describeMethods(Methods& m) { m("Play", this, &Animator::Play); }

void Animator::onCreate() { bind(); }

void Animator::onFrame() { update(Time::deltaTime()); }

// ---------------------------------------------------------------- binding

int Animator::slotFor(Node* n, AnimProperty p) {
  // One slot serves a node's property across all states and layers, so that layers blend into the
  // same value. Callers keep the index, not a pointer, because slots_ may still grow.
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].node.get() == n && slots_[i].property == p) return static_cast<int>(i);
  Slot s;
  s.node = n;
  s.property = p;
  switch (p) {
    case AnimProperty::Position: {
      Vec3 v = n->localPosition();
      s.rest[0] = v.x, s.rest[1] = v.y, s.rest[2] = v.z;
      break;
    }
    case AnimProperty::Scale: {
      Vec3 v = n->localScale();
      s.rest[0] = v.x, s.rest[1] = v.y, s.rest[2] = v.z;
      break;
    }
    case AnimProperty::Rotation:
      s.restRotation = n->localRotation();
      break;
    case AnimProperty::Active:
      s.rest[0] = n->activeSelf() ? 1.0f : 0.0f;
      break;
    case AnimProperty::Color: {
      auto* r = n->getComponent<MeshRenderer>();
      s.renderer = r;
      if (r) {
        Color c = r->color;
        s.rest[0] = c.r, s.rest[1] = c.g, s.rest[2] = c.b, s.rest[3] = c.a;
      }
      break;
    }
  }
  slots_.push_back(s);
  return static_cast<int>(slots_.size() - 1);
}

// Cheap when the controller is unchanged, so callers need not track whether binding has happened.
// A new controller discards slots, layers and parameter values, and the rest pose is read again
// from the nodes as they stand then. The runtime keeps pointers into the controller's layers and
// states and the clips' tracks, so those vectors must not be resized while bound.
bool Animator::bind() {
  const AnimatorController* c = controller.get();
  if (c == bound_) return c != nullptr;
  bound_ = c;
  slots_.clear();
  layers_.clear();
  parameters_.clear();
  if (!c) return false;
  // Copies, so setBool() changes this animator's values and leaves the controller's defaults
  // alone.
  for (auto& p : c->parameters) parameters_.emplace_back(p.name, p.value);
  for (const AnimatorLayer& ld : c->layers) {
    LayerRuntime layer;
    layer.def = &ld;
    for (const AnimatorState& sd : ld.states) {
      StateRuntime st;
      st.def = &sd;
      st.bound.clip = sd.clip.get();
      if (const AnimationClip* clip = st.bound.clip) {
        st.bound.events = clip->events;
        for (const AnimationTrack& t : clip->tracks) {
          Node* target = t.path.empty() ? node() : node()->find(t.path);
          if (!target) {
            Log::warning("Animator: the clip \"" + clip->name + "\" animates \"" + t.path +
                             "\", which is not below this node; that track is left out",
                         node());
            continue;
          }
          if (t.property == AnimProperty::Color) {
            auto* r = target->getComponent<MeshRenderer>();
            if (!r) {
              Log::warning("Animator: the clip \"" + clip->name + "\" colours \"" + t.path +
                               "\", which has no MeshRenderer; that track is left out",
                           node());
              continue;
            }
            if (r->material)
              Log::warning(
                  "Animator: \"" + t.path +
                      "\" takes its colour from a shared material; the clip \"" + clip->name +
                      "\" colours its own colour, which shows once the material is removed",
                  node());
          }
          st.tracks.push_back({slotFor(target, t.property), &t, 0});
        }
      }
      // Pushed even without a clip or with tracks left out: the index from stateIndex() must fit
      // layer.states as well as def->states.
      layer.states.push_back(std::move(st));
    }
    layers_.push_back(std::move(layer));
  }
  // Without a default state the first one starts. A name that is not found gives -1, and the layer
  // then stays idle with current at -1, which the other methods test for.
  for (LayerRuntime& layer : layers_) {
    int first =
        layer.def->defaultState.empty() ? 0 : layer.def->stateIndex(layer.def->defaultState);
    if (first >= 0 && first < static_cast<int>(layer.states.size())) enter(layer, first, 0);
  }
  return true;
}

// ---------------------------------------------------------------- control

void Animator::enter(LayerRuntime& layer, int state, double time) {
  // The generation grows even when the same state is played again, which is how callEvents()
  // notices a restart that leaves `current` unchanged.
  layer.current = state;
  layer.time = time;
  layer.fromStart = true;
  ++layer.generation;
  for (auto& t : layer.states[state].tracks) t.hint = 0;
}

void Animator::play(std::string_view state, int layer, std::optional<float> normalizedTime) {
  if (!bind()) {
    Log::warning("Animator: cannot play \"" + std::string(state) + "\" without a controller",
                 node());
    return;
  }
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
    Log::warning("Animator: no layer " + std::to_string(layer) + " to play \"" +
                     std::string(state) + "\" on",
                 node());
    return;
  }
  LayerRuntime& l = layers_[layer];
  int index = l.def->stateIndex(state);
  if (index < 0) {
    Log::warning(
        "Animator: no state \"" + std::string(state) + "\" on layer " + std::to_string(layer),
        node());
    return;
  }
  // Without a time, asking for the state already playing changes nothing, so repeated calls do not
  // restart it. With a time it is entered anew: 0.5 on a clip of 3 seconds starts at 1.5.
  if (!normalizedTime) {
    if (l.current != index) enter(l, index, 0);
    return;
  }
  const AnimationClip* clip = l.states[index].bound.clip;
  enter(l, index, clip ? static_cast<double>(*normalizedTime) * clip->length : 0);
}

bool Animator::hasParameter(std::string_view name) {
  bind();
  return std::any_of(parameters_.begin(), parameters_.end(),
                     [&](auto& p) { return p.first == name; });
}

bool Animator::getBool(std::string_view name) {
  bind();
  for (auto& p : parameters_)
    if (p.first == name) return p.second;
  Log::warning("Animator: no parameter \"" + std::string(name) + "\"", node());
  return false;
}

void Animator::setBool(std::string_view name, bool value) {
  bind();
  for (auto& p : parameters_)
    if (p.first == name) {
      p.second = value;
      return;
    }
  Log::warning("Animator: no parameter \"" + std::string(name) + "\"", node());
}

int Animator::layerCount() {
  bind();
  return static_cast<int>(layers_.size());
}

// The name is a view into the controller's state, so it must not outlive that. A layer out of
// range or idle gives the default StateInfo; a state without a clip gives only name and time.
Animator::StateInfo Animator::currentState(int layer) {
  bind();
  StateInfo info;
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return info;
  const LayerRuntime& l = layers_[layer];
  if (l.current < 0) return info;
  const StateRuntime& s = l.states[l.current];
  info.name = s.def->name;
  info.time = l.time;
  if (const AnimationClip* clip = s.bound.clip) {
    info.length = clip->length;
    info.loop = clip->loop;
    info.normalizedTime = l.time / clip->length;
  }
  return info;
}

// The span points at the runtime's own copy, so changes to its events last until the next
// rebinding, which also leaves the span dangling.
std::span<Animator::BoundClip> Animator::currentClips(int layer) {
  bind();
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  LayerRuntime& l = layers_[layer];
  if (l.current < 0 || !l.states[l.current].bound.clip) return {};
  return {&l.states[l.current].bound, 1};
}

// ---------------------------------------------------------------- playback

double Animator::rate(const LayerRuntime& layer) const {
  // Needs a playing state, since `current` is used as an index unchecked. Either factor at 0
  // freezes the layer; a negative product plays backwards.
  return static_cast<double>(speed) * layer.states[layer.current].def->speed;
}

void Animator::update(double dt) {
  if (!bind()) return;
  for (LayerRuntime& layer : layers_) {
    if (layer.current < 0) continue;
    // Before advance(), so a state entered here already moves in this frame and its events at time
    // 0 are called.
    transitions(layer);
    advance(layer, dt);
  }
  evaluate();
  evaluated.raise();
}

// The first transition in list order that fits wins, and a layer takes at most one a frame. An
// empty `from` fits any state; skipping a `to` equal to the current state keeps such a transition
// from restarting its target every frame while the parameter holds.
void Animator::transitions(LayerRuntime& layer) {
  const std::string& now = layer.states[layer.current].def->name;
  for (const AnimatorTransition& t : layer.def->transitions) {
    if (!t.from.empty() && t.from != now) continue;
    if (t.to == now) continue;
    auto p = std::find_if(parameters_.begin(), parameters_.end(),
                          [&](auto& x) { return x.first == t.parameter; });
    if (p == parameters_.end() || p->second != t.value) continue;
    int index = layer.def->stateIndex(t.to);
    if (index >= 0) enter(layer, index, 0);
    return;
  }
}

void Animator::advance(LayerRuntime& layer, double dt) {
  const AnimationClip* clip = layer.states[layer.current].bound.clip;
  if (!clip) return;
  const double r = rate(layer);
  const bool inclusive = layer.fromStart;
  // A state just entered goes on even at rate 0: the range is then a single instant, and an event
  // at exactly that time is still due.
  if (r == 0 && !inclusive) return;  // frozen: nothing moves, nothing is called
  // Cleared before the events are called, because an operation that plays a state sets it again
  // through enter(), and that must survive.
  layer.fromStart = false;
  const double from = layer.time;
  double to = from + dt * r;
  // With a length of 2, a step from 1.9 to 2.15 ends at 2. Later frames then run from 2 to 2, a
  // range that excludes its start, so an event at the end is not repeated.
  if (!clip->loop) to = std::clamp(to, 0.0, static_cast<double>(clip->length));
  if (!callEvents(layer, from, to, inclusive)) return;
  layer.time = to;
}

bool Animator::callEvents(LayerRuntime& layer, double from, double to, bool inclusive) {
  StateRuntime& st = layer.states[layer.current];
  std::vector<AnimationEvent>& events = st.bound.events;
  if (events.empty()) return true;
  const AnimationClip& clip = *st.bound.clip;
  const double len = clip.length;
  const std::uint64_t generation = layer.generation;
  const bool forward = to >= from;
  // Cycles the range touches: an event at the end of one cycle and one at the start of the next
  // fall on the same instant, and both are called, the first cycle's first.
  long k0 = 0, k1 = 0;
  // One cycle is added below the range for events at a cycle's very end. With length 2 and a start
  // at 2, floor gives cycle 1, yet an event at time 2 of cycle 0 falls on that instant too.
  if (clip.loop) {
    k0 = static_cast<long>(std::floor(std::min(from, to) / len)) - 1;
    k1 = static_cast<long>(std::floor(std::max(from, to) / len));
    // A playback that never went below 0 has no cycle before the first.
    if (std::min(from, to) >= 0) k0 = std::max(k0, 0L);
  }
  // The start is left out unless inclusive and the end is counted, so adjoining frames share no
  // event: one at 0.8 belongs to the step from 0.7 to 0.8, not to the next.
  auto due = [&](double t) {
    if (forward) return (inclusive ? t >= from : t > from) && t <= to;
    return (inclusive ? t <= from : t < from) && t >= to;
  };
  auto fire = [&](size_t i, long k) {
    const double t = k * len + events[i].time;
    if (!due(t)) return true;
    call(events[i], clip);
    if (layer.generation != generation) return false;  // the operation played a state
    // Read again after each call, since the operation may have changed the speed. The next moving
    // frame starts from this time exclusively and does not call this event again.
    if (rate(layer) == 0) {
      layer.time = t;  // frozen at the event
      return false;
    }
    return true;
  };
  if (forward) {
    for (long k = k0; k <= k1; ++k)
      for (size_t i = 0; i < events.size(); ++i)
        if (!fire(i, k)) return false;
  } else {
    // Backwards, cycles and events are walked in reverse, so calls follow the order of passing.
    // Both directions rely on the events being sorted by time.
    for (long k = k1; k >= k0; --k)
      for (size_t i = events.size(); i-- > 0;)
        if (!fire(i, k)) return false;
  }
  return true;
}

void Animator::call(AnimationEvent& e, const AnimationClip& clip) {
  // A bound component is the sole receiver: if it lacks the operation, the event is not offered to
  // the others.
  if (Component* target = e.objectParameter.get()) {
    if (!callMethod(*target, e.function, e.argument))
      Log::warning("Animator: the event \"" + e.function + "\" of the clip \"" + clip.name +
                       "\" found no such operation on " + target->typeName(),
                   node());
    return;
  }
  bool any = false;
  // Copy the list: an operation may add or remove components of the node.
  std::vector<Ref<Component>> comps;
  for (auto& c : node()->components()) comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.get();
    // Looked at just before each call, because an earlier operation may have removed a component.
    // The animator skips itself, so an unbound event named "Play" does not reach its own Play.
    if (!c || c == this || c->destroyPending() || !methodsOf(*c).find(e.function)) continue;
    any = true;
    callMethod(*c, e.function, e.argument);
  }
  if (!any) {
    // One warning for each clip and function name, as a looping clip would otherwise repeat it
    // every cycle.
    std::string key = clip.name + "/" + e.function;
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(key);
    Log::warning("Animator: no component of this node takes the event \"" + e.function +
                     "\" of the clip \"" + clip.name + "\"",
                 node());
  }
}

// ---------------------------------------------------------------- pose

void Animator::evaluate() {
  // Starting from rest each time keeps blends from piling up over frames and returns properties
  // the current states do not animate to their rest values.
  for (Slot& s : slots_) {
    std::copy_n(s.rest, 4, s.value);
    s.rotation = s.restRotation;
  }
  float v[4];
  for (LayerRuntime& layer : layers_) {
    if (layer.current < 0) continue;
    StateRuntime& st = layer.states[layer.current];
    const AnimationClip* clip = st.bound.clip;
    if (!clip) continue;
    const float w = layer.def->weight;
    if (w <= 0) continue;
    // Time within the cycle; the end of a cycle shows the clip's last pose, not its first.
    double t = layer.time;
    // With length 2, time 5 shows 1, time 4 shows 2 rather than 0, and time -0.5 shows 1.5.
    if (clip->loop) {
      double len = clip->length;
      double c = t - std::floor(t / len) * len;
      t = (c == 0 && t > 0) ? len : c;
    }
    // Later layers blend over earlier ones: 10 from a full layer, then 20 at weight 0.5, gives 15.
    for (TrackBinding& b : st.tracks) {
      Slot& s = slots_[b.slot];
      b.track->sample(static_cast<float>(t), v, b.hint);
      switch (s.property) {
        case AnimProperty::Rotation: {
          Quat q = Quat::euler({v[0], v[1], v[2]});
          s.rotation = w >= 1 ? q : Quat::slerp(s.rotation, q, w);
          break;
        }
        case AnimProperty::Active:
          // A flag cannot be mixed, so the layer takes it over from half weight up.
          if (w >= 0.5f) s.value[0] = v[0];
          break;
        default: {
          const int n = propertyWidth(s.property);
          for (int c = 0; c < n; ++c)
            s.value[c] = w >= 1 ? v[c] : s.value[c] + (v[c] - s.value[c]) * w;
        }
      }
    }
  }
  // Written once all layers are blended, so nodes never see a half-mixed pose. Every slot is
  // written, which overrides what other code set on an animated property.
  for (Slot& s : slots_) {
    Node* n = s.node.get();
    if (!n) continue;
    switch (s.property) {
      case AnimProperty::Position:
        n->setLocalPosition({s.value[0], s.value[1], s.value[2]});
        break;
      case AnimProperty::Scale:
        n->setLocalScale({s.value[0], s.value[1], s.value[2]});
        break;
      case AnimProperty::Rotation:
        n->setLocalRotation(s.rotation);
        break;
      case AnimProperty::Active:
        n->setActive(s.value[0] > 0.5f);
        break;
      case AnimProperty::Color:
        if (MeshRenderer* r = s.renderer.get())
          r->color = {s.value[0], s.value[1], s.value[2], s.value[3]};
        break;
    }
  }
}

}  // namespace el
