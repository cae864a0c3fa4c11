#pragma once
// What the scan scenes built in code share: the headless app on 0.05 s frames started in the
// scene, the canvas the scanners drive (the details panel with its play and video controls, the
// exploded-view control, the home button, the reticle, and the sub-component panel with its
// menu and entry template), and texts in English and Malay with their clips.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/Localization.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "platform/ui/RectTransform.h"
#include "scan/PartDetails.h"
#include "scan/SubcomponentPanel.h"
#include "scan/SubcomponentSelector.h"
#include "support/AppFixture.h"

namespace el::scantest {

constexpr double kFrame = 0.05;
// Clip lengths (seconds) of the narration.
constexpr double kBeep = 0.2, kName = 0.5, kDescription = 1.0;

// The nodes of one part or sub-component: the hologram over its target, the preview and the
// centre hologram, and the renderers on the first and last where the scene gives them one.
struct PartNodes {
  Node* hologram = nullptr;
  Node* preview = nullptr;
  Node* center = nullptr;
  MeshRenderer* holoRenderer = nullptr;
  MeshRenderer* centerRenderer = nullptr;
};

class ScanScene : public testing::AppFixture {
 protected:
  // The scan scene `scene` between "Home" and "ExplodedViewer2" in the build list.
  explicit ScanScene(std::string scene) : AppFixture(kFrame), scene_(std::move(scene)) {}

  void SetUp() override {
    AppFixture::SetUp();
    writeScenes({"Home", scene_, "ExplodedViewer2"});
  }

  // Starts the app in the scan scene and adds the tree `build` makes to it; `prepare` may
  // change fields before the scene wakes, as content would.
  void start(const std::function<void()>& prepare = {}) {
    startWithTree(scene_, [&] {
      std::unique_ptr<Node> tree = build();
      if (prepare) prepare();
      return tree;
    });
  }
  virtual std::unique_ptr<Node> build() = 0;

  // The canvas under `world`, its nodes kept in the members below.
  void buildCanvas(Node* world) {
    ui = world->addChild("Canvas");
    ui->addComponent<RectTransform>();
    ui->addComponent<Canvas>();
    titleLabel = label("Title");
    descriptionLabel = label("Description");
    playLabel = label("PlayLabel");
    videoLabel = label("VideoLabel");
    playIcon = ui->addChild("PlayIcon")->addComponent<Image>();
    videoIcon = ui->addChild("VideoIcon")->addComponent<Image>();
    explodedNode = ui->addChild("Exploded");
    homeButton = ui->addChild("Home")->addComponent<RectTransform>();
    homeButton->setAnchoredPosition({-200, 0});
    reticle = ui->addChild("Reticle")->addComponent<RectTransform>();
    Node* panelNode = ui->addChild("SubPanel");
    panelNode->addComponent<RectTransform>()->setAnchoredPosition({120, 0});
    panel = panelNode->addComponent<SubcomponentPanel>();
    panel->buttonWidth = 120;
    panel->panelWidth = 400;
    menu = panelNode->addChild("Menu");
    entryTemplate = ui->addChild("EntryTemplate");
    entryTemplate->setActive(false);
    entrySelector = entryTemplate->addComponent<SubcomponentSelector>();
    entrySelector->actionButton = entryTemplate->addComponent<Button>();
    entrySelector->label = entryTemplate->addComponent<Label>();
    pauseSprite_ = std::make_unique<Picture>();
    pauseSprite = pauseSprite_.get();
  }

  // A scanner's details panel on this canvas, with the narration's beep.
  void wire(PartDetails& d) {
    d.titleLabel = titleLabel;
    d.descriptionLabel = descriptionLabel;
    d.playIcon = playIcon;
    d.playLabel = playLabel;
    d.pauseIcon = pauseSprite;
    d.videoIcon = videoIcon;
    d.videoLabel = videoLabel;
    d.disabledColor = disabled;
    d.enabledColor = enabled;
    d.beep = clip("beep", kBeep);
  }

  // English and Malay texts and clips; the description spoken only when `spoken`, no clips at
  // all when `silent`.
  std::vector<content::Localization> texts(const std::string& en, const std::string& my,
                                           bool spoken = true, bool silent = false) {
    auto c = [&](const std::string& f, double len) -> AudioClip* {
      return silent ? nullptr : clip(f, len);
    };
    return {{"English: " + en, en, en + " text", c(en + "_en", kName),
             spoken ? c(en + "_d_en", kDescription) : nullptr},
            {"Malay: " + en, my, my + " teks", c(en + "_my", kName),
             spoken ? c(en + "_d_my", kDescription) : nullptr}};
  }

  Label* label(const char* name) { return ui->addChild(name)->addComponent<Label>(); }

  // ---- what the canvas shows
  std::string title() const { return titleLabel->text; }
  std::string playText() const { return playLabel->text; }
  std::vector<Node*> menuEntries() const {
    std::vector<Node*> out;
    for (auto& c : menu->children())
      if (!c->destroyPending()) out.push_back(c.get());
    return out;
  }
  std::vector<std::string> menuLabels() const {
    std::vector<std::string> out;
    for (Node* n : menuEntries())
      if (auto* s = n->getComponent<SubcomponentSelector>()) out.push_back(s->label->text);
    return out;
  }

  Node* ui = nullptr;
  Label* titleLabel = nullptr;
  Label* descriptionLabel = nullptr;
  Label* playLabel = nullptr;
  Label* videoLabel = nullptr;
  Image* playIcon = nullptr;
  Image* videoIcon = nullptr;
  Node* explodedNode = nullptr;
  RectTransform* homeButton = nullptr;
  RectTransform* reticle = nullptr;
  SubcomponentPanel* panel = nullptr;
  Node* menu = nullptr;
  Node* entryTemplate = nullptr;
  SubcomponentSelector* entrySelector = nullptr;
  Ref<Picture> pauseSprite;
  const Color enabled{0, 1, 0, 1}, disabled{0.5f, 0.5f, 0.5f, 1};

 private:
  std::string scene_;
  std::unique_ptr<Picture> pauseSprite_;
};

}  // namespace el::scantest
