/*
 * Runs the app headless and places a scan scene, built node by node in code, into its active scene
 * for tests to drive. start() launches the app, stores the preferences, builds a detached tree,
 * lets the caller alter fields, then hands the tree to the scene and activates it, so components
 * wake with their final values. After that, tests feed markers, statuses and keys through helpers
 * that run frames, and read results back from labels, menu nodes, the audio source and the log.
 * The node and component pointers are null before start() and do not own what they point at.
 */
#pragma once
// A small coded-marker scan scene built in code: the AR camera with the tracker start-up
// behaviours, the marker slot with the parts' holograms, centre holograms and previews, the
// details panel, the sub-component panel and menu template, and the scanner. The part table:
//   0 Piston     two sub-components (Ring, Pin), exploded view, every clip, a good video URL
//   1 Crankshaft no sub-components, no description voice-over, a video URL with a space
//   2 Valve      one sub-component (Spring), exploded view
//   3 (empty)    an entry left empty in content
//   4 Gasket     no hologram, preview or centre hologram, no clips, no video URL
// With `dual` set, a DualScannerHandler is placed after the scanner (overriding it), with two
// pictures whose CustomImageHandlers hand it their records. The app runs headless on a temp
// assets folder with 0.05 s frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "platform/ar/Trackable.h"
#include "platform/ar/Tracker.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "scan/CustomImageHandler.h"
#include "scan/DualScannerHandler.h"
#include "scan/ScannerHandler.h"
#include "scan/SubcomponentPanel.h"
#include "scan/SubcomponentSelector.h"

namespace el::scannertest {

namespace fs = std::filesystem;

// The clip lengths below are whole numbers of frames: 0.2 s is 4, 0.5 s is 10 and 1.0 s is 20.
// wait() divides by this value too, so the two stay in step.
constexpr double kFrame = 0.05;
// Clip lengths (seconds) of the fixture's narration.
constexpr double kBeep = 0.2, kName = 0.5, kDescription = 1.0;

// The nodes of one item: hologram on the marker, preview, centre hologram.
struct ItemNodes {
  // For a sub-component this is the parent's node: ring and pin carry piston.hologram, and spring
  // carries valve.hologram. Showing or hiding it through one affects the others.
  Node* hologram = nullptr;
  Node* preview = nullptr;
  Node* center = nullptr;
};

// SetUp() prepares just the files and global state. Each test calls start() itself, after choosing
// preferences and the dual scene, and the driving helpers need that call to have succeeded.
class ScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    Log::clear();
    // The tracker is reached through a global accessor, so state from an earlier test in the same
    // process could otherwise carry over.
    tracker().reset();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = fs::path(::testing::TempDir()) / ("scanners_" + name);
    fs::remove_all(root_);
    fs::create_directories(root_ / "assets/scenes");
    std::ofstream(root_ / "assets/scenes/build.json")
        << R"(["Home", "Scan Markers", "ExplodedViewer2"])";
    // Each scene in the build list gets a file with no nodes, so its name resolves to a file. The
    // nodes of "Scan Markers" come from build() instead.
    for (const char* s : {"Home", "Scan Markers", "ExplodedViewer2"})
      std::ofstream(root_ / "assets/scenes" / (std::string(s) + ".json")) << R"({"nodes": []})";
  }

  void TearDown() override {
    // The app goes first, while the clips and the pause picture its components point at are still
    // alive. Left to the destructor, members would go in reverse order of declaration, with clips
    // ahead of app_.
    app_.reset();
    tracker().reset();
  }

  // Starts the app in "Scan Markers" and builds the fixture into it; `prepare` may change
  // fields before the scene wakes, as content would.
  void start(const std::function<void()>& prepare = {}) {
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.frameTime = kFrame;
    o.scene = "Scan Markers";
    o.dataDir = (root_ / "data").string();
    o.assets = (root_ / "assets").string();
    app_ = std::make_unique<app::App>(o);
    // A failed assertion returns from start() but not from the test that called it, and the scene
    // pointers then stay null.
    ASSERT_TRUE(app_->start());
    Log::setEcho(false);
    // The store is cleared and refilled before the tree wakes, so a component that reads
    // preferences while waking finds the values of prefs_ and no leftovers.
    Prefs::DeleteAll();
    for (auto& [k, v] : prefs_) Prefs::SetInt(k, v);
    build();
    if (prepare) prepare();
    // The address is taken before the move, which leaves tree_ null. The scene owns the tree
    // before nodeActivated() is called on it.
    Node* raw = tree_.get();
    SceneManager::activeScene()->adoptRoot(std::move(tree_));
    app_->runtime().nodeActivated(raw);
    frames(1);
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) app_->frame();
  }
  // Rounds to the nearest frame: wait(0.2) gives 4.5, cut to 4, and wait(0.12) gives 2.9, cut to
  // 2. Without the 0.5, a quotient a hair under a whole number would lose a frame.
  void wait(double seconds) { frames(static_cast<int>(seconds / kFrame + 0.5)); }

  // ---- driving the tracker and the keys
  void showMarker(MarkerInstanceId id) {
    tracker().scriptedFeed()->showMarker(std::move(id));
    // Running a frame here lets the app process the change, so a test can check the scene as soon
    // as the helper returns.
    frames(1);
  }
  void showMarker(std::uint64_t n) { showMarker(MarkerInstanceId::numeric(n)); }
  void hideMarker(std::uint64_t n) {
    tracker().scriptedFeed()->hideMarker(MarkerInstanceId::numeric(n));
    frames(1);
  }
  void see(Trackable* t, TrackingStatus s) {
    tracker().scriptedFeed()->setStatus(*t, s);
    frames(1);
  }
  void pressBack() {
    // Press and release fall in separate frames, so the key is seen down for one frame before it
    // is seen up.
    app_->runtime().post([] { Input::setKey("escape", true); });
    frames(1);
    app_->runtime().post([] { Input::setKey("escape", false); });
    frames(1);
  }

  // ---- what the scene shows (through the scanner that runs)
  ScannerHandler* running() const { return dual ? dual : scanner; }
  // Reads the first scanner's label even in the dual scene. The dual scanner starts with a
  // "DualTitle" label of its own, so its text shows up here only once the copy has replaced that
  // label.
  std::string title() const { return titleLabel->text; }
  std::string playText() const { return playLabel->text; }
  std::string playingClip() const {
    const AudioClip* c = audio->playingClip();
    return c ? c->file : "";
  }
  std::vector<std::string> menuLabels() const {
    std::vector<std::string> out;
    // Children marked for destruction can still be in the list, so they are skipped; otherwise a
    // rebuilt menu could show old and new entries together. Entries without a selector are left
    // out here but counted by menuEntries().
    for (auto& c : menu->children())
      if (!c->destroyPending())
        if (auto* s = c->getComponent<SubcomponentSelector>()) out.push_back(s->label->text);
    return out;
  }
  std::vector<Node*> menuEntries() const {
    std::vector<Node*> out;
    for (auto& c : menu->children())
      if (!c->destroyPending()) out.push_back(c.get());
    return out;
  }
  bool logged(std::string_view part) const { return Log::contains(part); }
  float reticleScale() const { return reticle->node()->localScale().x; }
  float panelX() const { return panel->buttonRect->anchoredPosition().x; }

  // Set before start().
  std::vector<std::pair<std::string, int>> prefs_;
  bool withDual = false;

  std::unique_ptr<app::App> app_;
  ScannerHandler* scanner = nullptr;
  DualScannerHandler* dual = nullptr;
  Node* cameraNode = nullptr;
  TrackerCamera* trackerCamera = nullptr;
  Node* markerContainer = nullptr;
  Node* menu = nullptr;
  Node* entryTemplate = nullptr;
  Node* explodedNode = nullptr;
  SubcomponentPanel* panel = nullptr;
  RectTransform* reticle = nullptr;
  RectTransform* homeButton = nullptr;
  Label* titleLabel = nullptr;
  Label* descriptionLabel = nullptr;
  Label* playLabel = nullptr;
  Image* playIcon = nullptr;
  Image* videoIcon = nullptr;
  AudioSource* audio = nullptr;
  ItemNodes piston, crank, valve, ring, pin, spring;
  // The dual scene's pictures and what is drawn over them.
  Trackable* posterPicture = nullptr;
  Trackable* chartPicture = nullptr;
  CustomImageHandler* posterHandler = nullptr;
  CustomImageHandler* chartHandler = nullptr;
  MeshRenderer* posterModel = nullptr;
  MeshRenderer* chartModel = nullptr;
  std::vector<std::unique_ptr<AudioClip>> clips;
  Ref<Picture> pauseSprite;
  const Color enabled{0, 1, 0, 1}, disabled{0.5f, 0.5f, 0.5f, 1};

  AudioClip* clip(const std::string& file, double length) {
    // Each clip has its own allocation, so the pointers already handed to components stay valid
    // when the vector grows.
    clips.push_back(std::make_unique<AudioClip>());
    clips.back()->file = file;
    clips.back()->length = length;
    return clips.back().get();
  }

 private:
  // English and Malay texts and clips; the description spoken only when `spoken`, no clips at
  // all when `silent`.
  std::vector<content::Localization> texts(const std::string& en, const std::string& my,
                                           bool spoken = true, bool silent = false) {
    // `silent` wins over `spoken`: with both true, as for Gasket, all four clips are null while
    // the texts remain.
    auto c = [&](const std::string& f, double len) -> AudioClip* {
      return silent ? nullptr : clip(f, len);
    };
    // English comes first and Malay second. Clip names use the English word in both: for Piston
    // and Omboh, the Malay entry has the text "Omboh teks" but the clips "Piston_my" and
    // "Piston_d_my".
    return {{"English: " + en, en, en + " text", c(en + "_en", kName),
             spoken ? c(en + "_d_en", kDescription) : nullptr},
            {"Malay: " + en, my, my + " teks", c(en + "_my", kName),
             spoken ? c(en + "_d_my", kDescription) : nullptr}};
  }

  ItemNodes itemNodes(Node* centre, const std::string& name, Node* hologram = nullptr) {
    ItemNodes n;
    n.hologram = hologram;
    // A hologram passed in is shared as it is; without one, a new node is made under the marker's
    // container and starts hidden. The preview and centre hologram are new for each item.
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

  static void fill(content::Component& c, const std::string& name, const ItemNodes& n,
                   std::vector<content::Localization> language, const std::string& url) {
    // Leaves index, hasExplodedView and subcomponents alone, so the caller sets them separately.
    c.name = name;
    c.hologram = n.hologram;
    c.preview = n.preview;
    c.centerHologram = n.center;
    c.language = std::move(language);
    c.videoURL = url;
  }

  Label* label(Node* ui, const char* name) { return ui->addChild(name)->addComponent<Label>(); }

  void build() {
    // The tree is not part of a scene while it is being built, so fields can be set in any order
    // before start() activates it.
    tree_ = std::make_unique<Node>("Scan");
    Node* world = tree_.get();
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
    // The parent's nodes must exist by now: called before piston is set, this would pass null and
    // give Ring a hologram of its own.
    ring = itemNodes(centre, "Ring", piston.hologram);
    pin = itemNodes(centre, "Pin", piston.hologram);
    spring = itemNodes(centre, "Spring", valve.hologram);

    Node* ui = world->addChild("Canvas");
    ui->addComponent<RectTransform>();
    ui->addComponent<Canvas>();
    titleLabel = label(ui, "Title");
    titleLabel->setText("Searching for marker");  // as content writes them
    descriptionLabel = label(ui, "Description");
    playLabel = label(ui, "PlayLabel");
    playLabel->setText("Play");
    playIcon = ui->addChild("PlayIcon")->addComponent<Image>();
    videoIcon = ui->addChild("VideoIcon")->addComponent<Image>();
    explodedNode = ui->addChild("Exploded");
    explodedNode->setActive(false);
    homeButton = ui->addChild("Home")->addComponent<RectTransform>();
    homeButton->setAnchoredPosition({-200, 0});
    reticle = ui->addChild("Reticle")->addComponent<RectTransform>();
    Node* panelNode = ui->addChild("SubPanel");
    panelNode->addComponent<RectTransform>()->setAnchoredPosition({120, 0});
    panel = panelNode->addComponent<SubcomponentPanel>();
    panel->buttonWidth = 120;
    panel->panelWidth = 400;
    menu = panelNode->addChild("Menu");
    // The template sits beside the menu, not inside it, so menuLabels() and menuEntries() do not
    // count it.
    entryTemplate = ui->addChild("EntryTemplate");
    entryTemplate->setActive(false);
    auto* selector = entryTemplate->addComponent<SubcomponentSelector>();
    selector->actionButton = entryTemplate->addComponent<Button>();
    selector->label = entryTemplate->addComponent<Label>();

    Node* scannerNode = world->addChild("Scanner");
    audio = scannerNode->addComponent<AudioSource>();
    scanner = scannerNode->addComponent<ScannerHandler>();
    ScannerHandler* s = scanner;
    s->details.audioSource = audio;
    s->details.beep = clip("beep", kBeep);
    s->details.titleLabel = titleLabel;
    s->details.descriptionLabel = descriptionLabel;
    s->reticle = reticle;
    s->details.playIcon = playIcon;
    s->details.playLabel = playLabel;
    pauseSprite_ = std::make_unique<Picture>();
    pauseSprite = pauseSprite_.get();
    s->details.pauseIcon = pauseSprite;
    s->details.videoIcon = videoIcon;
    s->details.videoLabel = label(ui, "VideoLabel");
    s->details.disabledColor = disabled;
    s->details.enabledColor = enabled;
    s->explodedIndicator = explodedNode;
    s->homeButton = homeButton;
    s->menuContainer = menu;
    s->subPanel = panel;
    s->subMenuTemplate = selector;
    // Bound before the tree wakes, so the listener is in place when the tracker starts up. It
    // names the first scanner, also in the dual scene.
    trackerCamera->onTrackerInitialized.bound.push_back(
        {scanner, "OnTrackerInitialized", ArgType::None, ""});

    auto& parts = s->engineParts;
    // Entry 3 is never filled, so it keeps its defaults apart from the index set below.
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
    // The index counts from 1 while the number in the name counts from 0: "0: Piston" gets 1, the
    // empty entry gets 4 and "4: Gasket" gets 5. Sub-components get none here.
    for (size_t i = 0; i < parts.size(); ++i) parts[i].index = static_cast<int>(i) + 1;

    if (withDual) buildDual(world, ui);
  }

  // The dual scanner with content of its own that the copy must replace, and two pictures.
  void buildDual(Node* world, Node* ui) {
    Node* dualNode = world->addChild("DualScanner");
    dual = dualNode->addComponent<DualScannerHandler>();
    dual->old = scanner;
    dual->details.titleLabel = label(ui, "DualTitle");
    // Red here against the first scanner's green, and one part against five, so a field that was
    // not copied can be told apart.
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
      // Needs `dual` to be set already, which is why the pictures are built after the scanner
      // node.
      handler->scanner = dual;
      handler->data.name = name;
      handler->data.language = texts(name, std::string(name) + " BM");
      // Both pictures have the same address, so a test must tell them apart by name or text.
      handler->data.videoURL = "https://example.com/poster";
      model = n->addChild("Model")->addComponent<MeshRenderer>();
      return t;
    };
    posterPicture = picture("Poster", {0, 0, 1}, posterHandler, posterModel);
    chartPicture = picture("Chart", {1, 0, 1}, chartHandler, chartModel);
  }

  fs::path root_;
  // Holds the tree between build() and start()'s hand-over, and is null afterwards.
  std::unique_ptr<Node> tree_;
  std::unique_ptr<Picture> pauseSprite_;
};

}  // namespace el::scannertest
