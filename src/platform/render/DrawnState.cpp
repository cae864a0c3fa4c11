/*
 * Walks the active and persistent scenes and folds what they show into one 64-bit hash. addNode
 * feeds in each node's state and passes the Digest to every component's describe, so the ordinary
 * field listing also drives the hash; addMoving adds state that is not a field. Object addresses
 * go in too, so values are comparable only within one run of the process.
 */
#include "platform/render/DrawnState.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Fields.h"
#include "platform/core/Node.h"
#include "platform/core/Runtime.h"
#include "platform/render/CameraImage.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SnapshotEffect.h"
#include "platform/ui/InputField.h"
#include "platform/video/VideoPlayer.h"

namespace el {

namespace {

// FNV-1a over the bytes of each value, in the order they are met.
class Digest final : public Fields {
 public:
  std::uint64_t value() const { return h_; }

  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes(&v, sizeof v);
  }
  void add(const std::string& s) {
    // The length goes first so that neighbouring strings keep their borders: "ab", "c" and "a",
    // "bc" would otherwise feed in the same bytes.
    add(s.size());
    bytes(s.data(), s.size());
  }

  void prim(const char*, Prim value) override {
    std::visit(
        [this](auto* p) {
          if constexpr (std::is_same_v<std::remove_pointer_t<decltype(p)>, bool>)
            add(static_cast<unsigned char>(*p ? 1 : 0));
          else
            add(*p);
        },
        value);
  }
  void enumeration(const char*, int& value, std::span<const std::string_view>) override {
    add(value);
  }
  void ref(const char*, RefBase& value, const RefType&) override {
    Object* o = value.object();
    // Only the address is hashed, so a change inside the object goes unseen unless it is a
    // material.
    add(reinterpret_cast<std::uintptr_t>(o));
    // A material's colour can change under the renderers that share it.
    if (auto* m = dynamic_cast<Material*>(o); m && depth_ == 0) {
      // The depth guard stops at one level: a reference met while describing the material adds its
      // address alone.
      ++depth_;
      m->describe(*this);
      --depth_;
    }
  }
  bool beginRecord(const char*) override { return true; }
  void endRecord() override {}
  size_t beginList(const char*, size_t size) override {
    // The count marks how far the list reaches, as the elements themselves add no separator.
    add(size);
    return size;
  }
  void beginElement(size_t) override {}
  void endElement() override {}
  void endList() override {}

 private:
  std::uint64_t h_ = 14695981039346656037ull;
  int depth_ = 0;
};

// What a component shows that is not one of its fields.
void addMoving(Digest& d, Component& c, const Runtime& rt) {
  if (auto* p = dynamic_cast<ParticleSystem*>(&c)) {
    d.add(p->particleCount());
    // Live particles move every frame they are simulated.
    if (p->particleCount() > 0 && p->isPlaying()) d.add(rt.frameCount);
  } else if (auto* v = dynamic_cast<VideoPlayer*>(&c)) {
    d.add(v->isPlaying());
    d.add(v->frame().time);
    d.add(v->time());
  } else if (auto* f = dynamic_cast<InputField*>(&c)) {
    d.add(f->caretVisible());
    d.add(f->caret());
    d.add(f->selectionAnchor());
  } else if (auto* s = dynamic_cast<SnapshotEffect*>(&c)) {
    d.add(s->generation());
    d.add(s->released());
  }
}

void addNode(Digest& d, Node& n, const Runtime& rt) {
  d.add(n.activeSelf());
  d.add(n.childCount());
  // The flag is already in the hash, so switching the node on or off still shows, while changes
  // deeper under a hidden node do not.
  if (!n.activeSelf()) return;  // nothing under it is drawn
  d.add(n.localPosition());
  d.add(n.localRotation());
  d.add(n.localScale());
  d.add(n.components().size());
  for (const auto& c : n.components()) {
    d.add(reinterpret_cast<std::uintptr_t>(c.get()));
    d.add(c->enabled());
    c->describe(d);
    addMoving(d, *c, rt);
  }
  for (const auto& child : n.children()) addNode(d, *child, rt);
}

}  // namespace

std::uint64_t drawnStateDigest(Runtime& rt) {
  Digest d;
  d.add(rt.screenWidth);
  d.add(rt.screenHeight);
  d.add(cameraImageGeneration());
  for (Scene* s : {rt.activeScene(), rt.persistentScene()}) {
    // The address goes in before the null check, so a scene that appears, goes or is swapped
    // changes the value.
    d.add(reinterpret_cast<std::uintptr_t>(s));
    if (!s) continue;
    d.add(s->roots().size());
    for (const auto& r : s->roots()) addNode(d, *r, rt);
  }
  return d.value();
}

}  // namespace el
