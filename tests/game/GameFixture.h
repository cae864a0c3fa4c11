#pragma once
// A small game scene built in code for the game's tests: a camera at the origin looking along +z
// (90 degrees of view, so at depth d the screen spans 2d units high), a touch selector, slots
// with a ghost (a box that renders and takes rays) and parts made from Details of the test's own.

#include <memory>
#include <string>
#include <vector>

#include "content/Detail.h"
#include "game/Attachment.h"
#include "game/GamePart.h"
#include "game/Slot.h"
#include "platform/input/Touch.h"
#include "platform/input/TouchSelection.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/AppFixture.h"

namespace el::testing {

class GameFixture : public AppFixture {
 protected:
  using Build = std::function<void(Scene&)>;

  // The game scene: the camera, the selector, then what `build` adds.
  void startGame(const Build& build) {
    if (!fs::exists(assets() / "text/captions.json")) copyShippedAsset("text/captions.json");
    scenes({{"Game", [this, build](Scene& s) {
               Node* cam = s.createRoot("Camera");
               cam->addComponent<Camera>()->fieldOfView = 90;
               selector = s.createRoot("Selector")->addComponent<TouchSelector>();
               build(s);
             }}});
    ASSERT_TRUE(runtime().loadNow("Game"));
    frames(1);
  }

  content::Detail* detail(const std::string& name, const std::string& malay = "") {
    auto d = std::make_unique<content::Detail>();
    d->name = name;
    d->language[0].name = name;
    d->language[0].description = "About " + name;
    d->language[1].name = malay.empty() ? name : malay;
    d->language[1].description = "Tentang " + d->language[1].name;
    details_.push_back(std::move(d));
    return details_.back().get();
  }
  Material* material(const std::string& path) {
    auto m = std::make_unique<Material>();
    m->setAssetPath(path);
    materials_.push_back(std::move(m));
    return materials_.back().get();
  }

  // A slot at `p` taking parts called `name`, its ghost a child box.
  game::Slot* slot(Scene& s, const std::string& node, const std::string& name, Vec3 p,
                   Node* parent = nullptr) {
    Node* n = parent ? parent->addChild(node) : s.createRoot(node);
    n->setPosition(p);
    auto* slot = n->addComponent<game::Slot>();
    slot->attachmentName = name;
    Node* ghost = n->addChild("Ghost");
    ghost->addComponent<BoxCollider>();
    ghost->addComponent<MeshRenderer>()->primitive = Primitive::Box;
    return slot;
  }
  // A loose part at `p` of the Detail named `name` (none: no GamePart).
  game::Attachment* part(Scene& s, const std::string& node, const std::string& name, Vec3 p) {
    Node* n = s.createRoot(node);
    n->setPosition(p);
    auto* box = n->addComponent<BoxCollider>();
    if (!name.empty()) n->addComponent<game::GamePart>()->detail = detail(name);
    n->addComponent<Selectable>();
    n->addComponent<DragTranslate>();
    auto* a = n->addComponent<game::Attachment>();
    a->colliders = {box};
    return a;
  }

  // Where a world point shows on the 1920x1080 screen.
  static Vec2 screenOf(Vec3 w) {
    const float aspect = 1920.0f / 1080.0f;
    return {960 + 960 * w.x / (w.z * aspect), 540 + 540 * w.y / w.z};
  }
  // A finger touches `from`, moves to `to` in five frames and lifts there.
  void drag(Vec3 from, Vec3 to) {
    const Vec2 a = screenOf(from), b = screenOf(to);
    Touches::press(0, a);
    frames(1);
    for (int i = 1; i <= 5; ++i) {
      Touches::move(0, a + (b - a) * (float(i) / 5));
      frames(1);
    }
    Touches::release(0);
    frames(1);
  }
  void tap(Vec3 at) {
    Touches::press(0, screenOf(at));
    Touches::release(0);
    frames(1);
  }

  TouchSelector* selector = nullptr;

 private:
  std::vector<std::unique_ptr<content::Detail>> details_;
  std::vector<std::unique_ptr<Material>> materials_;
};

}  // namespace el::testing
