#pragma once
// A small coded-marker scan scene ("Scan Markers") built in code: the AR camera with the
// tracker start-up behaviours, the marker slot with the parts' holograms, centre holograms and
// previews, the scan canvas, and the ScannerHandler scanner. The part table:
//   0 Piston     two sub-components (Ring, Pin), exploded view, every clip, a good video URL
//   1 Crankshaft no sub-components, no description voice-over, a video URL with a space
//   2 Valve      one sub-component (Spring), exploded view
//   3 (empty)    an entry left empty in content
//   4 Gasket     no hologram, preview or centre hologram, no clips, no video URL
// With `withDual` set, a DualScannerHandler is placed after the scanner (overriding it), with
// two pictures whose CustomImageHandlers hand it their records.

#include <memory>
#include <string>
#include <vector>

#include "ScanScene.h"
#include "platform/ar/Trackable.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "scan/CustomImageHandler.h"
#include "scan/DualScannerHandler.h"
#include "scan/ScannerHandler.h"

namespace el::scantest {

class ScannerTest : public ScanScene {
 protected:
  ScannerTest() : ScanScene("Scan Markers") {}

  // ---- what the scene shows (through the scanner that runs)
  ScannerHandler* running() const { return dual ? dual : scanner; }
  std::string playingClip() const {
    const AudioClip* c = audio->playingClip();
    return c ? c->file : "";
  }
  float reticleScale() const { return reticle->node()->localScale().x; }
  float panelX() const { return panel->buttonRect->anchoredPosition().x; }

  // Set before start().
  bool withDual = false;

  ScannerHandler* scanner = nullptr;
  DualScannerHandler* dual = nullptr;
  Node* cameraNode = nullptr;
  TrackerCamera* trackerCamera = nullptr;
  Node* markerContainer = nullptr;
  AudioSource* audio = nullptr;
  PartNodes piston, crank, valve, ring, pin, spring;
  // The dual scene's pictures and what is drawn over them.
  Trackable* posterPicture = nullptr;
  Trackable* chartPicture = nullptr;
  CustomImageHandler* posterHandler = nullptr;
  CustomImageHandler* chartHandler = nullptr;
  MeshRenderer* posterModel = nullptr;
  MeshRenderer* chartModel = nullptr;

 private:
  PartNodes itemNodes(Node* centre, const std::string& name, Node* hologram = nullptr) {
    PartNodes n;
    n.hologram = hologram;
    if (!n.hologram) {
      n.hologram = markerContainer->addChild(name + "Hologram");
      n.hologram->addComponent<MeshRenderer>();
      n.hologram->setActive(false);
    }
    n.preview = centre->addChild(name + "Preview");
    n.preview->setActive(false);
    n.center = centre->addChild(name + "Centre");
    n.center->setActive(false);
    return n;
  }

  static void fill(content::Component& c, const std::string& name, const PartNodes& n,
                   std::vector<content::Localization> language, const std::string& url) {
    c.name = name;
    c.hologram = n.hologram;
    c.preview = n.preview;
    c.centerHologram = n.center;
    c.language = std::move(language);
    c.videoURL = url;
  }

  std::unique_ptr<Node> build() override {
    auto tree = std::make_unique<Node>("Scan");
    Node* world = tree.get();
    cameraNode = world->addChild("ARCamera");
    cameraNode->addComponent<Camera>();
    trackerCamera = cameraNode->addComponent<TrackerCamera>();
    Node* slot = world->addChild("MarkerSlot");
    slot->addComponent<Trackable>()->kind = TrackableKind::Marker;
    markerContainer = slot->addChild("Container");

    Node* centre = world->addChild("Centre");
    piston = itemNodes(centre, "Piston");
    crank = itemNodes(centre, "Crank");
    valve = itemNodes(centre, "Valve");
    ring = itemNodes(centre, "Ring", piston.hologram);
    pin = itemNodes(centre, "Pin", piston.hologram);
    spring = itemNodes(centre, "Spring", valve.hologram);

    buildCanvas(world);
    titleLabel->setText("Searching for marker");  // as content writes them
    playLabel->setText("Play");
    explodedNode->setActive(false);

    Node* scannerNode = world->addChild("Scanner");
    audio = scannerNode->addComponent<AudioSource>();
    scanner = scannerNode->addComponent<ScannerHandler>();
    ScannerHandler* s = scanner;
    s->details.audioSource = audio;
    wire(s->details);
    s->reticle = reticle;
    s->explodedIndicator = explodedNode;
    s->homeButton = homeButton;
    s->menuContainer = menu;
    s->subPanel = panel;
    s->subMenuTemplate = entrySelector;
    trackerCamera->onTrackerInitialized.bound.push_back(
        {scanner, "OnTrackerInitialized", ArgType::None, ""});

    auto& parts = s->engineParts;
    parts.resize(5);
    fill(parts[0], "0: Piston", piston, texts("Piston", "Omboh"), "https://example.com/piston");
    parts[0].hasExplodedView = true;
    parts[0].subcomponents.resize(2);
    fill(parts[0].subcomponents[0], "Ring", ring, texts("Ring", "Gelang"), "");
    fill(parts[0].subcomponents[1], "Pin", pin, texts("Pin", "Pin"), "");
    fill(parts[1], "1: Crankshaft", crank, texts("Crankshaft", "Aci engkol", false),
         "https://example.com/a b");
    fill(parts[2], "2: Valve", valve, texts("Valve", "Injap"), "https://example.com/valve");
    parts[2].hasExplodedView = true;
    parts[2].subcomponents.resize(1);
    fill(parts[2].subcomponents[0], "Spring", spring, texts("Spring", "Pegas"), "");
    parts[4].name = "4: Gasket";
    parts[4].language = texts("Gasket", "Gasket", true, true);
    for (size_t i = 0; i < parts.size(); ++i) parts[i].index = static_cast<int>(i) + 1;

    if (withDual) buildDual(world);
    return tree;
  }

  // The dual scanner with content of its own that the copy must replace, and two pictures.
  void buildDual(Node* world) {
    Node* dualNode = world->addChild("DualScanner");
    dual = dualNode->addComponent<DualScannerHandler>();
    dual->old = scanner;
    dual->details.titleLabel = label("DualTitle");
    dual->details.enabledColor = {1, 0, 0, 1};
    dual->engineParts.resize(1);
    dual->engineParts[0].name = "0: Stray";
    auto picture = [&](const char* name, Vec3 at, CustomImageHandler*& handler,
                       MeshRenderer*& model) {
      Node* n = world->addChild(name);
      n->setLocalPosition(at);
      auto* t = n->addComponent<Trackable>();
      t->kind = TrackableKind::ImageTarget;
      handler = n->addComponent<CustomImageHandler>();
      handler->scanner = dual;
      handler->data.name = name;
      handler->data.language = texts(name, std::string(name) + " BM");
      handler->data.videoURL = "https://example.com/poster";
      model = n->addChild("Model")->addComponent<MeshRenderer>();
      return t;
    };
    posterPicture = picture("Poster", {0, 0, 1}, posterHandler, posterModel);
    chartPicture = picture("Chart", {1, 0, 1}, chartHandler, chartModel);
  }
};

}  // namespace el::scantest
