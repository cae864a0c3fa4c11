/*
 * Builds the node tree of a scan scene and keeps pointers to the nodes, trackables and handlers
 * that tests act on or look at. build() goes in order: camera, pictures and marker slot, then the
 * part models hung under them, then the canvas, and last the scanner, which is wired to all of
 * these and given its parts. Each part has one model over its target and two under a common centre
 * node, and the drawn...() checks tell which of them shows.
 */
#pragma once
// A small image-target scan scene ("Scan v3") built in code: an AR camera, the ARHandler
// scanner with the scan canvas, three parts (Piston with two sub-components and an exploded
// view, Crankshaft, Valve with one sub-component), a picture for Piston straight ahead of the
// camera and one for Crankshaft off to the side, and the coded-marker slot.

#include <memory>
#include <string>
#include <vector>

#include "ScanScene.h"
#include "content/Detail.h"
#include "content/Part.h"
#include "platform/ar/Trackable.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "scan/ARHandler.h"
#include "scan/ImageTargetTrackableEventHandler.h"
#include "scan/MarkerTrackableEventHandler.h"

namespace el::scantest {

class ScanTest : public ScanScene {
 protected:
  ScanTest() : ScanScene("Scan v3") {}

  // ---- what the scene shows
  bool drawnOverTarget(const PartNodes& p) const {
    // Both conditions count: the node or a parent can be switched off, or the renderer alone
    // disabled while the node stays active.
    return p.hologram->activeInHierarchy() && p.holoRenderer->enabled();
  }
  bool drawnInCentre(const PartNodes& p) const {
    return p.center->activeInHierarchy() && p.centerRenderer->enabled();
  }
  Node* menuEntry(size_t i) const { return menu->child(i); }

  ARHandler* scanner = nullptr;
  Node* cameraNode = nullptr;
  Trackable* pistonPicture = nullptr;
  Trackable* crankPicture = nullptr;
  Trackable* markerSlot = nullptr;
  ImageTargetTrackableEventHandler* pistonHandler = nullptr;
  ImageTargetTrackableEventHandler* crankHandler = nullptr;
  MarkerTrackableEventHandler* markerHandler = nullptr;
  Node* markerContent = nullptr;
  PartNodes piston, crank, valve;
  // Owns the details that the parts point to. Held by unique_ptr, so a growing vector moves only
  // the pointers and the addresses given to the parts stay valid.
  std::vector<std::unique_ptr<content::Detail>> details;

 private:
  // A detail with English and Malay texts; descriptions spoken only when `spoken`.
  content::Detail* detail(const std::string& en, const std::string& my, const std::string& url,
                          bool spoken = true) {
    details.push_back(std::make_unique<content::Detail>());
    content::Detail* d = details.back().get();
    d->name = en;
    d->videoURL = url;
    d->language = texts(en, my, spoken);
    return d;
  }

  // The hologram hangs under its target and so follows that picture or marker; preview and centre
  // model hang under the centre node and do not. "Piston" gives PistonHologram, PistonPreview and
  // PistonCentre.
  static PartNodes partNodes(Node* hologramParent, Node* centre, const std::string& name) {
    PartNodes p;
    p.hologram = hologramParent->addChild(name + "Hologram");
    p.holoRenderer = p.hologram->addComponent<MeshRenderer>();
    p.preview = centre->addChild(name + "Preview");
    p.preview->addComponent<MeshRenderer>();
    p.center = centre->addChild(name + "Centre");
    p.centerRenderer = p.center->addComponent<MeshRenderer>();
    return p;
  }

  // `d` must not be null and must already have its texts and URL, as both are taken from it here.
  // `name` is the component's own: "0: Piston" beside the detail's "Piston".
  static void fill(content::Component& c, const std::string& name, const PartNodes& n,
                   content::Detail* d) {
    c.name = name;
    c.hologram = n.hologram;
    c.preview = n.preview;
    c.centerHologram = n.center;
    c.detail = d;
    c.language = d->language;
    c.videoURL = d->videoURL;
  }

  // `part` is the position in the scanner's engineParts, counted from 0: Piston's picture passes 0
  // and Crankshaft's 1. The new handler comes back through `handler`.
  Trackable* picture(Node* parent, const std::string& name, Vec3 at, int part,
                     ImageTargetTrackableEventHandler*& handler) {
    Node* n = parent->addChild(name);
    n->setLocalPosition(at);
    auto* t = n->addComponent<Trackable>();
    t->kind = TrackableKind::ImageTarget;
    auto* box = n->addComponent<BoxCollider>();
    box->size = {0.2f, 0.2f, 0.01f};
    handler = n->addComponent<ImageTargetTrackableEventHandler>();
    handler->engineComponent = part;
    n->addComponent<Canvas>();  // a label drawn over the picture
    return t;
  }

  std::unique_ptr<Node> build() override {
    auto tree = std::make_unique<Node>("Scan");
    Node* world = tree.get();
    cameraNode = world->addChild("ARCamera");
    cameraNode->addComponent<Camera>();
    auto* trackerCamera = cameraNode->addComponent<TrackerCamera>();

    ImageTargetTrackableEventHandler* h = nullptr;
    pistonPicture = picture(world, "PistonPicture", {0, 0, 1}, 0, h);
    // Read out before the next picture() call overwrites h.
    pistonHandler = h;
    // Three units sideways at one unit ahead is about 72 degrees off the camera's forward axis, so
    // looking straight ahead meets only Piston's picture.
    crankPicture = picture(world, "CrankPicture", {3, 0, 1}, 1, h);
    crankHandler = h;
    Node* slot = world->addChild("MarkerSlot");
    markerSlot = slot->addComponent<Trackable>();
    markerSlot->kind = TrackableKind::Marker;
    markerContent = slot->addChild("MarkerContent");
    markerHandler = slot->addComponent<MarkerTrackableEventHandler>();

    Node* centre = world->addChild("Centre");
    piston = partNodes(pistonPicture->node(), centre, "Piston");
    crank = partNodes(crankPicture->node(), centre, "Crank");
    valve = partNodes(markerContent, centre, "Valve");
    // Sub-components share their part's target: Ring and Pin sit under Piston's picture, Spring
    // under the marker content with Valve.
    PartNodes ring = partNodes(pistonPicture->node(), centre, "Ring");
    PartNodes pin = partNodes(pistonPicture->node(), centre, "Pin");
    PartNodes spring = partNodes(markerContent, centre, "Spring");

    // Comes before the scanner, whose wiring below uses the canvas pieces such as the reticle and
    // the menu.
    buildCanvas(world);
    reticle->node()->setLocalScale({});
    Node* scannerNode = world->addChild("Scanner");
    scannerNode->addComponent<AudioSource>();
    scanner = scannerNode->addComponent<ARHandler>();
    wire(scanner->details);
    scanner->explodedIndicator = explodedNode->addComponent<Button>();
    scanner->homeButton = homeButton;
    scanner->reticle = reticle;
    scanner->subPanel = panel;
    scanner->menuContainer = menu;
    scanner->subMenuTemplate = entrySelector;
    scanner->ARCamera = cameraNode->getComponent<Camera>();
    trackerCamera->onTrackerInitialized.bound.push_back(
        {scanner, "OnTrackerInitialized", ArgType::None, ""});

    auto& parts = scanner->engineParts;
    parts.resize(3);
    fill(parts[0], "0: Piston", piston, detail("Piston", "Omboh", "https://example.com/piston"));
    parts[0].hasExplodedView = true;
    parts[0].subcomponents.resize(2);
    fill(parts[0].subcomponents[0], "Ring", ring, detail("Ring", "Gelang", ""));
    fill(parts[0].subcomponents[1], "Pin", pin, detail("Pin", "Pin", ""));
    // The one part whose descriptions are not spoken, and whose URL has no scheme; Valve's URL
    // below contains a space.
    fill(parts[1], "1: Crankshaft", crank,
         detail("Crankshaft", "Aci engkol", "www.example.com/crank", false));
    fill(parts[2], "2: Valve", valve, detail("Valve", "Injap", "https://example.com/a b"));
    parts[2].subcomponents.resize(1);
    fill(parts[2].subcomponents[0], "Spring", spring, detail("Spring", "Spring", ""));
    // This index counts from 1, unlike the number in the name and the handlers' engineComponent:
    // Piston is 1 here and 0 there. Sub-components are left without one.
    for (size_t i = 0; i < parts.size(); ++i) parts[i].index = static_cast<int>(i) + 1;
    return tree;
  }
};

}  // namespace el::scantest
