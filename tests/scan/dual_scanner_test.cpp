// The dual scanner: taking over the scene's coded-marker scanner, pictures that hand it their
// records while it searches, and its return to searching.

#include "ScannerFixture.h"
#include "platform/app/Url.h"

namespace el::scantest {
namespace {

class DualScannerTest : public ScannerTest {
 protected:
  void SetUp() override {
    ScannerTest::SetUp();
    withDual = true;
  }
};

TEST_F(DualScannerTest, CopiesTheContentSettingsOfTheScannerAndSwitchesItOff) {
  start([&] {
    scanner->partID = 7;  // run-time state is not content: not copied
    scanner->isScanEnabled = false;
  });
  ASSERT_NE(dual, nullptr);
  EXPECT_FALSE(scanner->node()->activeSelf());
  EXPECT_FALSE(scanner->started()) << "the copied scanner never starts";
  EXPECT_EQ(tracker().markerManager().markerFound.count(), 1u) << "only the dual one listens";
  // Every copied field, against the scanner's value.
  EXPECT_EQ(dual->details.audioSource.get(), scanner->details.audioSource.get());
  EXPECT_EQ(dual->details.beep.get(), scanner->details.beep.get());
  EXPECT_EQ(dual->details.titleLabel.get(), titleLabel) << "its own label was replaced";
  EXPECT_EQ(dual->details.descriptionLabel.get(), scanner->details.descriptionLabel.get());
  EXPECT_EQ(dual->reticle.get(), scanner->reticle.get());
  EXPECT_EQ(dual->details.playIcon.get(), scanner->details.playIcon.get());
  EXPECT_EQ(dual->details.playLabel.get(), scanner->details.playLabel.get());
  EXPECT_EQ(dual->details.pauseIcon.get(), scanner->details.pauseIcon.get());
  EXPECT_EQ(dual->details.videoIcon.get(), scanner->details.videoIcon.get());
  EXPECT_EQ(dual->details.videoLabel.get(), scanner->details.videoLabel.get());
  EXPECT_EQ(dual->details.disabledColor, disabled);
  EXPECT_EQ(dual->details.enabledColor, enabled) << "its own colour was replaced";
  EXPECT_EQ(dual->explodedIndicator.get(), scanner->explodedIndicator.get());
  EXPECT_EQ(dual->homeButton.get(), scanner->homeButton.get());
  EXPECT_EQ(dual->menuContainer.get(), scanner->menuContainer.get());
  EXPECT_EQ(dual->subPanel.get(), scanner->subPanel.get());
  EXPECT_EQ(dual->subMenuTemplate.get(), scanner->subMenuTemplate.get());
  ASSERT_EQ(dual->engineParts.size(), 5u) << "its own table was replaced";
  EXPECT_EQ(dual->engineParts[2].name, "2: Valve");
  EXPECT_EQ(dual->engineParts[2].hologram.get(), valve.hologram);
  EXPECT_EQ(dual->engineParts[0].subcomponents[1].language[1].name, "Pin");
  EXPECT_EQ(dual->partID, -1);
  EXPECT_TRUE(dual->isScanEnabled);
  // It shows parts from the copied table with the copied labels and colours.
  showMarker(3);
  EXPECT_EQ(dual->activePart, &dual->engineParts[2]);
  EXPECT_EQ(title(), "Valve");
  EXPECT_EQ(playIcon->color, enabled);
  EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Valve", "Spring"}));
  EXPECT_TRUE(explodedNode->activeSelf());
}

TEST_F(DualScannerTest, WithoutCopyOrOverrideTheScannerStaysInCharge) {
  start([&] {
    dual->copyHandler = false;
    dual->overrideHandler = false;
  });
  EXPECT_FALSE(dual->node()->activeSelf());
  EXPECT_TRUE(scanner->node()->activeSelf());
  EXPECT_EQ(dual->engineParts.size(), 1u) << "nothing copied";
  showMarker(3);
  EXPECT_EQ(scanner->activePart, &scanner->engineParts[2]);
  EXPECT_EQ(title(), "Valve");
  // Its pictures' found statuses reach a scanner that does not run: nothing is shown.
  see(posterPicture, TrackingStatus::TRACKED);
  EXPECT_EQ(title(), "Valve");
}

TEST_F(DualScannerTest, APictureFoundWhileSearchingIsShownAndNarratedButSelectsNothing) {
  start();
  wait(0.6);
  see(posterPicture, TrackingStatus::TRACKED);
  EXPECT_TRUE(logged("Trackable Poster found"));
  EXPECT_EQ(title(), "Poster");
  EXPECT_EQ(descriptionLabel->text, "Poster text");
  EXPECT_EQ(playIcon->color, enabled);
  EXPECT_EQ(videoIcon->color, enabled);
  EXPECT_TRUE(posterModel->enabled()) << "the platform's found reaction";
  frames(1);
  EXPECT_EQ(playingClip(), "beep");
  EXPECT_TRUE(dual->isScanEnabled);
  EXPECT_EQ(dual->activePart, nullptr);
  EXPECT_FLOAT_EQ(reticleScale(), 1) << "the reticle stays grown";
  EXPECT_FALSE(explodedNode->activeSelf());
  EXPECT_TRUE(menuLabels().empty());
  dual->OpenVideoLink();
  EXPECT_TRUE(Url::requests().empty()) << "no part: the video control does nothing";

  // A coded marker afterwards gets the full part display.
  showMarker(1);
  EXPECT_EQ(dual->activePart, &dual->engineParts[0]);
  EXPECT_EQ(title(), "Piston");
  EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Piston", "Ring", "Pin"}));
  EXPECT_TRUE(explodedNode->activeSelf());
  // While a part is shown, pictures hand nothing over.
  see(chartPicture, TrackingStatus::TRACKED);
  EXPECT_EQ(title(), "Piston");
  EXPECT_FALSE(chartModel->enabled());
}

// The picture handler's decision for each status change, while the scanner searches and
// follows no picture, follows this picture, or follows another one.
TEST_F(DualScannerTest, PictureStatusChanges) {
  enum Follow { None, This, Other };
  struct Case {
    const char* what;
    Follow follow;
    TrackingStatus from, to;
    bool drawn;      // what is drawn over the picture afterwards
    bool handsOver;  // the change makes the scanner show the picture's record
    const char* log;
  } cases[] = {
      {"found while searching", None, TrackingStatus::NO_POSE, TrackingStatus::TRACKED, true, true,
       "Trackable Poster found"},
      {"detected counts as found", None, TrackingStatus::NO_POSE, TrackingStatus::DETECTED, true,
       true, "Trackable Poster found"},
      {"the followed picture", This, TrackingStatus::NO_POSE, TrackingStatus::TRACKED, true, false,
       "Trackable Poster found"},
      {"another picture followed", Other, TrackingStatus::NO_POSE, TrackingStatus::TRACKED, false,
       false, "Trackable Poster found"},
      // Only a change of how it is tracked: the narration going on is not started again.
      {"found again", None, TrackingStatus::TRACKED, TrackingStatus::EXTENDED_TRACKED, true, false,
       "Trackable Poster found"},
      {"lost", None, TrackingStatus::TRACKED, TrackingStatus::NO_POSE, false, false,
       "Trackable Poster lost"},
      {"limited is lost", Other, TrackingStatus::TRACKED, TrackingStatus::LIMITED, false, false,
       "Trackable Poster found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    // Set once the scene runs: its first StartScan forgets a followed picture.
    if (c.follow == This) dual->trackable = posterPicture;
    if (c.follow == Other) dual->trackable = chartPicture;
    if (c.from != TrackingStatus::NO_POSE) see(posterPicture, c.from);
    titleLabel->setText("");  // what the change itself shows
    see(posterPicture, c.to);
    EXPECT_EQ(posterModel->enabled(), c.drawn);
    EXPECT_EQ(title() == "Poster", c.handsOver);
    EXPECT_TRUE(logged(c.log));
    app_.reset();
    tracker().reset();
    Log::clear();
  }
}

TEST_F(DualScannerTest, ScanningAgainWithAFollowedPictureReturnsToSearching) {
  start();
  showMarker(1);
  dual->trackable = posterPicture;  // as content may set it
  dual->StartScan();                // the marker is still in view, but the followed picture decides
  EXPECT_TRUE(dual->isScanEnabled);
  EXPECT_FALSE(dual->trackable);
  EXPECT_EQ(dual->activePart, nullptr);
  EXPECT_EQ(title(), "Searching for marker");
  EXPECT_FALSE(piston.preview->activeSelf());
  EXPECT_FALSE(explodedNode->activeSelf());
  wait(0.6);
  EXPECT_FLOAT_EQ(reticleScale(), 1);
  // Without a followed picture it is the coded-marker scanner's StartScan.
  showMarker(3);
  hideMarker(3);
  ASSERT_EQ(dual->partID, 2);
  dual->StartScan();  // marker 1 is still in view: part 0's marker, another part
  EXPECT_EQ(dual->partID, 0);
  EXPECT_FALSE(dual->isScanEnabled);
}

}  // namespace
}  // namespace el::scantest
