#pragma once
// The touch-selection facility: objects in the 3D scene that a finger (the desktop's left mouse
// button is finger 0) selects and deselects, moves in the camera's view plane and drops on
// something else.
//
//   - A `Selectable` (beside a collider) is what a finger can select.
//   - A `TouchSelector` in the scene follows the fingers. A finger that touches a selectable
//     selects it (and deselects the others); one that touches nothing deselects them. While it
//     holds the selectable down, the selectable's `DragTranslate` (if any, and enabled) moves its
//     node with the finger, at the depth it has in front of the camera, and the selector raises
//     `onFingerUpdate` every frame. When the finger lifts after moving the selectable, the
//     nearest `DropHandler` under the finger (the moved object itself aside) gets HandleDrop;
//     when it lifts within `tapThreshold` seconds without moving `tapDistance` pixels, it was a
//     tap, and a tap on a selectable that was already selected raises `onSelectedTapped`.
//   - A touch that begins on the user interface (a raycast target of a canvas) is left to it.
//   - A `Spawner` copies its template at a world point.
//
// The selector's events are bound in the scene to operations of other behaviours that take the
// selectable, the finger, or nothing (TouchOperations below); `ScreenQuery` is the screen ray
// they use to find what is under a finger.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"

namespace el {

class Selectable;

// A finger as the facility follows it, from its touch to the frame it lifts.
struct Finger {
  int id = -1;                 // the touch's finger id
  Vec2 startScreenPosition{};  // pixels from the lower-left corner
  Vec2 screenPosition{};
  Vec2 lastScreenPosition{};  // where it was in the frame before
  double age = 0;             // real seconds since it touched
  bool down = false;          // still on the screen (false in the frame it lifts)
  bool up = false;            // lifted in this frame
  bool tap = false;           // lifted in this frame, as a tap
  bool startedOverGui = false;
  Vec2 screenDelta() const { return screenPosition - lastScreenPosition; }
};

// The world point under a screen point, `depth` units in front of the camera (along its view).
Vec3 screenToWorld(const Camera& camera, Vec2 screen, float depth);
// How far in front of the camera (along its view) a world point is.
float depthInFront(const Camera& camera, Vec3 world);

// A ray from a camera through a screen point, and what it finds: the nearest hit whose node, or
// a node above it, carries the wanted component. The walk up stops at a node that is a
// selectable of its own, so a part held by something (a part in its slot) is not taken for what
// holds it; hits without the wanted component are passed over.
struct ScreenQuery {
  Ref<Camera> camera;         // empty: the main camera
  float maxDistance = 50;     // world units
  int layerMask = -1;         // bit n admits colliders of layer n
  std::string requiredTag;    // when set, only hits on nodes with this tag count
  bool searchParents = true;  // look on the hit node's parents too

  void describe(Fields& f) {
    f("camera", camera);
    f("maxDistance", maxDistance);
    f("layerMask", layerMask);
    f("requiredTag", requiredTag);
    f("searchParents", searchParents);
  }
  const Camera* cameraToUse() const;
  // The first component that `accepts` takes, as above; hits on `ignore` and below it do not
  // count. Null when there is none (or no camera).
  Component* find(Vec2 screen, const std::function<bool(Component&)>& accepts,
                  const Node* ignore = nullptr) const;
  template <class T>
  T* find(Vec2 screen, const Node* ignore = nullptr) const {
    return dynamic_cast<T*>(find(
        screen, [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; }, ignore));
  }
};

// Implemented by a behaviour that takes drops: the facility calls it on the object under a
// finger that lifts a dragged selectable.
class DropHandler {
 public:
  virtual ~DropHandler() = default;
  virtual void HandleDrop(Node* dropped, const Finger& finger) = 0;
};

// Operations that the selector's events can call: a behaviour lists the ones that take a
// selectable or a finger. Operations without arguments (Methods) can be bound as well.
class TouchMethods {
 public:
  template <class C>
  void operator()(const char* name, C* self, void (C::*fn)(Selectable*)) {
    selectables.push_back({name, [self, fn](Selectable* s) { (self->*fn)(s); }});
  }
  template <class C>
  void operator()(const char* name, C* self, void (C::*fn)(const Finger&)) {
    fingers.push_back({name, [self, fn](const Finger& f) { (self->*fn)(f); }});
  }
  template <class A>
  struct Entry {
    std::string name;
    std::function<void(A)> call;
  };
  std::vector<Entry<Selectable*>> selectables;
  std::vector<Entry<const Finger&>> fingers;
};

class TouchOperations {
 public:
  virtual ~TouchOperations() = default;
  virtual void describeTouchOperations(TouchMethods&) = 0;
};

namespace touch_detail {
// Runs one bound call with the argument; logs a warning when the target or operation is missing.
void call(const BoundCall& c, Selectable* s);
void call(const BoundCall& c, const Finger& f);
}  // namespace touch_detail

// An event of the facility: calls bound in the scene (target and operation; the argument is the
// event's) and listeners added by code.
template <class A>
class TouchEvent {
 public:
  std::vector<BoundCall> bound;
  void addListener(std::function<void(A)> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  void invoke(A a) const {
    for (const BoundCall& c : bound) touch_detail::call(c, a);
    auto copy = listeners_;
    for (auto& l : copy) l(a);
  }
  void describe(Fields& f) { f("calls", bound); }

 private:
  std::vector<std::function<void(A)>> listeners_;
};
using SelectableEvent = TouchEvent<Selectable*>;
using FingerEvent = TouchEvent<const Finger&>;

class Selectable final : public Component {
  EL_TYPE(Selectable)

 public:
  ClickEvent onSelected;
  ClickEvent onDeselected;

  ~Selectable() override;  // leaves the live list even when no onDisable ran
  void describe(Fields& f) override {
    f("onSelected", onSelected);
    f("onDeselected", onDeselected);
  }
  void describeMethods(Methods& m) override;
  void onEnable() override;
  void onDisable() override;

  bool isSelected() const { return selected_; }
  // Every enabled selectable on an active node, in the order they were enabled.
  static const std::vector<Selectable*>& all();
  static bool anySelected();
  // The selectable on `node` or the nearest node above it; null when there is none.
  static Selectable* on(const Node* node);

 private:
  friend class TouchSelector;
  bool selected_ = false;
};

// Moves its node with the finger that holds the node's selectable, in the camera's view plane.
class DragTranslate final : public Component {
  EL_TYPE(DragTranslate)

 public:
  Ref<Camera> camera;  // empty: the main camera
  void describe(Fields& f) override { f("camera", camera); }
  // Moves the node by the finger's movement of this frame; the selector calls it.
  void Translate(const Finger& finger);
};

class TouchSelector final : public Component, public TouchOperations {
  EL_TYPE(TouchSelector)

 public:
  float tapThreshold = 0.2f;  // seconds
  float tapDistance = 10;     // pixels
  bool ignoreStartedOverGui = true;
  bool deselectWithNothing = true;
  ScreenQuery query;
  SelectableEvent onSelected;
  SelectableEvent onDeselected;
  SelectableEvent onSelectedTapped;
  FingerEvent onFingerDown;    // a finger touched a selectable
  FingerEvent onFingerUpdate;  // every frame a finger holds a selectable, the frame it lifts too
  FingerEvent onFingerUp;      // a finger that held a selectable lifted

  ~TouchSelector() override;
  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;
  void describeTouchOperations(TouchMethods& m) override;
  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

  void Select(Selectable* s);
  void Deselect(Selectable* s);
  void DeselectAll();

  // The live selectors, in the order they were enabled.
  static const std::vector<TouchSelector*>& instances();
  // A selectable that stops being enabled is deselected by every selector.
  static void forget(Selectable* s);
  const std::vector<Finger>& fingers() const { return fingers_; }

 private:
  struct Hold {
    int finger;
    Ref<Selectable> selectable;
    bool wasSelected;
    bool moved = false;
  };
  void drop(Selectable& s, const Finger& f);
  std::vector<Finger> fingers_;
  std::vector<Hold> holds_;
};

// Copies its template (usually inactive) at a world point, under `parent` or at the scene's root.
class Spawner final : public Component {
  EL_TYPE(Spawner)

 public:
  Ref<Node> prefab;
  Ref<Node> parent;
  void describe(Fields& f) override {
    f("prefab", prefab);
    f("parent", parent);
  }
  // The copy, active, at `worldPosition`; null (with a warning) without a template.
  Node* Spawn(Vec3 worldPosition);
};

}  // namespace el
