#pragma once
// A node of a scene: name, tag, active flags, parent and ordered children, transform, components.
// The scene owns its root nodes, a node owns its children and its components.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace el {

class Component;
class Scene;

// Implemented by a component that keeps its own layout of the node (a UI rect): told when code
// sets the node's local position directly, so both views stay in step.
class TransformHook {
 public:
  virtual ~TransformHook() = default;
  virtual void onLocalPositionSet() = 0;
};

class Node final : public Object {
 public:
  static constexpr const char* kTypeName = "Node";
  const char* typeName() const override { return kTypeName; }

  explicit Node(std::string name = "Node");
  ~Node() override;

  // ---- identity
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  std::string path() const;  // names from the scene root joined by '/'

  // ---- activity
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
      if (!n->activeSelf_) return false;
    return true;
  }
  void setActive(bool active);

  // ---- hierarchy
  Node* parent() const { return parent_; }
  Scene* scene() const;
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  Node* find(std::string_view path) const;  // relative path of child names joined by '/'
  int siblingIndex() const;
  void setSiblingIndex(int index);
  // Moves this node under `newParent` (nullptr: to the root of its scene), keeping its world
  // position when `keepWorld` is set.
  void setParent(Node* newParent, bool keepWorld = true);
  Node* addChild(std::string name);
  // Takes a detached node (and its subtree) as the last child.
  Node* adoptChild(std::unique_ptr<Node> child);
  bool isChildOf(const Node* ancestor) const;

  // ---- transform (local values are relative to the parent)
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) { localRotation_ = q.normalized(); }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 e) { localRotation_ = Quat::euler(e); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 position() const;
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
  Vec3 lossyScale() const;
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  void rotateAround(Vec3 worldPoint, Vec3 axis, float degrees);
  void rotate(Vec3 eulerDegrees);  // about the node's own axes
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  // ---- components
  template <class T, class... A>
  T* addComponent(A&&... args);
  Component* addComponent(std::unique_ptr<Component> c);
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Marks the node for destruction at the end of the frame.
  void destroy();
  bool destroyPending() const { return destroyPending_; }
  // This node or one above it is marked for destruction: it goes at the end of the frame.
  bool destroyPendingInTree() const;

  void setTransformHook(TransformHook* h) { hook_ = h; }
  void setLocalPositionRaw(Vec3 p) { localPosition_ = p; }  // for the hook's owner only
  // Asks the memory for the transform ahead of a write (the tween engine's update loop).
  void prefetchTransform() const { __builtin_prefetch(&localPosition_, 1); }

  // Runtime internals.
  // Counts changes of any scene tree's shape: children, components, order, activity, pending
  // destruction. The runtime keeps its list of components while the count stays the same.
  static std::uint64_t treeVersion() { return treeVersion_; }
  static void treeChanged() { ++treeVersion_; }
  void attachToScene(Scene* s) { scene_ = s; }
  bool created() const { return created_; }

 private:
  friend class Scene;
  friend class Runtime;
  void propagateActive(bool wasActive);
  template <class T>
  void collect(std::vector<T*>& out, bool includeInactive) const;

  // First what a frame reads of every node (activity, parent) and what a position tween writes,
  // so that both find it in the node's first cache line.
  TransformHook* hook_ = nullptr;
  Vec3 localPosition_{};
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  bool created_ = false;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots only; children ask their root
  std::string name_, tag_;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Quat localRotation_{};
  Vec3 localScale_ = Vec3::one();
  inline static std::uint64_t treeVersion_ = 0;
};

}  // namespace el
