/*
 * Implements the scene tree: parents own children and components through unique_ptr, while parent_
 * and scene_ point back up without owning. World transforms are not stored but worked out by
 * recursing through the parents on each call. Changes to the tree's shape bump the shared tree
 * version, which makes the runtime collect its hook lists again, and changes of activity or
 * content are reported to the runtime once the scene is loaded.
 */
#include "platform/core/Node.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenTargets.h"

namespace el {

namespace {
// The runtime hears of lifecycle changes only for nodes of a scene that has finished loading;
// while a scene is being built its hooks wait for the load to complete.
Runtime* liveRuntime(const Node* n) {
  Scene* s = n->scene();
  return s && s->isLoaded() ? Runtime::current() : nullptr;
}
}  // namespace

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  treeChanged();
  tweenTargetDestroyed(this);
  // Components go before children, in reverse order of addition.
  while (!components_.empty()) components_.pop_back();
  while (!children_.empty()) children_.pop_back();
}

std::string Node::path() const {
  if (!parent_) return name_;
  return parent_->path() + "/" + name_;
}

// The effective state is read before the flag flips, because propagateActive compares old with
// new. Under an inactive ancestor both are false, so the flag changes but no hook runs.
void Node::setActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  treeChanged();
  propagateActive(was);
}

void Node::propagateActive(bool wasActive) {
  bool now = activeInHierarchy();
  if (now == wasActive) return;
  if (Runtime* rt = liveRuntime(this)) {
    if (now)
      rt->nodeActivated(this);
    else
      rt->nodeDeactivated(this);
  }
}

Scene* Node::scene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  return n->scene_;
}

// Starts below this node, so its own name is not part of the path: from A, "B/C" finds C under B.
// An empty path returns this node, and among children of the same name the first wins.
Node* Node::find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Node*>(cur);
}

// A node with neither parent nor scene also reports 0.
int Node::siblingIndex() const {
  const auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots() : nullptr);
  if (!list) return 0;
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::setSiblingIndex(int index) {
  if (!parent_) return;  // roots keep their order
  auto& list = parent_->children_;
  int cur = siblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  auto self = std::move(list[cur]);
  list.erase(list.begin() + cur);
  // The index counts positions after the removal, so it is the node's final place: in A B C D,
  // moving A to 2 leaves B C D, then gives B C A D.
  list.insert(list.begin() + index, std::move(self));
  treeChanged();
}

Node* Node::addChild(std::string name) {
  auto n = std::make_unique<Node>(std::move(name));
  Node* raw = n.get();
  n->parent_ = this;
  children_.push_back(std::move(n));
  treeChanged();
  if (!raw->activeInHierarchy()) return raw;
  if (Runtime* rt = liveRuntime(raw)) rt->nodeActivated(raw);
  return raw;
}

Node* Node::adoptChild(std::unique_ptr<Node> child) {
  Node* raw = child.get();
  raw->parent_ = this;
  raw->scene_ = nullptr;
  children_.push_back(std::move(child));
  treeChanged();
  // A subtree that already ran its hooks elsewhere may pass here again; created_ and
  // enabledCalled_ keep the runtime from repeating onCreate and onEnable.
  if (raw->activeInHierarchy())
    if (Runtime* rt = liveRuntime(raw)) rt->nodeActivated(raw);
  return raw;
}

bool Node::isChildOf(const Node* ancestor) const {
  for (const Node* n = parent_; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

void Node::setParent(Node* newParent, bool keepWorld) {
  // Moving a node under itself or a descendant would close a cycle, and the walks up parent_ would
  // never end.
  if (newParent == parent_ || newParent == this || (newParent && newParent->isChildOf(this)))
    return;
  // World values and activity must be taken before the move, since they are computed through the
  // old parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  bool was = activeInHierarchy();
  Scene* sc = scene();
  // Holds ownership between the two lists; without it, erasing the slot would delete this node in
  // the middle of the call.
  std::unique_ptr<Node> self;
  if (parent_) {
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    self = std::move(*it);
    list.erase(it);
    treeChanged();
  } else if (sc) {
    self = sc->releaseRoot(this);
  }
  if (!self) return;
  if (newParent) {
    parent_ = newParent;
    scene_ = nullptr;
    newParent->children_.push_back(std::move(self));
    treeChanged();
  } else {
    parent_ = nullptr;
    if (sc) sc->adoptRoot(std::move(self));
  }
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
    // Divides out the new parent's scale: world 3 under a parent of 2 gives local 1.5. On an axis
    // where the parent is 0, the world scale is kept as the local one.
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                   ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  propagateActive(was);
}

void Node::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  // The hook's owner writes back through setLocalPositionRaw, which skips this call and so cannot
  // recurse.
  if (hook_) hook_->onLocalPositionSet();
}

Vec3 Node::position() const {
  return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Node::setPosition(Vec3 p) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

Quat Node::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Node::setRotation(Quat q) {
  localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
}

Vec3 Node::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 Node::transformPoint(Vec3 local) const {
  return position() + rotation() * (lossyScale() * local);
}

// Undoes transformPoint in reverse order: translation, rotation, then scale. An axis with zero
// scale cannot be inverted and yields 0.
Vec3 Node::inverseTransformPoint(Vec3 world) const {
  Vec3 s = lossyScale();
  Vec3 v = rotation().inverse() * (world - position());
  return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

void Node::rotateAround(Vec3 worldPoint, Vec3 axis, float degrees) {
  Quat q = Quat::angleAxis(degrees, axis);
  setPosition(worldPoint + q * (position() - worldPoint));
  setRotation(q * rotation());
}

void Node::rotate(Vec3 eulerDegrees) {
  localRotation_ = (localRotation_ * Quat::euler(eulerDegrees)).normalized();
}

Component* Node::addComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner is set and the component stored before onLoaded, so that hook can already reach its
  // node. In a scene still loading, onCreate and onEnable come later, from createAndEnable.
  raw->node_ = this;
  components_.push_back(std::move(c));
  treeChanged();
  raw->onLoaded();
  if (Runtime* rt = liveRuntime(this)) rt->componentAdded(raw);
  return raw;
}

bool Node::destroyPendingInTree() const {
  for (const Node* n = this; n; n = n->parent_)
    if (n->destroyPending_) return true;
  return false;
}

void Node::destroy() {
  if (destroyPending_) return;
  // Only marks and queues the node; the runtime frees it in endOfFrame, so pointers to it hold
  // until then.
  if (Runtime* rt = Runtime::current()) rt->destroyLater(this);
}

}  // namespace el
