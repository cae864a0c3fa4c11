// The shipped scan road as a whole: every scene file loads (also those not yet in the build
// list), the scanner's parts carry their Details' texts, pictures and viewer entries line up
// with the parts, and the quiz menus open the scenes of their language. Needs the narration
// clips, which the default build makes before the tests run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/App.h"
#include "content/Part.h"
#include "platform/ar/Trackable.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "scan/ARHandler.h"
#include "scan/DelayedTrackerStart.h"
#include "scan/ImageTargetTrackableEventHandler.h"
#include "scan/MarkerTrackableEventHandler.h"
#include "scan/TrackerAutoFocus.h"
#include "scan/TrackerFlashlight.h"
#include "scan/TrackerSceneControl.h"
#include "shell/QuizMenu.h"
#include "viewer/ExViewer2.h"

namespace el {
namespace {

namespace fs = std::filesystem;
const fs::path kAssets = ENGINELAB_SOURCE_ASSETS;

class ShippedContentTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. Scene files name their components by type, so
  // the types are registered before any test builds a scene.
  static void SetUpTestSuite() {
    Log::setEcho(false);
    app::registerAllTypes();
  }
  void SetUp() override {
    // A Runtime is made only when none is current. Otherwise the optional stays empty, and the
    // fixture neither owns nor ends the one already there.
    if (!Runtime::current()) runtime.emplace();
    content = std::make_unique<Content>(kAssets);
    setCurrentContent(content.get());
  }
  // Runs before the fixture's members are destroyed. The scenes go first, while the content they
  // were built from is still alive and current.
  void TearDown() override {
    scenes.clear();
    setCurrentContent(nullptr);
  }

  // Builds the named scene and keeps it until TearDown. The vector holds pointers, so a reference
  // returned earlier stays valid when a later load makes the vector grow. A failed build is
  // reported with the content's errors but does not stop the test, so callers still get a scene,
  // perhaps an incomplete one.
  Scene& load(const std::string& name) {
    auto s = std::make_unique<Scene>(name, 0);
    bool ok = content->buildScene(name, *s);
    std::string errors;
    for (auto& e : content->errors()) errors += e + "\n";
    EXPECT_TRUE(ok) << errors;
    scenes.push_back(std::move(s));
    return *scenes.back();
  }
  // Expects exactly one T in the scene. The check does not end the test: with none it returns
  // null, with several the first, so callers test the pointer before they use it.
  template <class T>
  T* only(Scene& s) {
    auto all = s.findComponents<T>(true);
    EXPECT_EQ(all.size(), 1u) << T::kTypeName << " in " << s.name();
    return all.empty() ? nullptr : all.front();
  }

  // Members are destroyed in reverse order of declaration: scenes, then content, then the runtime.
  // Keep this order when adding one.
  std::optional<Runtime> runtime;
  std::unique_ptr<Content> content;
  std::vector<std::unique_ptr<Scene>> scenes;
};

// Compares the clips by pointer, so a part must share its Detail's clip and not just hold an equal
// one. The size check comes first because the loop indexes both lists with one i. A failed ASSERT
// here leaves only this helper, and the calling test goes on.
void expectTextsOfDetail(const std::vector<content::Localization>& own, const content::Detail& d,
                         const std::string& who) {
  ASSERT_EQ(own.size(), d.language.size()) << who;
  for (size_t i = 0; i < own.size(); ++i) {
    EXPECT_EQ(own[i].name, d.language[i].name) << who << " language " << i;
    EXPECT_EQ(own[i].description, d.language[i].description) << who << " language " << i;
    EXPECT_EQ(own[i].nameVO.get(), d.language[i].nameVO.get()) << who << " language " << i;
    EXPECT_EQ(own[i].descriptionVO.get(), d.language[i].descriptionVO.get())
        << who << " language " << i;
  }
}

TEST_F(ShippedContentTest, EverySceneFileLoads) {
  int count = 0;
  for (auto& e : fs::directory_iterator(kAssets / "scenes")) {
    // The build list lies in the same folder but is no scene, so it is passed over by its stem.
    if (e.path().extension() != ".json" || e.path().stem() == "build") continue;
    SCOPED_TRACE(e.path().filename().string());
    load(e.path().stem().string());
    ++count;
  }
  // Without a lower bound, an empty folder would run the loop zero times and pass.
  EXPECT_GE(count, 5);
}

TEST_F(ShippedContentTest, ScanPartsCarryTheirDetailsAndLineUpWithTheViewer) {
  // Both scenes stay loaded in the fixture, so the scanner's pointer still holds after the
  // viewer's scene is built, and the two can be compared entry by entry.
  ARHandler* scanner = only<ARHandler>(load("Scan v3"));
  ExViewer2* viewer = only<ExViewer2>(load("ExplodedViewer2"));
  ASSERT_TRUE(scanner && viewer);
  const auto& parts = scanner->engineParts;
  ASSERT_GE(parts.size(), 8u);
  // Equal lengths are required before the loop, which uses the same k for both lists.
  ASSERT_EQ(viewer->parts.size(), parts.size()) << "\"chosenPart\" k opens viewer entry k - 1";
  int withComponents = 0;
  for (size_t k = 0; k < parts.size(); ++k) {
    const content::Part& p = parts[k];
    ASSERT_TRUE(p.detail) << "part " << k;
    SCOPED_TRACE(p.detail->name);
    // Numbers start at 1 while positions start at 0: the part at position 0 has index 1, and
    // "chosenPart" 1 leads back to viewer entry 0.
    EXPECT_EQ(p.index, static_cast<int>(k) + 1);
    EXPECT_EQ(p.name, content::numberedPartName(k, p.detail->name));
    EXPECT_EQ(p.videoURL, p.detail->videoURL);
    EXPECT_TRUE(p.hologram && p.preview && p.centerHologram);
    expectTextsOfDetail(p.language, *p.detail, p.detail->name);
    // The flag has to agree with the list: set when there are components, clear when there are
    // none.
    EXPECT_EQ(p.hasExplodedView, !p.subcomponents.empty());
    withComponents += !p.subcomponents.empty();

    const content::ExplodedPart& v = viewer->parts[k];
    // The same Detail object, not an equal one, ties the scanner's part to its viewer entry, so
    // swapping two entries in either scene fails here.
    EXPECT_EQ(v.detail.get(), p.detail.get()) << "viewer entry " << k;
    EXPECT_TRUE(v.mesh && v.destination);
    // Fatal, because the loop below reads the viewer's list with the scanner's index.
    ASSERT_EQ(v.subcomponents.size(), p.subcomponents.size());
    for (size_t i = 0; i < p.subcomponents.size(); ++i) {
      const content::Component& s = p.subcomponents[i];
      ASSERT_TRUE(s.detail);
      expectTextsOfDetail(s.language, *s.detail, s.detail->name);
      EXPECT_EQ(s.hologram.get(), p.hologram.get())
          << "the part's hologram stays while a component is shown";
      EXPECT_TRUE(s.preview && s.centerHologram) << s.detail->name;
      EXPECT_EQ(v.subcomponents[i].detail.get(), s.detail.get()) << s.detail->name;
      ASSERT_TRUE(v.subcomponents[i].mesh && v.subcomponents[i].destination);
      // The viewer colours a component through its children: renderers sit below it.
      EXPECT_FALSE(v.subcomponents[i].mesh->getComponent<Renderer>()) << s.detail->name;
      EXPECT_FALSE(v.subcomponents[i].mesh->getComponentsInChildren<Renderer>(true).empty())
          << s.detail->name;
    }
  }
  EXPECT_GE(withComponents, 3);
}

TEST_F(ShippedContentTest, EveryPartHasOnePictureAndTheMarkerSlotIsThere) {
  Scene& scan = load("Scan v3");
  ARHandler* scanner = only<ARHandler>(scan);
  ASSERT_TRUE(scanner);
  // Keyed by engineComponent, which counts parts from 0, unlike a part's own index.
  std::map<int, ImageTargetTrackableEventHandler*> pictures;
  for (auto* h : scan.findComponents<ImageTargetTrackableEventHandler>(true)) {
    // emplace leaves an existing key alone and returns false in second, which is how a second
    // picture for the same part shows up.
    EXPECT_TRUE(pictures.emplace(h->engineComponent, h).second)
        << "two pictures for part " << h->engineComponent;
    auto* t = h->node()->getComponent<Trackable>();
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isImageTarget());
    EXPECT_TRUE(t->picture) << "the camera feed looks for the printed picture";
    EXPECT_TRUE(h->node()->getComponent<BoxCollider>());
  }
  // With as many pictures as parts and a picture found for every k below, the keys are exactly 0
  // to size - 1, so no picture names a part that does not exist.
  ASSERT_EQ(pictures.size(), scanner->engineParts.size());
  for (size_t k = 0; k < scanner->engineParts.size(); ++k) {
    // Checked before the lookup, since operator[] would insert a null handler for a missing key
    // and the next line would follow it.
    ASSERT_TRUE(pictures.count(static_cast<int>(k))) << "no picture for part " << k;
    Node* n = pictures[static_cast<int>(k)]->node();
    // front() on an empty list is undefined, so the child must be there first.
    ASSERT_FALSE(n->children().empty());
    EXPECT_EQ(scanner->engineParts[k].hologram.get(), n->children().front().get())
        << "a picture's hologram is its child 0";
  }
  auto* slot = only<MarkerTrackableEventHandler>(scan);
  ASSERT_TRUE(slot && slot->node()->getComponent<Trackable>());
  EXPECT_TRUE(slot->node()->getComponent<Trackable>()->isMarker());
  EXPECT_TRUE(slot->node()->getComponent<Trackable>()->followPose) << "it stands on the marker";
  // A part found by its marker is drawn on the marker slot, not on its picture.
  for (const content::Part& p : scanner->engineParts) {
    ASSERT_TRUE(p.markerHologram) << p.name;
    // Being below the slot's container is what lets the hologram move with the marker. The
    // components have to name that same node, so choosing one does not leave the marker.
    EXPECT_TRUE(p.markerHologram->isChildOf(slot->container())) << p.name;
    for (const content::Component& c : p.subcomponents)
      EXPECT_EQ(c.markerHologram.get(), p.markerHologram.get()) << c.name;
  }
}

// Every scan scene starts the tracker after the scene, focuses on a tap, has a torch, and
// draws a part found by its coded marker on the marker.
TEST_F(ShippedContentTest, EveryScanScenePreparesTheCameraAndStandsPartsOnTheirMarkers) {
  for (const std::string name :
       {"Scan v3", "Scan Markers", "Scan Markers_my", "Scan Dual", "Scan Dual_my"}) {
    SCOPED_TRACE(name);
    // The scenes of earlier rounds stay alive until TearDown, but each search below covers only s.
    Scene& s = load(name);
    auto* control = only<TrackerSceneControl>(s);
    // A missing component is already reported by only() without ending the test, so the pointer is
    // tested before its field is read.
    EXPECT_TRUE(control && control->enableTrackerInScene);
    auto* start = only<DelayedTrackerStart>(s);
    EXPECT_TRUE(start && start->trackerBehaviour);
    EXPECT_TRUE(only<TrackerAutoFocus>(s));
    EXPECT_TRUE(only<TrackerFlashlight>(s));
    auto* slot = only<MarkerTrackableEventHandler>(s);
    Trackable* t = slot ? slot->node()->getComponent<Trackable>() : nullptr;
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->followPose);
  }
}

TEST_F(ShippedContentTest, QuizMenusOpenTheQuizzesOfTheirLanguage) {
  for (const std::string name : {"QuizMenu", "QuizMenu_my"}) {
    Scene& s = load(name);
    ASSERT_TRUE(only<QuizMenu>(s));
    int quizzes = 0;
    for (Button* b : s.findComponents<Button>(true)) {
      for (const BoundCall& c : b->onClick.bound) {
        // A button may carry other calls as well. Only those that load a scene count as quizzes.
        if (c.method != "LoadScene") continue;
        ++quizzes;
        // A scene is Malay when something stands before the "_my" ending, so "_my" alone does not
        // count. The next line compares two truths and thus works both ways: the Malay menu may
        // open only Malay quizzes, the other menu none.
        const bool malay = c.argument.size() > 3 && c.argument.ends_with("_my");
        EXPECT_EQ(malay, name == "QuizMenu_my") << c.argument;
      }
    }
    // The exact count also catches a menu without any bound scene, for which the loop would check
    // nothing.
    EXPECT_EQ(quizzes, 3) << name;
  }
}

}  // namespace
}  // namespace el
