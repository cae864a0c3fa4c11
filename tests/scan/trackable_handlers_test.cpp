// The trackable handlers: what each shows and hides on found and lost, what the picture
// handler tells the scanner, and the content tools.

#include "ScanFixture.h"
#include "scan/ARTrackableEventHandler.h"

namespace el::scantest {
namespace {

// Status changes as the tracker delivers them, with the default filter (LIMITED and
// EXTENDED_TRACKED count as shown).
TEST_F(ScanTest, TheBaseHandlerShowsAndHidesWhatIsDrawnUnderItsNode) {
  start();
  // The node joins the loaded scene, but this test calls its handler directly, so no tracker event
  // is needed.
  Node* n = SceneManager::activeScene()->find("Scan")->addChild("Plain");
  n->addComponent<Trackable>();
  auto* h = n->addComponent<ARTrackableEventHandler>();
  Node* model = n->addChild("Model");
  model->setActive(false);  // inactive nodes are switched too
  auto* r = model->addComponent<MeshRenderer>();
  auto* col = n->addComponent<SphereCollider>();
  // Each step starts from the status the one before it ended in, because the handler keeps its
  // state from step to step.
  struct Step {
    TrackingStatus from, to;
    bool shown;
  } steps[] = {
      {TrackingStatus::NO_POSE, TrackingStatus::NO_POSE, false},  // the first change: lost
      {TrackingStatus::NO_POSE, TrackingStatus::TRACKED, true},
      {TrackingStatus::TRACKED, TrackingStatus::EXTENDED_TRACKED, true},
      {TrackingStatus::EXTENDED_TRACKED, TrackingStatus::LIMITED, true},
      {TrackingStatus::LIMITED, TrackingStatus::NO_POSE, false},
  };
  int found = 0;
  // Counts notifications across all the steps; the total must still be 0 after the status that
  // shows the model.
  h->targetFound.subscribe([&] { ++found; });
  // Switched on first, so the false expected after the first step can only come from the handler
  // hiding it.
  r->setEnabled(true);
  for (auto& s : steps) {
    h->onTrackableStatusChanged(s.from, s.to);
    EXPECT_EQ(r->enabled(), s.shown) << toString(s.to);
    EXPECT_EQ(col->enabled(), s.shown) << toString(s.to);
  }
  EXPECT_EQ(found, 0) << "the app's handler raises no notifications";
  EXPECT_FALSE(model->activeSelf()) << "only enabled flags change";
}

TEST_F(ScanTest, APictureEnablesItsColliderOnlyWhileTracked) {
  start();
  EXPECT_FALSE(pistonHandler->collider->enabled()) << "targets start hidden";
  EXPECT_EQ(pistonHandler->behaviour.get(), pistonPicture);
  // The count of exactly one shows that start-up reports each picture as lost once, not again on
  // later frames.
  EXPECT_EQ(loggedCount("Image Target <color=yellow><b>Piston</b></color> lost."), 1);
  EXPECT_EQ(loggedCount("Image Target <color=yellow><b>Crankshaft</b></color> lost."), 1);
  scanner->ARCamera.reset();  // no centre ray: the picture stays unselected
  // The order matters to the log count below: shown, hidden, shown, and then a change between two
  // shown statuses.
  for (auto [s, on] : {std::pair{TrackingStatus::LIMITED, true},
                       {TrackingStatus::NO_POSE, false},
                       {TrackingStatus::EXTENDED_TRACKED, true},
                       {TrackingStatus::TRACKED, true}}) {
    see(pistonPicture, s);
    EXPECT_EQ(pistonHandler->collider->enabled(), on) << toString(s);
  }
  // Only a change from hidden to shown logs a find. That happens on LIMITED and on
  // EXTENDED_TRACKED; moving on to TRACKED adds no third line.
  EXPECT_EQ(loggedCount("Image Target <color=white><b>Piston</b></color> found."), 2);
  EXPECT_TRUE(scanner->IsScanning());
}

TEST_F(ScanTest, FoundAndLostReachTheScannerWithThePicturesPart) {
  start();
  // Called directly instead of through the tracker, so the effect on the scanner can be checked
  // without waiting for a frame.
  pistonHandler->Found();
  // The address is compared: the scanner must point into its own list, not at a copy of the part.
  EXPECT_EQ(scanner->activePart, &scanner->engineParts[0]);
  EXPECT_FALSE(scanner->lockCenter);
  EXPECT_TRUE(pistonPicture->node()->getComponent<Canvas>()->enabled());
  pistonHandler->Lost();
  EXPECT_FALSE(pistonPicture->node()->getComponent<Canvas>()->enabled());
  EXPECT_TRUE(piston.center->activeSelf());
}

TEST_F(ScanTest, APictureWhosePartIsNotInTheListIsReported) {
  // One position before the start of the list and one past its end; both must be refused before
  // the list is indexed.
  for (int position : {-1, 3}) {
    SCOPED_TRACE(position);
    start([&] { pistonHandler->engineComponent = position; });
    pistonHandler->Found();
    EXPECT_EQ(scanner->activePart, nullptr);
    EXPECT_TRUE(logged("engineComponent " + std::to_string(position) +
                       " is not a position in ARHandler.engineParts"));
    // Both are reset so that the next round's start() meets no app or tracker state from this one.
    app_.reset();
    tracker().reset();
  }
}

TEST_F(ScanTest, PictureContentTools) {
  start();
  pistonHandler->SetHologram();
  // The hologram is taken from the first child of the picture's node, so the order of the children
  // matters.
  EXPECT_EQ(scanner->engineParts[0].hologram.get(), pistonPicture->node()->child(0));
  // No renderer of its own: counts as hidden, so the toggle shows.
  pistonHandler->ToggleComponents();
  EXPECT_TRUE(pistonPicture->node()->getComponent<Canvas>()->enabled());
  // An enabled renderer on the picture's own node now decides what the toggle sees: it counts as
  // shown, so the next toggle hides the renderer and the canvas together.
  auto* own = pistonPicture->node()->addComponent<MeshRenderer>();
  pistonHandler->ToggleComponents();
  EXPECT_FALSE(own->enabled());
  EXPECT_FALSE(pistonPicture->node()->getComponent<Canvas>()->enabled());
}

TEST_F(ScanTest, TheMarkerSlotShowsItsContainerWhileTracked) {
  start();
  // The fallback depends on child order: a node inserted before the content would become the
  // container.
  EXPECT_EQ(markerHandler->container(), markerContent) << "child 0 when not set";
  EXPECT_EQ(markerHandler->behaviour.get(), markerSlot);
  markerHandler->OnTrackingFound();
  EXPECT_TRUE(markerContent->activeSelf());
  EXPECT_TRUE(logged("Coded marker detected"));
  markerHandler->OnTrackingLost();
  EXPECT_FALSE(markerContent->activeSelf());
  EXPECT_TRUE(logged("Coded marker lost"));
  // The scanner brings the container back when the marker manager reports a marker.
  showMarker(MarkerInstanceId::numeric(2));
  // The container was switched off by OnTrackingLost above, so it is active here only if the
  // scanner turned it on again.
  EXPECT_TRUE(markerContent->activeSelf());
}

TEST_F(ScanTest, AMarkerSlotWithoutChildrenIsSkipped) {
  start();
  Node* n = SceneManager::activeScene()->find("Scan")->addChild("EmptySlot");
  n->addComponent<Trackable>()->kind = TrackableKind::Marker;
  auto* h = n->addComponent<MarkerTrackableEventHandler>();
  EXPECT_EQ(h->container(), nullptr);
  // With no container both calls have nothing to switch; the test passes if they return without
  // touching the null pointer.
  h->OnTrackingFound();
  h->OnTrackingLost();
}

}  // namespace
}  // namespace el::scantest
