/*
 * Registers the viewer scene and two near-empty scan scenes with the app fixture, so that tests
 * load them through the runtime by name. SetUp only hands over the builders; build() runs at each
 * load and reads the fixture's fields then, so preferences, withCamera and the colours have to be
 * set before open(). The parts and the viewer point to materials and details that the fixture
 * owns, which lets tests compare materials by address. open() fetches the viewer and camera and
 * lets the first move end, leaving a test free to select or explode at once.
 */
#pragma once
// A small viewer scene built in code: a camera 10 units in front of a part "Block" (a body and
// three components C0..C2 one unit apart, each with a destination three units up), and a
// second part "Head" with no components. Texts in English and Malay.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "support/AppFixture.h"
#include "viewer/ExViewer2.h"

namespace el::testing {

class ViewerScene : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    mainMaterial.color = {1, 1, 1, 1};
    unselectedMaterial.color = {1, 1, 1, 0.3f};
    // The lambda calls the virtual build(), so a derived fixture can extend the viewer scene. The
    // scan scenes need just a root, as tests tell them apart by scene name.
    scenes({{"ExplodedViewer2", [this](Scene& s) { build(s); }},
            {"Scan v3",
             [this](Scene& s) {
               ++scanLoads;
               s.createRoot("Scanner");
             }},
            {"Scan Markers_my", [](Scene& s) { s.createRoot("Scanner"); }}});
  }

  // Loads the scene and runs its start-up and the first selection move.
  void open() {
    ASSERT_TRUE(runtime().loadNow("ExplodedViewer2"));
    // Every load builds new nodes, so pointers kept from an earlier open() must be fetched again.
    viewer = findNode("Viewer")->getComponent<ExViewer2>();
    camera = findNode("Camera")->getComponent<Camera>();
    wait(0.5);
  }

  // Index 0 holds the English text and index 1 the Malay one: "Blok enjin" gets the description
  // "Blok enjin teks". The fixture owns the detail through a unique_ptr, so the returned pointer
  // stays valid when the vector grows.
  content::Detail* detail(const std::string& en, const std::string& my) {
    auto d = std::make_unique<content::Detail>();
    d->name = en;
    d->language[0].name = en;
    d->language[0].description = en + " text";
    d->language[1].name = my;
    d->language[1].description = my + " teks";
    details.push_back(std::move(d));
    return details.back().get();
  }

  // The renderer sits on a child called "Shape", not on the named node itself; materialOf()
  // depends on that layout.
  Node* mesh(Node* parent, const std::string& name, Vec3 at) {
    Node* n = parent->addChild(name);
    n->setPosition(at);
    n->addChild("Shape")->addComponent<MeshRenderer>()->primitive = Primitive::Box;
    return n;
  }

  virtual void build(Scene& s) {
    Node* camNode = s.createRoot("Camera");
    camNode->setPosition({0, 0, -10});
    if (withCamera) camNode->addComponent<Camera>()->fieldOfView = 50;

    Node* world = s.createRoot("World");
    content::ExplodedPart block;
    block.name = "Block";
    block.mesh = mesh(world, "Block", {0, 0, 0});
    block.destination = world->addChild("BlockAway");
    // Two units nearer the camera. Exploding the whole part shifts the camera by this vector, from
    // z -10 to -12.
    block.destination->setPosition({0, 0, -2});
    block.detail = detail("Engine block", "Blok enjin");
    const char* names[][2] = {
        {"Crankcase", "Kotak engkol"}, {"Cylinder", "Silinder"}, {"Sump", "Takungan"}};
    for (int i = 0; i < 3; ++i) {
      content::ExplodedComponent c;
      c.name = "C" + std::to_string(i);
      // Components are children of the part's mesh and so hide with it, while their destinations
      // hang under World. C2 starts at (2, 0, 0) and explodes to (2, 3, 0).
      c.mesh = mesh(block.mesh.get(), c.name, {float(i), 0, 0});
      c.destination = world->addChild("D" + std::to_string(i));
      c.destination->setPosition({float(i), 3, 0});
      c.detail = detail(names[i][0], names[i][1]);
      block.subcomponents.push_back(c);
    }
    content::ExplodedPart head;
    head.name = "Head";
    head.mesh = mesh(world, "Head", {0, 5, 0});
    head.detail = detail("Cylinder head", "Kepala silinder");

    Node* ui = s.createRoot("UI");
    Node* explode = ui->addChild("Explode");
    explode->addComponent<Image>()->color = explodeColor;
    auto* explodeButton = explode->addComponent<Button>();
    auto* caption = explode->addChild("Caption")->addComponent<Label>();
    caption->text = "Exploded View";
    Node* tmpl = ui->addChild("Template");
    tmpl->addComponent<Image>();
    auto* tmplButton = tmpl->addComponent<Button>();
    tmpl->addChild("Text")->addComponent<Label>();
    tmpl->setActive(false);
    Node* sidebar = ui->addChild("Sidebar");

    auto* v = s.createRoot("Viewer")->addComponent<ExViewer2>();
    v->parts = {block, head};
    v->mainMaterial = &mainMaterial;
    v->unselectedMaterial = &unselectedMaterial;
    v->componentLabel = ui->addChild("Name")->addComponent<Label>();
    v->descriptionLabel = ui->addChild("Description")->addComponent<Label>();
    v->explodedButton = explodeButton;
    v->explodeButtonLabel = caption;
    v->selectorTemplate = tmplButton;
    v->sidebarContainer = sidebar;
  }

  Node* node(const char* path) { return findNode(path); }
  Material* materialOf(const char* meshPath) {
    return node(meshPath)->find("Shape")->getComponent<MeshRenderer>()->material.get();
  }
  Vec3 camPos() { return camera->node()->position(); }

  Material mainMaterial, unselectedMaterial;
  std::vector<std::unique_ptr<content::Detail>> details;
  Color explodeColor{0.2f, 0.4f, 0.8f, 1};
  // When false, the "Camera" node is still created but carries no camera component.
  bool withCamera = true;
  int scanLoads = 0;
  ExViewer2* viewer = nullptr;
  Camera* camera = nullptr;
};

// Allows 1e-3 on each axis, since glides and turns leave rounding errors; a position that must be
// restored exactly is compared with EXPECT_EQ instead.
inline void expectNear(Vec3 a, Vec3 b, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, 1e-3) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3) << what;
  EXPECT_NEAR(a.z, b.z, 1e-3) << what;
}

}  // namespace el::testing
