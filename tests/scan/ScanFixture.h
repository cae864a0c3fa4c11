#pragma once
// A small scan scene built in code: an AR camera, the scanner with its panel and menu, three
// parts (Piston with two sub-components and an exploded view, Crankshaft, Valve with one
// sub-component), a picture for Piston straight ahead of the camera and one for Crankshaft off
// to the side, and the coded-marker slot. The app runs headless on a temp assets folder with
// 0.05 s frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "content/Detail.h"
#include "content/Part.h"
#include "platform/ar/Trackable.h"
#include "platform/ar/Tracker.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "scan/ARHandler.h"
#include "scan/ImageTargetTrackableEventHandler.h"
#include "scan/MarkerTrackableEventHandler.h"
#include "scan/SubcomponentPanel.h"
#include "scan/SubcomponentSelector.h"

namespace el::scantest {

namespace fs = std::filesystem;

constexpr double kFrame = 0.05;

// Clip lengths (seconds) of the fixture's narration.
constexpr double kBeep = 0.2, kName = 0.5, kDescription = 1.0;

// The nodes of one part: tracked hologram (with a renderer), preview, centre hologram.
struct PartNodes {
  Node* hologram = nullptr;
  Node* preview = nullptr;
  Node* center = nullptr;
  MeshRenderer* holoRenderer = nullptr;
  MeshRenderer* centerRenderer = nullptr;
};

class ScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    Log::clear();
    tracker().reset();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = fs::path(::testing::TempDir()) / ("scan_" + name);
    fs::remove_all(root_);
    fs::create_directories(root_ / "assets/scenes");
    std::ofstream(root_ / "assets/scenes/build.json")
        << R"(["Home", "Scan v3", "ExplodedViewer2"])";
    for (const char* s : {"Home", "Scan v3", "ExplodedViewer2"})
      std::ofstream(root_ / "assets/scenes" / (std::string(s) + ".json")) << R"({"nodes": []})";
  }

  void TearDown() override {
    app_.reset();
    tracker().reset();
  }

  // Starts the app in "Scan v3" and builds the fixture into it; `prepare` may change fields
  // before the scene wakes (as content would).
  void start(const std::function<void()>& prepare = {}) {
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.frameTime = kFrame;
    o.scene = "Scan v3";
    o.dataDir = (root_ / "data").string();
    o.assets = (root_ / "assets").string();
    app_ = std::make_unique<app::App>(o);
    ASSERT_TRUE(app_->start());
    Log::setEcho(false);
    Prefs::DeleteAll();
    for (auto& [k, v] : prefs_) Prefs::SetInt(k, v);
    build();
    if (prepare) prepare();
    Node* raw = tree_.get();
    SceneManager::activeScene()->adoptRoot(std::move(tree_));
    app_->runtime().nodeActivated(raw);
    frames(1);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) app_->frame();
  }
  void wait(double seconds) { frames(static_cast<int>(seconds / kFrame + 0.5)); }

  // ---- driving the tracker
  void see(Trackable* t, TrackingStatus s) {
    tracker().scriptedFeed()->setStatus(*t, s);
    frames(1);
  }
  void showMarker(MarkerInstanceId id) {
    tracker().scriptedFeed()->showMarker(std::move(id));
    frames(1);
  }
  void hideMarker(const MarkerInstanceId& id) {
    tracker().scriptedFeed()->hideMarker(id);
    frames(1);
  }

  // ---- what the scene shows
  std::string title() const { return scanner->details.titleLabel->text; }
  std::string playText() const { return scanner->details.playLabel->text; }
  bool drawnOverTarget(const PartNodes& p) const {
    return p.hologram->activeInHierarchy() && p.holoRenderer->enabled();
  }
  bool drawnInCentre(const PartNodes& p) const {
    return p.center->activeInHierarchy() && p.centerRenderer->enabled();
  }
  std::vector<std::string> menuLabels() const {
    std::vector<std::string> out;
    for (auto& c : menu->children())
      if (!c->destroyPending())
        if (auto* s = c->getComponent<SubcomponentSelector>()) out.push_back(s->label->text);
    return out;
  }
  Node* menuEntry(size_t i) const { return menu->child(i); }
  bool logged(std::string_view part) const { return Log::contains(part); }
  int loggedCount(std::string_view part) const {
    int n = 0;
    for (auto& l : Log::lines()) n += l.text.find(part) != std::string::npos;
    return n;
  }

  // Stored values set before the scene wakes.
  std::vector<std::pair<std::string, int>> prefs_;

  std::unique_ptr<app::App> app_;
  ARHandler* scanner = nullptr;
  Node* cameraNode = nullptr;
  Node* menu = nullptr;
  Node* entryTemplate = nullptr;
  SubcomponentPanel* panel = nullptr;
  RectTransform* reticle = nullptr;
  RectTransform* homeButton = nullptr;
  Node* explodedButton = nullptr;
  Trackable* pistonPicture = nullptr;
  Trackable* crankPicture = nullptr;
  Trackable* markerSlot = nullptr;
  ImageTargetTrackableEventHandler* pistonHandler = nullptr;
  ImageTargetTrackableEventHandler* crankHandler = nullptr;
  MarkerTrackableEventHandler* markerHandler = nullptr;
  Node* markerContent = nullptr;
  PartNodes piston, crank, valve;
  std::vector<std::unique_ptr<content::Detail>> details;
  std::vector<std::unique_ptr<AudioClip>> clips;
  Ref<Picture> pauseSprite;
  const Color enabled{0, 1, 0, 1}, disabled{0.5f, 0.5f, 0.5f, 1};

 private:
  AudioClip* clip(const std::string& file, double length) {
    clips.push_back(std::make_unique<AudioClip>());
    clips.back()->file = file;
    clips.back()->length = length;
    return clips.back().get();
  }

  // A detail with English and Malay texts; descriptions spoken only when `spoken`.
  content::Detail* detail(const std::string& en, const std::string& my, const std::string& url,
                          bool spoken = true) {
    details.push_back(std::make_unique<content::Detail>());
    content::Detail* d = details.back().get();
    d->name = en;
    d->videoURL = url;
    d->language[0] = {"English: " + en, en, en + " text", clip(en + "_en", kName),
                      spoken ? clip(en + "_d_en", kDescription) : nullptr};
    d->language[1] = {"Malay: " + en, my, my + " teks", clip(en + "_my", kName),
                      spoken ? clip(en + "_d_my", kDescription) : nullptr};
    return d;
  }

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

  void build() {
    tree_ = std::make_unique<Node>("Scan");
    Node* world = tree_.get();
    cameraNode = world->addChild("ARCamera");
    cameraNode->addComponent<Camera>();
    auto* trackerCamera = cameraNode->addComponent<TrackerCamera>();

    ImageTargetTrackableEventHandler* h = nullptr;
    pistonPicture = picture(world, "PistonPicture", {0, 0, 1}, 0, h);
    pistonHandler = h;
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
    PartNodes ring = partNodes(pistonPicture->node(), centre, "Ring");
    PartNodes pin = partNodes(pistonPicture->node(), centre, "Pin");
    PartNodes spring = partNodes(markerContent, centre, "Spring");

    Node* ui = world->addChild("Canvas");
    ui->addComponent<RectTransform>();
    ui->addComponent<Canvas>();
    auto label = [&](const char* n) { return ui->addChild(n)->addComponent<Label>(); };
    Node* scannerNode = world->addChild("Scanner");
    scannerNode->addComponent<AudioSource>();
    scanner = scannerNode->addComponent<ARHandler>();
    scanner->details.titleLabel = label("Title");
    scanner->details.descriptionLabel = label("Description");
    scanner->details.playLabel = label("PlayLabel");
    scanner->details.videoLabel = label("VideoLabel");
    scanner->details.playIcon = ui->addChild("PlayIcon")->addComponent<Image>();
    scanner->details.videoIcon = ui->addChild("VideoIcon")->addComponent<Image>();
    pauseSprite_ = std::make_unique<Picture>();
    pauseSprite = pauseSprite_.get();
    scanner->details.pauseIcon = pauseSprite;
    scanner->details.enabledColor = enabled;
    scanner->details.disabledColor = disabled;
    explodedButton = ui->addChild("Exploded");
    scanner->explodedIndicator = explodedButton->addComponent<Button>();
    homeButton = ui->addChild("Home")->addComponent<RectTransform>();
    homeButton->setAnchoredPosition({-200, 0});
    scanner->homeButton = homeButton;
    reticle = ui->addChild("Reticle")->addComponent<RectTransform>();
    reticle->node()->setLocalScale({});
    scanner->reticle = reticle;
    Node* panelNode = ui->addChild("SubPanel");
    panelNode->addComponent<RectTransform>()->setAnchoredPosition({120, 0});
    panel = panelNode->addComponent<SubcomponentPanel>();
    panel->buttonWidth = 120;
    panel->panelWidth = 400;
    scanner->subPanel = panel;
    menu = panelNode->addChild("Menu");
    scanner->menuContainer = menu;
    entryTemplate = ui->addChild("EntryTemplate");
    entryTemplate->setActive(false);
    auto* selector = entryTemplate->addComponent<SubcomponentSelector>();
    selector->actionButton = entryTemplate->addComponent<Button>();
    selector->label = entryTemplate->addComponent<Label>();
    scanner->subMenuTemplate = selector;
    scanner->ARCamera = cameraNode->getComponent<Camera>();
    scanner->details.beep = clip("beep", kBeep);
    trackerCamera->onTrackerInitialized.bound.push_back(
        {scanner, "OnTrackerInitialized", ArgType::None, ""});

    auto& parts = scanner->engineParts;
    parts.resize(3);
    fill(parts[0], "0: Piston", piston, detail("Piston", "Omboh", "https://example.com/piston"));
    parts[0].hasExplodedView = true;
    parts[0].subcomponents.resize(2);
    fill(parts[0].subcomponents[0], "Ring", ring, detail("Ring", "Gelang", ""));
    fill(parts[0].subcomponents[1], "Pin", pin, detail("Pin", "Pin", ""));
    fill(parts[1], "1: Crankshaft", crank,
         detail("Crankshaft", "Aci engkol", "www.example.com/crank", false));
    fill(parts[2], "2: Valve", valve, detail("Valve", "Injap", "https://example.com/a b"));
    parts[2].subcomponents.resize(1);
    fill(parts[2].subcomponents[0], "Spring", spring, detail("Spring", "Spring", ""));
    for (size_t i = 0; i < parts.size(); ++i) parts[i].index = static_cast<int>(i) + 1;
  }

  fs::path root_;
  std::unique_ptr<Node> tree_;
  std::unique_ptr<Picture> pauseSprite_;
};

}  // namespace el::scantest
