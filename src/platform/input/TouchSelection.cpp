/*
 * Turns the frame's touches into selection, dragging, taps and drops on 3D objects. Enabled
 * selectables and selectors register themselves in two static lists. Each frame a selector copies
 * the touches into its own fingers, casts a ray for each new one, and records a hold when it finds
 * a selectable; holds then drive dragging and the finger events until the finger lifts. Event
 * handlers can change the lists or destroy objects midway, which is why loops run over copies and
 * references are tested again after calls.
 */
#include "platform/input/TouchSelection.h"

#include <algorithm>

#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/input/Touch.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/HitTest.h"

namespace el {

namespace {

std::vector<Selectable*>& selectables() {
  static std::vector<Selectable*> v;
  return v;
}

std::vector<TouchSelector*>& selectors() {
  static std::vector<TouchSelector*> v;
  return v;
}

// ScreenQuery::find passes over disabled or dying components and goes on to the next candidate.
bool live(const Component& c) { return c.isActiveAndEnabled() && !c.dying(); }

}  // namespace

// Dividing by the cosine between ray and view keeps the result on the plane at `depth`, not on a
// sphere. With a cosine of 0.8 and a depth of 4 the point lies 5 along the ray, which is 4 along
// the view. A ray nearly square to the view, or pointing backwards, uses the depth unscaled to
// avoid a huge or negative distance.
Vec3 screenToWorld(const Camera& camera, Vec2 screen, float depth) {
  Vec3 origin, direction;
  camera.screenPointToRay(screen, origin, direction);
  const float along = dot(direction, camera.node()->forward());
  return origin + direction * (along > 1e-6f ? depth / along : depth);
}

// Negative for a point behind the camera.
float depthInFront(const Camera& camera, Vec3 world) {
  return dot(world - camera.node()->position(), camera.node()->forward());
}

// ---- screen query

const Camera* ScreenQuery::cameraToUse() const { return camera ? camera.get() : Camera::main(); }

Component* ScreenQuery::find(Vec2 screen, const std::function<bool(Component&)>& accepts,
                             const Node* ignore) const {
  const Camera* cam = cameraToUse();
  if (!cam) return nullptr;
  const Ray ray = Physics::screenPointToRay(*cam, screen);
  // The first accepted hit wins, so the order of the hits decides the result. A layerMask of -1
  // becomes an unsigned value with every bit set and admits all layers.
  for (const RaycastHit& hit :
       Physics::raycastAll(ray, maxDistance, static_cast<unsigned>(layerMask))) {
    if (ignore && (hit.node == ignore || hit.node->isChildOf(ignore))) continue;
    // The tag is tested on the node that was hit, not on the parents searched below.
    if (!requiredTag.empty() && hit.node->tag() != requiredTag) continue;
    for (Node* n = hit.node; n; n = searchParents ? n->parent() : nullptr) {
      for (auto& c : n->components())
        if (live(*c) && accepts(*c)) return c.get();
      // This comes after the node's own components were tried, so a selectable node can itself be
      // the match. When a drop looks for a handler and hits a selectable part inside a slot, the
      // walk ends at the part and the slot is not found through that hit.
      if (n->getComponent<Selectable>()) break;  // an object of its own: not part of what is above
    }
  }
  return nullptr;
}

// ---- bound calls with a selectable or a finger

namespace touch_detail {

// Tries the operations that take the event's argument first, then falls back to an ordinary method
// by name, so a name listed in both runs the one with the argument. In the fallback only a text
// argument from the binding is passed on. `list` picks the selectable or the finger table of
// TouchMethods.
template <class A>
void callWith(const BoundCall& bc, A arg, std::vector<TouchMethods::Entry<A>> TouchMethods::*list,
              const char* kind) {
  Component* c = bc.resolve();
  if (!c) {
    // A target that has gone away (its scene is being unloaded) takes nothing; one never set is
    // a mistake of the content.
    if (!bc.target.handle()) Log::warning("A bound call to " + bc.method + " has no target");
    return;
  }
  if (auto* ops = dynamic_cast<TouchOperations*>(c)) {
    TouchMethods m;
    ops->describeTouchOperations(m);
    for (auto& e : m.*list)
      if (e.name == bc.method) {
        e.call(arg);
        return;
      }
  }
  // An operation without arguments (or with the argument written in the binding).
  Methods::Arg a;
  if (bc.argumentType == ArgType::Text) a = bc.argument;
  if (callMethod(*c, bc.method, a)) return;
  Log::warning(std::string(c->typeName()) + " has no operation " + bc.method + " that takes a " +
                   kind + " or nothing",
               c->node());
}

void call(const BoundCall& c, Selectable* s) {
  callWith<Selectable*>(c, s, &TouchMethods::selectables, "selectable");
}
void call(const BoundCall& c, const Finger& f) {
  callWith<const Finger&>(c, f, &TouchMethods::fingers, "finger");
}

}  // namespace touch_detail

// ---- selectable

void Selectable::describeMethods(Methods& m) {
  m.add("Select", 0, [this](const Methods::Arg&) {
    if (!TouchSelector::instances().empty()) TouchSelector::instances().front()->Select(this);
  });
  // The first selector to deselect clears the flag and the others then return early, so one
  // selector's onDeselected is raised, not all of them.
  m.add("Deselect", 0, [this](const Methods::Arg&) {
    for (TouchSelector* t : std::vector<TouchSelector*>(TouchSelector::instances()))
      t->Deselect(this);
  });
}

const std::vector<TouchSelector*>& TouchSelector::instances() { return selectors(); }

Selectable::~Selectable() { std::erase(selectables(), this); }

void Selectable::onEnable() { selectables().push_back(this); }

void Selectable::onDisable() {
  std::erase(selectables(), this);
  if (selected_) TouchSelector::forget(this);
  selected_ = false;
}

const std::vector<Selectable*>& Selectable::all() { return selectables(); }

bool Selectable::anySelected() {
  return std::any_of(selectables().begin(), selectables().end(),
                     [](Selectable* s) { return s->selected_; });
}

Selectable* Selectable::on(const Node* node) {
  for (const Node* n = node; n; n = n->parent())
    if (auto* s = n->getComponent<Selectable>()) return s;
  return nullptr;
}

// ---- drag translate

void DragTranslate::Translate(const Finger& finger) {
  const Camera* cam = camera ? camera.get() : Camera::main();
  if (!cam || !isActiveAndEnabled()) return;
  const Vec3 at = node()->position();
  const float depth = depthInFront(*cam, at);
  // A node level with or behind the camera has no usable plane to move in.
  if (depth <= 0) return;
  const Vec3 from = screenToWorld(*cam, finger.lastScreenPosition, depth);
  const Vec3 to = screenToWorld(*cam, finger.screenPosition, depth);
  // Adding the difference of two points at the same depth keeps the node's offset from the finger;
  // placing it at `to` would make its origin jump under the finger.
  node()->setPosition(at + (to - from));
}

// ---- selector

void TouchSelector::describe(Fields& f) {
  f("tapThreshold", tapThreshold);
  f("tapDistance", tapDistance);
  f("ignoreStartedOverGui", ignoreStartedOverGui);
  f("deselectWithNothing", deselectWithNothing);
  f("query", query);
  f("onSelected", onSelected);
  f("onDeselected", onDeselected);
  f("onSelectedTapped", onSelectedTapped);
  f("onFingerDown", onFingerDown);
  f("onFingerUpdate", onFingerUpdate);
  f("onFingerUp", onFingerUp);
}

void TouchSelector::describeMethods(Methods& m) {
  m("DeselectAll", this, &TouchSelector::DeselectAll);
}

void TouchSelector::describeTouchOperations(TouchMethods& m) {
  m("Select", this, &TouchSelector::Select);
  m("Deselect", this, &TouchSelector::Deselect);
}

TouchSelector::~TouchSelector() { std::erase(selectors(), this); }

void TouchSelector::onEnable() { selectors().push_back(this); }

// No onFingerUp is raised for the holds dropped here. A touch still down when the selector is
// enabled again is taken up as a new finger with age 0.
void TouchSelector::onDisable() {
  std::erase(selectors(), this);
  fingers_.clear();
  holds_.clear();
}

// Called while the selectable is being disabled. Dropping its holds ends the drag, and each
// selector raises its own onDeselected here, not just one.
void TouchSelector::forget(Selectable* s) {
  for (TouchSelector* t : selectors()) {
    std::erase_if(t->holds_, [s](const Hold& h) { return h.selectable.get() == s; });
    t->onDeselected.invoke(s);
  }
}

void TouchSelector::Select(Selectable* s) {
  if (!s || s->selected_) return;
  // The others are deselected first, so their handlers run before this one counts as selected.
  for (Selectable* other : std::vector<Selectable*>(selectables()))
    if (other != s && other->selected_) Deselect(other);
  s->selected_ = true;
  Ref<Selectable> keep(s);
  s->onSelected.invoke();
  if (keep) onSelected.invoke(s);
}

void TouchSelector::Deselect(Selectable* s) {
  if (!s || !s->selected_) return;
  // The flag is cleared before the handlers run, so a handler that deselects the same object again
  // does nothing. If the first handler destroys it, the selector's event gets null.
  s->selected_ = false;
  Ref<Selectable> keep(s);
  s->onDeselected.invoke();
  onDeselected.invoke(keep.get());
}

void TouchSelector::DeselectAll() {
  for (Selectable* s : std::vector<Selectable*>(selectables())) Deselect(s);
}

void TouchSelector::drop(Selectable& s, const Finger& f) {
  Node* dropped = s.node();
  // The dropped node is ignored because its own collider usually lies under the finger and would
  // otherwise be hit first.
  auto* target = query.find(
      f.screenPosition, [](Component& c) { return dynamic_cast<DropHandler*>(&c) != nullptr; },
      dropped);
  if (target) dynamic_cast<DropHandler*>(target)->HandleDrop(dropped, f);
}

// Works in three passes: update the fingers, start holds for new ones, then advance the holds.
// Lifted fingers are removed only at the end, so the hold pass still sees them in the frame they
// lift.
void TouchSelector::onFrame() {
  const double dt = Time::unscaledDeltaTime();
  // Follow every touch of this frame.
  std::vector<int> began;
  for (const Touch& t : Touches::all()) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.id == t.fingerId; });
    if (it == fingers_.end()) {
      Finger f;
      f.id = t.fingerId;
      f.startScreenPosition = t.startPosition;
      f.screenPosition = f.lastScreenPosition = t.startPosition;
      f.startedOverGui = raycastTargetAt(t.startPosition) != nullptr;
      fingers_.push_back(f);
      it = fingers_.end() - 1;
      began.push_back(t.fingerId);
    } else {
      it->age += dt;
    }
    // For a new finger both positions still equal the start, so its first delta covers all
    // movement since the touch began.
    it->lastScreenPosition = it->screenPosition;
    it->screenPosition = t.position;
    it->down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    it->up = !it->down;
    // Both limits are inclusive. With the defaults, a lift after 0.15 s and 6 pixels is a tap,
    // while one after 0.3 s is not. A cancelled touch is never a tap.
    it->tap = it->up && t.phase == TouchPhase::Ended && it->age <= tapThreshold &&
              (it->screenPosition - it->startScreenPosition).length() <= tapDistance;
  }
  // Fingers the touch list no longer has lifted without a frame of their own.
  for (Finger& f : fingers_)
    if (!Touches::find(f.id) && f.down) {
      f.down = false;
      f.up = true;
      f.tap = false;
    }

  Ref<TouchSelector> self(this);
  for (int id : began) {
    auto it =
        std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; });
    // A handler run for an earlier finger may have disabled this selector, which empties fingers_.
    if (it == fingers_.end()) continue;
    const Finger f = *it;
    if (f.startedOverGui && ignoreStartedOverGui) continue;
    Selectable* s = query.find<Selectable>(f.startScreenPosition);
    if (!s) {
      if (deselectWithNothing) DeselectAll();
      continue;
    }
    // The selected state is recorded before Select changes it; otherwise the tap that first
    // selects an object would also raise onSelectedTapped.
    holds_.push_back({f.id, s, s->isSelected()});
    Select(s);
    if (!self) return;
    onFingerDown.invoke(f);
    if (!self) return;
  }

  for (size_t i = 0; i < holds_.size();) {
    Hold h = holds_[i];
    auto it = std::find_if(fingers_.begin(), fingers_.end(),
                           [&](const Finger& f) { return f.id == h.finger; });
    Selectable* s = h.selectable.get();
    if (it == fingers_.end() || !s) {
      holds_.erase(holds_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const Finger f = *it;
    // Once set, this stays set even if the finger comes back. At the default, 10 pixels is not yet
    // a move and 11 is.
    if ((f.screenPosition - f.startScreenPosition).length() > tapDistance) holds_[i].moved = true;
    if (f.screenDelta().x != 0 || f.screenDelta().y != 0)
      if (auto* d = s->node()->getComponent<DragTranslate>()) d->Translate(f);
    onFingerUpdate.invoke(f);
    if (!self) return;
    if (f.up) {
      const Hold done = holds_[i];
      holds_.erase(holds_.begin() + static_cast<std::ptrdiff_t>(i));
      if (Selectable* still = done.selectable.get()) {
        // A tap is tested before a drop: on an object already selected, a finger that strays 15
        // pixels but lifts near its start within the threshold raises onSelectedTapped and drops
        // nothing.
        if (f.tap && done.wasSelected)
          onSelectedTapped.invoke(still);
        else if (done.moved)
          drop(*still, f);
      }
      if (!self) return;
      onFingerUp.invoke(f);
      if (!self) return;
      continue;
    }
    ++i;
  }
  std::erase_if(fingers_, [](const Finger& f) { return f.up; });
}

// ---- spawner

Node* Spawner::Spawn(Vec3 worldPosition) {
  if (!prefab) {
    Log::warning("Spawner has no template to copy", node());
    return nullptr;
  }
  Node* copy = instantiate(*prefab, parent.get());
  // The copy is placed before it is activated, so components of an inactive template do not wake
  // at the template's position.
  copy->setPosition(worldPosition);
  copy->setActive(true);
  return copy;
}

void registerTouchSelectionTypes() {
  registerBehaviour<Selectable>();
  registerBehaviour<DragTranslate>();
  registerBehaviour<TouchSelector>();
  registerBehaviour<Spawner>();
}

}  // namespace el
