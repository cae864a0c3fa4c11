// The image-target scanner: scanning, recognition by picture and by coded marker, the centre
// hologram, the sub-component menu, the hand-over to the exploded viewer and the way home.

#include "ScanFixture.h"
#include "platform/tween/Tween.h"

namespace el::scantest {
namespace {

using content::Part;

// Checks the state right after start, then follows two timed movements on the simulated clock: the
// reticle growing to full size and the home button sliding from x = -200 to 0. The waits add up,
// so inserting one moves the later checks in time.
TEST_F(ScanTest, StartsScanningWithTheHomeButtonSlidingIn) {
  start();
  EXPECT_EQ(ARHandler::Instance.get(), scanner);
  EXPECT_TRUE(scanner->IsScanning());
  EXPECT_EQ(title(), "Searching for marker");
  EXPECT_EQ(scanner->trackableEventHandlers.size(), 3u) << "two pictures and the marker slot";
  EXPECT_EQ(scanner->trackables.size(), 3u);
  EXPECT_EQ(tracker().markerManager().markerFound.count(), 1u);
  EXPECT_EQ(tracker().focusMode(), FocusMode::ContinuousAuto);
  EXPECT_FALSE(explodedNode->activeSelf());
  EXPECT_EQ(scanner->details.playIcon->color, disabled);
  wait(0.5);
  EXPECT_EQ(reticle->node()->localScale(), Vec3::one()) << "shown while scanning";
  // 0.5 + 0.9 puts the clock at 1.4 s, just short of the 1.5 s delay. The next 0.7 s brings it to
  // 2.1 s, which leaves the slide 0.6 s to reach 0.
  wait(0.9);
  EXPECT_FLOAT_EQ(homeButton->anchoredPosition().x, -200) << "the slide waits 1.5 s";
  wait(0.7);
  EXPECT_FLOAT_EQ(homeButton->anchoredPosition().x, 0);
  EXPECT_NE(scanner->deviceTracker, nullptr) << "bound to the tracker's initialised event";
}

TEST_F(ScanTest, AStoredChosenPartReopensInTheCentreWithoutNarration) {
  // The stored value counts from 1 while engineParts counts from 0. With three parts, 1 and 3 are
  // the first and last valid values, and 0, 4 and -1 lie outside the range: a stored 3 reopens
  // engineParts[2], a stored 4 leaves the scanner scanning.
  for (std::optional<int> chosen : std::vector<std::optional<int>>{std::nullopt, 0, 1, 3, 4, -1}) {
    SCOPED_TRACE(chosen ? std::to_string(*chosen) : "absent");
    prefs_.clear();
    if (chosen) prefs_.push_back({"chosenPart", *chosen});
    // Set in each round, so the check below shows that the key is deleted whether or not a part
    // reopens.
    prefs_.push_back({"centerLock", 1});
    start();
    bool reopens = chosen && *chosen >= 1 && *chosen <= 3;
    EXPECT_EQ(scanner->IsScanning(), !reopens);
    EXPECT_FALSE(Prefs::HasKey("centerLock")) << "deleted before the part is reopened";
    if (reopens) {
      Part& p = scanner->engineParts[static_cast<size_t>(*chosen - 1)];
      EXPECT_EQ(scanner->activePart, &p);
      EXPECT_EQ(title(), p.detail->name);
      EXPECT_TRUE(p.centerHologram->activeSelf());
      EXPECT_FALSE(scanner->details.narrating);
      EXPECT_EQ(playText(), "Play");
    } else {
      EXPECT_EQ(scanner->activePart, nullptr);
      EXPECT_EQ(title(), "Searching for marker");
    }
    // The app goes first, then the tracker state it used, so that nothing seen or registered in
    // this round reaches the next start().
    app_.reset();
    tracker().reset();
  }
}

// Selection by picture takes two steps: being tracked switches on the picture's collider, and a
// later frame's centre ray has to hit that collider. The crank picture gets only the first step,
// the piston picture both, which is why frames(1) must follow see() before the selection is
// checked.
TEST_F(ScanTest, ThePictureUnderTheCentreRayIsSelected) {
  start();
  see(crankPicture, TrackingStatus::TRACKED);
  EXPECT_TRUE(scanner->IsScanning()) << "off the centre ray: only its collider is on";
  EXPECT_TRUE(crankHandler->collider->enabled());
  EXPECT_TRUE(logged("Image Target <color=white><b>Crankshaft</b></color> found."));
  see(pistonPicture, TrackingStatus::TRACKED);
  frames(1);
  EXPECT_FALSE(scanner->IsScanning());
  EXPECT_EQ(scanner->activePart, &scanner->engineParts[0]);
  EXPECT_EQ(scanner->currentPart, &scanner->engineParts[0]);
  EXPECT_EQ(title(), "Piston");
  EXPECT_EQ(scanner->details.descriptionLabel->text, "Piston text");
  EXPECT_TRUE(piston.preview->activeSelf());
  EXPECT_TRUE(drawnOverTarget(piston)) << "scanning switched it off; the picture brings it back";
  EXPECT_FALSE(drawnOverTarget(crank));
  EXPECT_TRUE(explodedNode->activeSelf());
  EXPECT_EQ(scanner->details.playIcon->color, enabled);
  EXPECT_EQ(scanner->details.videoIcon->color, enabled);
  EXPECT_TRUE(crankPicture->trackingEnabled()) << "in view: keeps tracking";
  EXPECT_FALSE(markerSlot->trackingEnabled()) << "not in view: switched off while selected";
  // By now the reticle has shrunk to scale zero. The same half second shows it at full size in the
  // test of a fresh start, so together they cover both ends of its movement.
  wait(0.5);
  EXPECT_EQ(reticle->node()->localScale(), Vec3{});
}

TEST_F(ScanTest, AnotherPartsPictureWhileOneIsSelectedStaysDark) {
  start();
  // The crank picture has to be in view before Piston is selected. Selecting a part switches off
  // tracking for targets that are out of view, and this picture must still be tracking to be found
  // a second time below.
  see(crankPicture, TrackingStatus::TRACKED);  // in view, off the centre ray
  see(pistonPicture, TrackingStatus::TRACKED);
  frames(1);
  ASSERT_EQ(scanner->activePart, &scanner->engineParts[0]);
  see(crankPicture, TrackingStatus::NO_POSE);
  // Clearing the log here ties the two messages checked below to the second finding, not to the
  // first one before the selection.
  Log::clear();
  see(crankPicture, TrackingStatus::TRACKED);
  EXPECT_EQ(scanner->activePart, &scanner->engineParts[0]);
  EXPECT_EQ(title(), "Piston");
  // Both the hologram node and its renderer must stay off, while the picture's canvas comes on.
  // The found handler therefore treats the part's hologram separately from the other things drawn
  // on the target.
  EXPECT_FALSE(crank.hologram->activeSelf());
  EXPECT_FALSE(crank.holoRenderer->enabled());
  EXPECT_TRUE(crankPicture->node()->getComponent<Canvas>()->enabled()) << "the rest is shown";
  EXPECT_TRUE(logged("lockCenter: False"));
  EXPECT_TRUE(logged("currentPart: 0: Piston"));
}

// The selection outlives the target: losing the picture swaps the hologram for its copy in the
// centre, and finding it swaps them back. One of the two is shown at a time, so a change to either
// branch has to switch both nodes.
TEST_F(ScanTest, LosingTheTargetMovesTheHologramToTheCentreAndFindingItBringsItBack) {
  start();
  see(pistonPicture, TrackingStatus::TRACKED);
  frames(1);
  see(pistonPicture, TrackingStatus::NO_POSE);
  EXPECT_FALSE(drawnOverTarget(piston));
  EXPECT_TRUE(drawnInCentre(piston));
  EXPECT_TRUE(logged("Image Target <color=yellow><b>Piston</b></color> lost."));
  see(pistonPicture, TrackingStatus::TRACKED);
  EXPECT_TRUE(drawnOverTarget(piston));
  EXPECT_FALSE(piston.center->activeSelf());
  scanner->ToggleHologram(nullptr, false);  // a missing component: nothing
  EXPECT_TRUE(drawnOverTarget(piston));
}

// With enableAR off, selecting the part sets lockCenter, and from then on tracking events no
// longer move the hologram. The picture's own canvas stays off as well, although the picture is
// tracked.
TEST_F(ScanTest, APictureWithoutArLocksTheHologramInTheCentre) {
  start([&] { pistonHandler->enableAR = false; });
  see(pistonPicture, TrackingStatus::TRACKED);
  frames(1);
  EXPECT_EQ(scanner->activePart, &scanner->engineParts[0]);
  EXPECT_TRUE(scanner->lockCenter);
  EXPECT_TRUE(drawnInCentre(piston));
  EXPECT_FALSE(piston.holoRenderer->enabled());
  EXPECT_FALSE(pistonPicture->node()->getComponent<Canvas>()->enabled());
  // Locked: losing and finding the picture changes nothing.
  for (auto s : {TrackingStatus::NO_POSE, TrackingStatus::TRACKED, TrackingStatus::NO_POSE}) {
    see(pistonPicture, s);
    EXPECT_TRUE(drawnInCentre(piston)) << toString(s);
    EXPECT_FALSE(piston.holoRenderer->enabled()) << toString(s);
  }
}

// Covers the menu's three shapes in turn: a part with two sub-components, one with a single
// sub-component, and one with none, for which not even the part's own entry is made. Each
// selection has to replace the entries of the one before.
TEST_F(ScanTest, TheMenuListsThePartThenItsSubcomponents) {
  start();
  see(pistonPicture, TrackingStatus::TRACKED);
  frames(1);
  EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Piston", "Ring", "Pin"}));
  // Entries come from a template that is inactive, so each one has to be switched on after it is
  // made; without that step the menu would hold entries nobody can see.
  EXPECT_TRUE(menuEntry(0)->activeSelf());
  EXPECT_EQ(menuEntry(1)->name(), "Ring") << "entries are named after their items";
  EXPECT_FALSE(entryTemplate->activeSelf()) << "the template itself stays as it was";
  wait(0.6);
  EXPECT_FLOAT_EQ(panel->buttonRect->anchoredPosition().x, 0) << "the panel button shows";

  // An entry shows its item; the item shown before gives way.
  Part& p = scanner->engineParts[0];
  // Entry 0 is the part itself, so entry 1 stands for subcomponents[0]. Clicking it changes
  // currentPart, the item on show, while activePart stays the part that was recognised.
  ASSERT_TRUE(menuEntry(1)->getComponent<Button>()->click());
  EXPECT_EQ(scanner->currentPart, &p.subcomponents[0]);
  EXPECT_EQ(scanner->activePart, &p);
  EXPECT_EQ(title(), "Ring");
  EXPECT_TRUE(p.subcomponents[0].preview->activeSelf());
  EXPECT_FALSE(p.preview->activeSelf());
  EXPECT_TRUE(drawnOverTarget(PartNodes{p.subcomponents[0].hologram.get(), nullptr, nullptr,
                                        p.subcomponents[0].hologram->getComponent<MeshRenderer>(),
                                        nullptr}))
      << "the picture is tracked: the new item is drawn over it";
  EXPECT_FALSE(p.hologram->activeSelf());

  // Back to scanning (the picture gone), then a part with one sub-component: only its entries.
  see(pistonPicture, TrackingStatus::NO_POSE);
  // The picture has to be lost before this call. Were it still in view, its collider would stay on
  // and the centre ray would pick Piston again before the marker could select Valve.
  scanner->EnableScan(true);
  showMarker(MarkerInstanceId::numeric(3));
  frames(1);
  // menuLabels leaves out nodes waiting to be destroyed, so Piston's old entries do not count here
  // even if they have not been removed yet.
  EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Valve", "Spring"}));

  // A part without sub-components: no entries, the panel button hides.
  scanner->EnableScan(true);
  hideMarker(MarkerInstanceId::numeric(3));
  showMarker(MarkerInstanceId::numeric(2));
  frames(1);
  EXPECT_TRUE(menuLabels().empty());
  wait(0.6);
  // x = 120 is the panel's width of travel for its button: 0 is fully shown, 120 is slid out of
  // sight. The 0.6 s wait lets the slide finish in either direction.
  EXPECT_FLOAT_EQ(panel->buttonRect->anchoredPosition().x, 120);
}

// Language 1 has to be stored before start() to take effect on the first selection. "Pin" reads
// the same in both languages, so the switch shows in the other two labels.
TEST_F(ScanTest, MenuLabelsFollowTheLanguage) {
  prefs_.push_back({"language", 1});
  start();
  see(pistonPicture, TrackingStatus::TRACKED);
  frames(1);
  EXPECT_EQ(title(), "Omboh");
  EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Omboh", "Gelang", "Pin"}));
}

// A numeric marker id counts from 1 and is turned into a position by subtracting 1: id 3 selects
// engineParts[2], id 0 gives -1 and id 4 gives 3, both outside the three parts. Text and byte ids
// carry no number and end up as -1 too. The error names the position, not the id on the marker.
TEST_F(ScanTest, CodedMarkersSelectPartByNumericId) {
  struct Case {
    MarkerInstanceId id;
    int selected;       // position in engineParts, -1 none
    const char* error;  // logged error, or null
    std::string text;   // the marker's id as the log shows it
  } cases[] = {
      {MarkerInstanceId::numeric(1), 0, nullptr, "1"},
      {MarkerInstanceId::numeric(3), 2, nullptr, "3"},
      {MarkerInstanceId::numeric(0), -1, "partID -1 out of index", "0"},
      {MarkerInstanceId::numeric(4), -1, "partID 3 out of index", "4"},
      {MarkerInstanceId::string("piston"), -1, "partID -1 out of index", "piston"},
      {MarkerInstanceId::fromBytes({0x0a, 0xff}), -1, "partID -1 out of index", "0aff"},
  };
  start();
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Drops the selection of the round before; with a part still selected, the next marker would
    // not select its own.
    scanner->EnableScan(true);
    Log::clear();
    showMarker(c.id);
    EXPECT_TRUE(logged("Coded marker detected: " + c.text));
    if (c.error) {
      EXPECT_TRUE(logged(c.error));
    }
    if (c.selected < 0) {
      EXPECT_EQ(scanner->activePart, nullptr);
      EXPECT_TRUE(scanner->IsScanning());
    } else {
      Part& p = scanner->engineParts[static_cast<size_t>(c.selected)];
      EXPECT_EQ(scanner->activePart, &p);
      EXPECT_TRUE(p.hologram->activeSelf());
      EXPECT_TRUE(markerContent->activeSelf());
    }
    hideMarker(c.id);
    EXPECT_TRUE(logged("Coded marker lost: " + c.text));
  }
}

TEST_F(ScanTest, AnotherPartsMarkerOrALockedCentreKeepsTheTrackedHologramDark) {
  start();
  showMarker(MarkerInstanceId::numeric(3));
  ASSERT_EQ(scanner->activePart, &scanner->engineParts[2]);
  showMarker(MarkerInstanceId::numeric(1));
  EXPECT_EQ(scanner->activePart, &scanner->engineParts[2]);
  EXPECT_FALSE(piston.hologram->activeSelf());
  EXPECT_FALSE(piston.holoRenderer->enabled());
  // From here the lock decides, not the selection: marker 3 belongs to the selected part, and
  // without the lock finding it again would bring the hologram back onto it.
  scanner->LockCenter(true);
  hideMarker(MarkerInstanceId::numeric(3));
  showMarker(MarkerInstanceId::numeric(3));
  EXPECT_TRUE(drawnInCentre(valve));
  EXPECT_FALSE(valve.holoRenderer->enabled());
}

TEST_F(ScanTest, APartSlotLeftEmptyIsReportedByPosition) {
  // A default-made Part counts as an empty slot. Its position is in range, so marker 2 passes the
  // range check and meets the separate check for empty entries, which reports position 1 and keeps
  // scanning.
  start([&] { scanner->engineParts[1] = Part{}; });
  showMarker(MarkerInstanceId::numeric(2));
  EXPECT_TRUE(logged("engineParts[partID] 1 is null"));
  EXPECT_TRUE(scanner->IsScanning());
}

TEST_F(ScanTest, LosingTheMarkerOfTheSelectedPartMovesItToTheCentre) {
  start();
  showMarker(MarkerInstanceId::numeric(3));
  EXPECT_TRUE(drawnOverTarget(valve));
  hideMarker(MarkerInstanceId::numeric(3));
  EXPECT_FALSE(valve.holoRenderer->enabled());
  EXPECT_TRUE(drawnInCentre(valve));
  // Another part's marker lost changes nothing.
  showMarker(MarkerInstanceId::numeric(3));
  showMarker(MarkerInstanceId::numeric(1));
  hideMarker(MarkerInstanceId::numeric(1));
  EXPECT_TRUE(drawnOverTarget(valve));
}

// A part seen both by its picture and by its marker has a hologram on each: the target that
// finds it shows it, and the marker's leaves with the marker, so it never stands on another.
TEST_F(ScanTest, APartFoundByItsMarkerIsDrawnOnTheMarkerNotOnItsPicture) {
  Node* onMarker = nullptr;
  MeshRenderer* onMarkerRenderer = nullptr;
  start([&] {
    onMarker = markerContent->addChild("PistonOnMarker");
    onMarkerRenderer = onMarker->addComponent<MeshRenderer>();
    Part& p = scanner->engineParts[0];
    p.markerHologram = onMarker;
    // The sub-components share the part's node on the marker. Changing from Piston to Ring must
    // therefore not leave the node off by hiding the old item's hologram after showing the new
    // one's.
    for (auto& s : p.subcomponents) s.markerHologram = onMarker;
  });
  auto drawnOnMarker = [&] { return onMarker->activeInHierarchy() && onMarkerRenderer->enabled(); };
  showMarker(MarkerInstanceId::numeric(1));
  ASSERT_EQ(scanner->activePart, &scanner->engineParts[0]);
  EXPECT_TRUE(drawnOnMarker());
  EXPECT_FALSE(piston.hologram->activeInHierarchy()) << "the picture is not in view";
  ASSERT_TRUE(tracker().followedMarker(*markerSlot));
  EXPECT_EQ(tracker().followedMarker(*markerSlot)->numericValue, 1u) << "the slot stands on it";
  scanner->SetComponent(scanner->engineParts[0].subcomponents[0]);
  EXPECT_TRUE(drawnOnMarker()) << "a sub-component is shown on the same marker";

  // The slot now stands on the valve's marker: the piston's hologram has left with its own.
  showMarker(MarkerInstanceId::numeric(3));
  hideMarker(MarkerInstanceId::numeric(1));
  // The container stays active for marker 3, so hiding marker 1 has to switch off the piston's own
  // node. Otherwise the piston would be seen standing on the valve's marker.
  EXPECT_TRUE(markerContent->activeInHierarchy());
  EXPECT_FALSE(onMarker->activeSelf());

  // Found by its picture, it is drawn over the picture only.
  scanner->EnableScan(true);
  hideMarker(MarkerInstanceId::numeric(3));
  see(pistonPicture, TrackingStatus::TRACKED);
  ASSERT_EQ(scanner->activePart, &scanner->engineParts[0]);
  EXPECT_TRUE(drawnOverTarget(piston));
  EXPECT_FALSE(onMarker->activeInHierarchy());
}

// Bytes are written as two lower-case hex digits each, leading zero kept, so 0x01 0xab becomes
// "01ab" and no bytes give an empty text. The marker's image comes back only if it exists and its
// pixels fill its size.
TEST_F(ScanTest, MarkerTextsByDataType) {
  start();
  struct Case {
    MarkerInstanceId id;
    const char* text;
    const char* type;
  } cases[] = {{MarkerInstanceId::numeric(42), "42", "Numeric"},
               {MarkerInstanceId::string("valve"), "valve", "String"},
               {MarkerInstanceId::fromBytes({0x01, 0xab}), "01ab", "Bytes"},
               {MarkerInstanceId::fromBytes({}), "", "Bytes"}};
  for (auto& c : cases) {
    MarkerTarget t;
    t.instanceId = c.id;
    EXPECT_EQ(scanner->GetMarkerString(t), c.text);
    EXPECT_EQ(scanner->GetMarkerDataType(t), c.type);
  }
  MarkerTarget t;
  t.instanceId = MarkerInstanceId::numeric(7);
  EXPECT_FALSE(scanner->GetMarkerImage(t).has_value());
  EXPECT_TRUE(logged("Marker instance image is missing: 7"));
  auto img = std::make_shared<MarkerImage>();
  img->width = 2;
  img->height = 1;
  img->rgba = {1, 2, 3, 4, 5, 6, 7, 8};
  t.instanceImage = img;
  auto got = scanner->GetMarkerImage(t);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->rgba, img->rgba);
  // A 2 x 1 image needs 2 * 1 * 4 = 8 bytes and this leaves 7. The target shares the image object,
  // so it sees the change without being assigned again.
  img->rgba.pop_back();  // pixels that do not fill the size
  EXPECT_FALSE(scanner->GetMarkerImage(t).has_value());
}

// EnableScan(true) undoes a selection completely: texts, preview, hologram, controls, and the
// tracking that was switched off for targets out of view. The picture is deliberately left in
// view, so the next frames select it once more.
TEST_F(ScanTest, ReturningToScanningClearsTheSelection) {
  start();
  see(pistonPicture, TrackingStatus::TRACKED);
  frames(1);
  scanner->EnableScan(true);
  EXPECT_EQ(scanner->activePart, nullptr);
  EXPECT_EQ(scanner->currentPart, nullptr);
  EXPECT_EQ(title(), "Searching for marker");
  EXPECT_EQ(scanner->details.descriptionLabel->text, "");
  EXPECT_FALSE(piston.preview->activeSelf());
  EXPECT_FALSE(piston.hologram->activeSelf());
  EXPECT_FALSE(explodedNode->activeSelf());
  EXPECT_EQ(scanner->details.videoLabel->color, disabled);
  EXPECT_FALSE(pistonPicture->node()->getComponent<Canvas>()->enabled());
  EXPECT_TRUE(pistonHandler->collider->enabled()) << "still in view: the ray can pick it again";
  EXPECT_FALSE(crankHandler->collider->enabled());
  EXPECT_TRUE(markerSlot->trackingEnabled());
  frames(2);
  EXPECT_FALSE(scanner->IsScanning()) << "picked again by the centre ray";
}

TEST_F(ScanTest, StopScanStopsTheDevicePoseTracker) {
  start();
  frames(1);
  ASSERT_NE(scanner->deviceTracker, nullptr);
  // Makes the pose tracker active first, so that the check after StopScan sees it change.
  scanner->EnableScan(true);
  EXPECT_TRUE(scanner->deviceTracker->isActive());
  scanner->StopScan();
  EXPECT_FALSE(scanner->IsScanning());
  EXPECT_FALSE(scanner->deviceTracker->isActive());
  EXPECT_FALSE(scanner->lockCenter);
  see(pistonPicture, TrackingStatus::TRACKED);
  EXPECT_EQ(scanner->activePart, nullptr) << "the centre ray only picks while scanning";
}

// Position 0 is stored as 1, the same counting that reopening a stored part expects. centerLock is
// stored with it, so a change to either key must be made on both sides of the hand-over.
TEST_F(ScanTest, TheExplodedViewTakesTheOneBasedIndex) {
  start();
  Prefs::SetString("viewerOrigin", "Scan Markers");  // left by a coded-marker scan scene
  see(pistonPicture, TrackingStatus::TRACKED);
  frames(1);
  ASSERT_TRUE(explodedNode->getComponent<Button>()->click());
  EXPECT_EQ(Prefs::GetInt("chosenPart", 0), 1);
  EXPECT_EQ(Prefs::GetInt("centerLock", 0), 1);
  EXPECT_FALSE(Prefs::HasKey("viewerOrigin")) << "the viewer counts from 1 and returns here";
  frames(2);
  EXPECT_EQ(SceneManager::activeSceneName(), "ExplodedViewer2");
}

TEST_F(ScanTest, APartWithoutExplodedViewHidesTheButtonAndIsNotHandedOver) {
  start();
  showMarker(MarkerInstanceId::numeric(2));
  EXPECT_FALSE(explodedNode->activeSelf());
  // Calling the method directly goes past the hidden button, so the refusal has to come from
  // GoToExplodedView itself: no keys written and no scene loaded.
  scanner->GoToExplodedView(scanner->engineParts[1]);
  EXPECT_FALSE(Prefs::HasKey("chosenPart"));
  EXPECT_FALSE(Prefs::HasKey("centerLock"));
  frames(2);
  EXPECT_EQ(SceneManager::activeSceneName(), "Scan v3");
}

TEST_F(ScanTest, GoingHomeForgetsThePartAndLoadsHomeWithoutAShell) {
  start();
  Prefs::SetInt("chosenPart", 2);
  Prefs::SetInt("centerLock", 1);
  scanner->GoHome();
  EXPECT_FALSE(Prefs::HasKey("chosenPart"));
  EXPECT_FALSE(Prefs::HasKey("centerLock"));
  frames(2);
  EXPECT_EQ(SceneManager::activeSceneName(), "Home");
  EXPECT_EQ(ARHandler::Instance.get(), nullptr);
  // The marker manager outlives the scene and held one callback after start. A callback left
  // behind would call into a scanner that no longer exists.
  EXPECT_EQ(tracker().markerManager().markerFound.count(), 0u) << "callbacks unregistered";
}

TEST_F(ScanTest, QuittingForgetsTheChosenPart) {
  start();
  Prefs::SetInt("chosenPart", 2);
  app_->runtime().quit();
  EXPECT_FALSE(Prefs::HasKey("chosenPart"));
}

// Takes the scanner through finding, losing, a marker and back to scanning with these references
// empty, so each place that switches a preview, hologram or centre hologram has to cope with null.
// The missing menu template is logged, and the title still appears.
TEST_F(ScanTest, MissingOptionalNodesAreSkipped) {
  start([&] {
    for (auto& p : scanner->engineParts) {
      p.preview.reset();
      p.centerHologram.reset();
      p.hologram.reset();
    }
    scanner->subMenuTemplate.reset();
    scanner->details.beep.reset();
  });
  see(pistonPicture, TrackingStatus::TRACKED);
  frames(1);
  EXPECT_EQ(title(), "Piston");
  EXPECT_TRUE(logged("the sub-component menu needs menuContainer and subMenuTemplate"));
  see(pistonPicture, TrackingStatus::NO_POSE);
  showMarker(MarkerInstanceId::numeric(1));
  scanner->EnableScan(true);
  EXPECT_EQ(title(), "Searching for marker");
}

}  // namespace
}  // namespace el::scantest
