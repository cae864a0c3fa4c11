// The coded-marker scanner: selection by marker id, the part display and its menu, the marker
// leaving and returning, scanning again, narration, language, restoring the chosen part and the
// ways out of the scene.

#include "ScannerFixture.h"
#include "content/EngineDataTransfer.h"
#include "platform/app/Url.h"

namespace el::scantest {
namespace {

TEST_F(ScannerTest, StartsSearchingWithTheHomeButtonSlidingIn) {
  start();
  EXPECT_TRUE(scanner->isScanEnabled);
  EXPECT_EQ(scanner->partID, -1);
  EXPECT_EQ(title(), "Searching for marker");
  EXPECT_EQ(playIcon->color, disabled);
  EXPECT_EQ(videoIcon->color, disabled);
  EXPECT_EQ(tracker().markerManager().markerFound.count(), 1u);
  EXPECT_EQ(tracker().focusMode(), FocusMode::ContinuousAuto);
  wait(1.3);
  EXPECT_FLOAT_EQ(homeButton->anchoredPosition().x, -200) << "the slide waits 1.5 s";
  wait(0.8);
  EXPECT_FLOAT_EQ(homeButton->anchoredPosition().x, 0);
  EXPECT_FLOAT_EQ(reticleScale(), 1);
  EXPECT_NE(scanner->deviceTracker, nullptr) << "bound to the tracker's initialised event";
}

// Every id a marker may carry: what it selects and what the scanner is left doing.
TEST_F(ScannerTest, MarkerIdsSelectTheEntryBeforeTheirValue) {
  struct Case {
    const char* what;
    MarkerInstanceId id;
    int partID;          // -1: unchanged
    bool stillScanning;  // the marker named no part and is ignored
    const char* shown;   // title afterwards
    const char* log;
  } cases[] = {
      {"value 3", MarkerInstanceId::numeric(3), 2, false, "Valve", "Marker detected: 3"},
      {"value 1", MarkerInstanceId::numeric(1), 0, false, "Piston", "Marker detected: 1"},
      {"value 0", MarkerInstanceId::numeric(0), -1, true, "Searching for marker",
       "Unknown Component"},
      {"beyond the table", MarkerInstanceId::numeric(6), -1, true, "Searching for marker",
       "Unknown Component"},
      {"a string id", MarkerInstanceId::string("3"), -1, true, "Searching for marker",
       "Marker detected: 3"},
      {"a bytes id", MarkerInstanceId::fromBytes({0x0a, 0xff}), -1, true, "Searching for marker",
       "Marker detected: 0aff"},
      // An entry left empty: reported; scanning stops and the reticle shrinks, nothing shown.
      {"an empty entry", MarkerInstanceId::numeric(4), 3, false, "Searching for marker",
       "Unknown Component"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    wait(0.6);
    showMarker(c.id);
    wait(0.6);
    EXPECT_TRUE(logged(c.log));
    EXPECT_EQ(scanner->partID, c.partID);
    EXPECT_EQ(scanner->isScanEnabled, c.stillScanning);
    EXPECT_EQ(title(), c.shown);
    EXPECT_FLOAT_EQ(reticleScale(), c.stillScanning ? 1 : 0);
    if (c.partID < 0 || c.partID == 3) {
      EXPECT_EQ(scanner->activePart, nullptr);
    }
    app_.reset();
    tracker().reset();
    Log::clear();
  }
}

TEST_F(ScannerTest, AFoundPartIsShownOnTheMarkerWithItsTextsAndNarration) {
  start();
  showMarker(3);
  EXPECT_EQ(scanner->activePart, &scanner->engineParts[2]);
  EXPECT_EQ(descriptionLabel->text, "Valve text");
  EXPECT_TRUE(valve.hologram->activeSelf());
  EXPECT_TRUE(valve.preview->activeSelf());
  EXPECT_FALSE(valve.center->activeSelf());
  EXPECT_FALSE(piston.hologram->activeSelf());
  EXPECT_TRUE(explodedNode->activeSelf());
  EXPECT_EQ(playIcon->color, enabled);
  EXPECT_EQ(videoIcon->color, enabled);
  EXPECT_EQ(playText(), "Stop");
  EXPECT_EQ(playIcon->overrideSprite.get(), pauseSprite.get());
  EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Valve", "Spring"}));
  // Going to the exploded view stores the table position and this scene, where the viewer
  // returns.
  scanner->GoToExplodedView();
  EXPECT_EQ(Prefs::GetInt("chosenPart", -5), 2);
  EXPECT_EQ(Prefs::GetString("viewerOrigin"), "Scan Markers");
  frames(2);
  EXPECT_EQ(SceneManager::activeSceneName(), "ExplodedViewer2");
}

TEST_F(ScannerTest, ControlsAreColouredByWhatThePartOffers) {
  start();
  showMarker(2);  // no description voice-over; a video URL with an unescaped space
  EXPECT_EQ(title(), "Crankshaft");
  EXPECT_EQ(playIcon->color, disabled);
  EXPECT_EQ(videoIcon->color, disabled);
  EXPECT_FALSE(explodedNode->activeSelf());
  scanner->OpenVideoLink();
  EXPECT_TRUE(Url::requests().empty());
  scanner->GoToExplodedView();  // the part has no exploded view
  EXPECT_FALSE(Prefs::HasKey("chosenPart"));
}

TEST_F(ScannerTest, TheMenuListsThePartThenItsSubcomponents) {
  start();
  showMarker(1);
  EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Piston", "Ring", "Pin"}));
  EXPECT_FALSE(entryTemplate->activeSelf()) << "the template stays as it was";
  wait(0.6);
  EXPECT_FLOAT_EQ(panelX(), 0) << "the panel's button shows";

  std::vector<Node*> entries = menuEntries();
  ASSERT_EQ(entries.size(), 3u);
  ASSERT_TRUE(entries[2]->getComponent<Button>()->click());
  EXPECT_EQ(scanner->activePart, &scanner->engineParts[0].subcomponents[1]);
  EXPECT_EQ(scanner->partID, 0) << "the part stays selected";
  EXPECT_EQ(title(), "Pin");
  EXPECT_TRUE(pin.preview->activeSelf());
  EXPECT_FALSE(piston.preview->activeSelf());
  EXPECT_TRUE(piston.hologram->activeSelf()) << "the marker is in view";
  EXPECT_TRUE(logged("activePart = Pin"));
  // The first entry selects the whole part again; the exploded view still takes the part.
  ASSERT_TRUE(entries[0]->getComponent<Button>()->click());
  EXPECT_EQ(scanner->activePart, &scanner->engineParts[0]);
  EXPECT_FALSE(pin.preview->activeSelf());

  // A part without sub-components: the menu empties and the button hides.
  scanner->StartScan();
  hideMarker(1);
  scanner->StartScan();
  showMarker(2);
  EXPECT_TRUE(menuLabels().empty());
  wait(0.6);
  EXPECT_FLOAT_EQ(panelX(), 120);
}

TEST_F(ScannerTest, TheMarkerLeavingAndReturning) {
  start();
  showMarker(3);
  hideMarker(3);
  EXPECT_TRUE(logged("Marker lost: 3"));
  EXPECT_TRUE(valve.center->activeSelf());
  EXPECT_EQ(title(), "Valve") << "the details stay";
  showMarker(3);
  EXPECT_FALSE(valve.center->activeSelf());
  EXPECT_TRUE(valve.hologram->activeSelf());
  // Away from the marker a sub-component is shown in the centre.
  hideMarker(3);
  scanner->SelectComponent(0);
  EXPECT_TRUE(spring.center->activeSelf());
  EXPECT_FALSE(valve.hologram->activeSelf());
}

// A page holds many markers and the one slot sees them all: the shown part's hologram, a
// child of the slot, stands on that part's marker whichever came into view first.
TEST_F(ScannerTest, TheShownPartStandsOnItsOwnMarkerAmongOthers) {
  start();
  Trackable* slot = markerContainer->parent()->getComponent<Trackable>();
  slot->followPose = true;
  auto at = [&](MarkerInstanceId id, float x) {
    MarkerTarget m;
    m.instanceId = std::move(id);
    m.pose.position = {x, 0, 0.3f};
    tracker().observeMarker(m);
  };
  auto slotX = [&] { return slot->node()->position().x; };
  at(MarkerInstanceId::string("poster"), -0.2f);  // no part's marker, first in view
  at(MarkerInstanceId::numeric(3), 0.1f);
  frames(1);
  ASSERT_EQ(scanner->partID, 2);
  EXPECT_NEAR(slotX(), 0.1f, 1e-4) << "the valve stands on marker 3";

  at(MarkerInstanceId::numeric(1), -0.1f);  // another part's marker
  frames(1);
  EXPECT_NEAR(slotX(), 0.1f, 1e-4) << "the valve's hologram is hidden, the slot stays on 3";
  scanner->StartScan();
  frames(1);
  ASSERT_EQ(scanner->partID, 0);
  EXPECT_NEAR(slotX(), -0.1f, 1e-4) << "the piston, adopted, stands on marker 1";
  at(MarkerInstanceId::numeric(1), -0.05f);
  frames(1);
  EXPECT_NEAR(slotX(), -0.05f, 1e-4) << "and moves with it";

  // Its marker leaves while others stay: the piston goes to the centre and is left on none.
  tracker().observeMarkerGone(MarkerInstanceId::numeric(1));
  frames(1);
  EXPECT_TRUE(piston.center->activeSelf());
  EXPECT_FALSE(piston.hologram->activeSelf());
  EXPECT_NEAR(slotX(), -0.05f, 1e-4) << "the slot does not move onto marker 3 or the poster";
  at(MarkerInstanceId::numeric(1), 0.02f);
  frames(1);
  EXPECT_TRUE(piston.hologram->activeSelf());
  EXPECT_NEAR(slotX(), 0.02f, 1e-4);
}

// Back from the viewer with a stray marker in view: the part is shown in the centre and on no
// marker until its own is seen.
TEST_F(ScannerTest, ARestoredPartWaitsForItsOwnMarker) {
  prefs_ = {{"chosenPart", 2}};
  start();
  Trackable* slot = markerContainer->parent()->getComponent<Trackable>();
  slot->followPose = true;
  ASSERT_EQ(scanner->partID, 2);
  EXPECT_TRUE(valve.center->activeSelf());
  EXPECT_FALSE(valve.hologram->activeSelf());
  MarkerTarget poster;
  poster.instanceId = MarkerInstanceId::string("poster");
  poster.pose.position = {-0.2f, 0, 0.3f};
  tracker().observeMarker(poster);
  frames(1);
  EXPECT_FALSE(valve.hologram->activeSelf());
  MarkerTarget own;
  own.instanceId = MarkerInstanceId::numeric(3);
  own.pose.position = {0.1f, 0, 0.3f};
  tracker().observeMarker(own);
  frames(1);
  EXPECT_TRUE(valve.hologram->activeSelf());
  EXPECT_FALSE(valve.center->activeSelf());
  EXPECT_NEAR(slot->node()->position().x, 0.1f, 1e-4) << "on its own marker, not the poster";
}

TEST_F(ScannerTest, ScanningAgain) {
  start();
  showMarker(1);
  wait(2);
  // The shown part's own marker still in view: it stays and scanning stays off.
  int restarts = tracker().devicePoseTracker().startCount();
  scanner->StartScan();
  EXPECT_FALSE(scanner->isScanEnabled);
  EXPECT_EQ(scanner->activePart, &scanner->engineParts[0]);
  EXPECT_EQ(tracker().devicePoseTracker().startCount(), restarts + 1);

  // Another part's marker in view: its hologram hides the shown one; StartScan switches to it
  // with the beep.
  showMarker(3);
  EXPECT_TRUE(scanner->isTrackingOtherPart);
  EXPECT_FALSE(piston.hologram->activeSelf());
  EXPECT_EQ(title(), "Piston");
  scanner->StartScan();
  EXPECT_EQ(scanner->partID, 2);
  EXPECT_EQ(title(), "Valve");
  EXPECT_FALSE(scanner->isScanEnabled);
  EXPECT_FALSE(scanner->isTrackingOtherPart);
  EXPECT_FALSE(piston.preview->activeSelf());
  EXPECT_TRUE(valve.hologram->activeSelf());
  frames(1);
  EXPECT_EQ(playingClip(), "beep");

  // No marker in view: back to searching.
  hideMarker(1);
  hideMarker(3);
  scanner->StartScan();
  EXPECT_TRUE(scanner->isScanEnabled);
  EXPECT_EQ(scanner->activePart, nullptr);
  EXPECT_EQ(title(), "Searching for marker");
  EXPECT_EQ(descriptionLabel->text, "");
  EXPECT_FALSE(valve.preview->activeSelf());
  EXPECT_FALSE(explodedNode->activeSelf());
  EXPECT_EQ(playText(), "Play");
  EXPECT_FALSE(audio->isPlaying());
}

TEST_F(ScannerTest, AnotherPartsMarkerThatLeavesIsNotAdopted) {
  start();
  showMarker(1);
  showMarker(3);
  ASSERT_TRUE(scanner->isTrackingOtherPart);
  hideMarker(3);
  EXPECT_FALSE(scanner->isTrackingOtherPart) << "only markers in view count";
  EXPECT_TRUE(piston.hologram->activeSelf()) << "back over its own marker";
  scanner->StartScan();
  EXPECT_EQ(scanner->partID, 0);
  EXPECT_EQ(title(), "Piston");
}

TEST_F(ScannerTest, StrayMarkersDoNotKeepAPartOnShow) {
  start();
  showMarker(1);
  showMarker(MarkerInstanceId::string("poster"));
  EXPECT_FALSE(scanner->isTrackingOtherPart);
  EXPECT_TRUE(piston.hologram->activeSelf());
  hideMarker(1);
  EXPECT_TRUE(piston.center->activeSelf());
  scanner->StartScan();
  EXPECT_TRUE(scanner->isScanEnabled) << "the stray marker is no part's";
  EXPECT_EQ(title(), "Searching for marker");
}

TEST_F(ScannerTest, NarrationOfAFoundPartAndOfTheControl) {
  struct Step {
    double at;  // seconds after the marker was found
    const char* clip;
  };
  // Found, automatic narration off: beep, then the spoken title only.
  start();
  showMarker(1);
  double t = 0;
  for (Step s : {Step{0.1, "beep"}, Step{0.45, "Piston_en"}, Step{0.9, ""}}) {
    wait(s.at - t);
    t = s.at;
    EXPECT_EQ(playingClip(), s.clip) << s.at;
  }
  wait(2);
  EXPECT_EQ(playText(), "Play");
  EXPECT_FALSE(scanner->details.narrating);
  // The control: title, a 1 s pause, the description, no beep.
  scanner->PlayStopNarration();
  t = 0;
  for (Step s : {Step{0.1, "Piston_en"}, Step{1.2, ""}, Step{1.8, "Piston_d_en"}, Step{3, ""}}) {
    wait(s.at - t);
    t = s.at;
    EXPECT_EQ(playingClip(), s.clip) << s.at;
  }
  EXPECT_EQ(playText(), "Play");
  // Pressed while it runs: everything stops at once.
  scanner->PlayStopNarration();
  wait(0.2);
  scanner->PlayStopNarration();
  EXPECT_FALSE(audio->isPlaying());
  EXPECT_FALSE(scanner->details.narrating);
  EXPECT_EQ(playText(), "Play");
  EXPECT_EQ(playIcon->overrideSprite.get(), nullptr);
}

TEST_F(ScannerTest, AutomaticNarrationAlsoSpeaksTheDescription) {
  prefs_ = {{"autoNarration", 1}, {"language", 1}};
  start();
  EXPECT_TRUE(scanner->details.useAutoNarration);
  showMarker(1);
  EXPECT_EQ(title(), "Omboh");
  wait(0.2 + 0.5 + 1.0 + 0.3);
  EXPECT_EQ(playingClip(), "Piston_d_my");
  // Selecting a sub-component narrates it at once, without waiting for the first.
  scanner->SelectComponent(0);
  frames(2);
  EXPECT_EQ(playingClip(), "beep");
}

TEST_F(ScannerTest, MissingClipsAndNodesAreSkipped) {
  start();
  showMarker(5);  // Gasket: no hologram, preview, centre hologram, clips or video URL
  EXPECT_EQ(title(), "Gasket");
  EXPECT_EQ(playIcon->color, disabled);
  EXPECT_EQ(videoIcon->color, disabled);
  wait(kBeep + 0.2);
  EXPECT_EQ(playText(), "Play") << "only the beep was there to play";
  scanner->PlayStopNarration();
  wait(0.2);
  EXPECT_EQ(playText(), "Play");
  hideMarker(5);
  scanner->SelectComponent(-1);
  EXPECT_TRUE(logged("activePart.hologram is null"));
  // A scanner with no beep, audio source or menu template still shows its part.
  app_.reset();
  tracker().reset();
  start([&] {
    scanner->details.beep.reset();
    scanner->details.audioSource.reset();
    scanner->subMenuTemplate.reset();
  });
  showMarker(1);
  EXPECT_EQ(title(), "Piston");
  EXPECT_TRUE(logged("the sub-component menu needs menuContainer and subMenuTemplate"));
  wait(1);
  EXPECT_EQ(playText(), "Play");
}

TEST_F(ScannerTest, ChangingTheLanguage) {
  start();
  scanner->ChangeLanguage(5);  // nothing shown: stored as given
  EXPECT_EQ(Prefs::GetInt("language", 0), 5);
  EXPECT_EQ(title(), "Searching for marker");
  showMarker(1);
  EXPECT_EQ(title(), "Omboh") << "a language the part lacks shows its last";
  EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Omboh", "Gelang", "Pin"}));
  scanner->ChangeLanguage(5);
  EXPECT_EQ(Prefs::GetInt("language", 0), 1);
  EXPECT_EQ(scanner->details.localization, 1);
  scanner->ChangeLanguage(0);
  EXPECT_EQ(title(), "Piston");
  EXPECT_EQ(descriptionLabel->text, "Piston text");
  EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Omboh", "Gelang", "Pin"}))
      << "existing entries keep their labels";
}

TEST_F(ScannerTest, AStoredChosenPartIsRestoredWithoutSound) {
  for (int chosen : {1, 3, 5, 9}) {
    SCOPED_TRACE(chosen);
    prefs_ = {{"chosenPart", chosen}};
    start();
    bool restored = chosen == 1;
    EXPECT_EQ(scanner->isScanEnabled, chosen >= 5) << "outside the table: scanning";
    if (restored) {
      EXPECT_EQ(scanner->activePart, &scanner->engineParts[1]);
      EXPECT_EQ(title(), "Crankshaft");
      EXPECT_TRUE(crank.center->activeSelf());
      EXPECT_TRUE(menuLabels().empty());
    } else {
      EXPECT_EQ(scanner->activePart, nullptr);
      EXPECT_EQ(title(), "Searching for marker");
    }
    if (chosen == 3) {
      EXPECT_TRUE(logged("Unknown Component")) << "the empty entry";
    }
    frames(2);
    EXPECT_FALSE(audio->isPlaying());
    EXPECT_EQ(playText(), "Play");
    wait(0.6);
    EXPECT_FLOAT_EQ(reticleScale(), chosen >= 5 ? 1 : 0);
    app_.reset();
    tracker().reset();
    Log::clear();
  }
}

TEST_F(ScannerTest, StopScanClosesThePanelOfAPartWithSubcomponents) {
  start();
  showMarker(1);
  wait(0.6);
  panel->OpenPanel();
  scanner->StopScan();
  EXPECT_FALSE(scanner->isScanEnabled);
  EXPECT_FALSE(tracker().devicePoseTracker().isActive());
  EXPECT_FLOAT_EQ(panelX(), 0);
}

TEST_F(ScannerTest, TheBackKeyGoesHomeEvenWithAPartShownOnItsMarker) {
  start();
  showMarker(1);  // and it stays in view: putting it away would only find it again
  EXPECT_NE(title(), "Searching for marker");
  Prefs::SetInt("chosenPart", 2);
  pressBack();  // home (without a shell, directly)
  frames(2);
  EXPECT_EQ(SceneManager::activeSceneName(), "Home");
  EXPECT_FALSE(Prefs::HasKey("chosenPart"));
  EXPECT_EQ(tracker().markerManager().markerFound.count(), 0u) << "callbacks unregistered";
}

TEST_F(ScannerTest, QuittingForgetsTheChosenPart) {
  start();
  Prefs::SetInt("chosenPart", 2);
  app_->runtime().quit();
  EXPECT_FALSE(Prefs::HasKey("chosenPart"));
}

TEST_F(ScannerTest, TheCatalogueIsFilledFromThePartTable) {
  content::EngineParts catalogue;
  catalogue.languages = {"English", "Malay"};
  start([&] {
    auto* transfer = scanner->node()->addComponent<content::EngineDataTransfer>();
    transfer->handler = scanner;
    transfer->engineParts = &catalogue;
  });
  ASSERT_EQ(catalogue.parts.size(), 5u);
  EXPECT_EQ(catalogue.parts[2].name, "2: Valve");
  const content::PartInfo* info = catalogue.GetPartInfo("0: Piston", "Malay");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->localName, "Omboh");
  EXPECT_TRUE(logged("has no localization")) << "the empty entry is a content error";
}

}  // namespace
}  // namespace el::scantest
