// The scanner's details panel: texts per language, the play and video controls, and the
// narration's clips and their timing on the simulated clock.

#include "ScanFixture.h"
#include "platform/app/Url.h"

namespace el::scantest {
namespace {

class NarrationTest : public ScanTest {
 protected:
  // Selects Piston (spoken description) or Crankshaft (none) by its coded marker.
  void select(int markerId) {
    showMarker(MarkerInstanceId::numeric(static_cast<std::uint64_t>(markerId)));
  }
  std::string playing() const {
    const AudioClip* c = scanner->details.audioSource->playingClip();
    return c ? c->file : "";
  }
  bool narrating() const { return scanner->details.narrating; }
};

// The clips at points well inside each one; the selection's frame is t = 0.
TEST_F(NarrationTest, RecognitionPlaysBeepAndTitleAndTheDescriptionOnlyWithAutoNarration) {
  struct Case {
    bool autoNarration;
    std::vector<std::pair<double, std::string>> at;  // seconds after selection, clip
  } cases[] = {
      {false, {{0.1, "beep"}, {0.45, "Piston_en"}, {1.0, ""}, {2.0, ""}}},
      {true, {{0.1, "beep"}, {0.45, "Piston_en"}, {1.2, ""}, {1.9, "Piston_d_en"}, {2.9, ""}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.autoNarration ? "automatic" : "manual");
    start([&] { scanner->details.useAutoNarration = c.autoNarration; });
    select(1);
    double t = 0;
    for (auto& [when, clip] : c.at) {
      // The table holds times since the selection, so each wait is the difference from the last
      // one, and the times have to ascend.
      wait(when - t);
      t = when;
      EXPECT_EQ(playing(), clip) << "at " << when;
    }
    EXPECT_EQ(playText(), "Play");
    EXPECT_FALSE(narrating());
    EXPECT_EQ(scanner->details.playIcon->overrideSprite.get(), nullptr);
    app_.reset();
    tracker().reset();
  }
}

// The settings panel stores the learner's choice; opening the scene again keeps it, whatever
// the scene's own setting. Without a stored choice the scene's setting stands.
TEST_F(NarrationTest, TheStoredNarrationChoiceHoldsWhenTheSceneOpensAgain) {
  struct Case {
    int stored;  // -1: none
    bool inScene;
    // A stored choice is set against the opposite scene setting, so the expected value can come
    // only from the store. With nothing stored, both scene settings are tried and must come
    // through unchanged.
    bool expected;
  } cases[] = {{1, false, true}, {0, true, false}, {-1, true, true}, {-1, false, false}};
  for (auto& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored) + (c.inScene ? ", scene on" : ", scene off"));
    prefs_.clear();
    if (c.stored >= 0) prefs_ = {{"autoNarration", c.stored}};
    start([&] { scanner->details.useAutoNarration = c.inScene; });
    EXPECT_EQ(scanner->details.useAutoNarration, c.expected);
    app_.reset();
    tracker().reset();
  }
}

TEST_F(NarrationTest, ThePlayControlShowsStopWhileNarratingAndStopsEverything) {
  start();
  select(1);
  EXPECT_EQ(playText(), "Stop");
  EXPECT_EQ(scanner->details.playIcon->overrideSprite, pauseSprite);
  EXPECT_TRUE(narrating());
  wait(0.1);  // the beep
  scanner->PlayStopNarration();
  EXPECT_FALSE(narrating());
  EXPECT_EQ(playing(), "");
  EXPECT_EQ(playText(), "Play");
  EXPECT_EQ(scanner->details.playIcon->overrideSprite.get(), nullptr);
  wait(1);
  EXPECT_EQ(playing(), "") << "the stopped narration does not go on";

  // From the play control: title, then a second later the description, without the beep.
  scanner->PlayStopNarration();
  EXPECT_EQ(playing(), "Piston_en");
  // Counted from the second press, 0.8 s lies in the pause after the 0.5 s title, where the
  // control still shows "Stop". 1.7 s lies inside the description, which runs from about 1.5 s to
  // 2.5 s, and 2.7 s is past its end.
  wait(0.8);
  EXPECT_EQ(playing(), "");
  EXPECT_EQ(playText(), "Stop");
  wait(0.9);
  EXPECT_EQ(playing(), "Piston_d_en");
  wait(1.0);
  EXPECT_EQ(playText(), "Play");
}

TEST_F(NarrationTest, APartWithoutDescriptionVoiceOverIsDisabledButStillSpeaksItsTitle) {
  start();
  select(2);  // Crankshaft
  EXPECT_EQ(scanner->details.playIcon->color, disabled);
  EXPECT_EQ(scanner->details.playLabel->color, disabled);
  // Lets the beep and title of the recognition end, at about 0.7 s. While they run,
  // PlayStopNarration would stop them instead of starting the title.
  wait(1);
  scanner->PlayStopNarration();
  EXPECT_EQ(playing(), "Crankshaft_en");
  EXPECT_EQ(playText(), "Stop");
  // Just past the 0.5 s title. With a description to come the control would still show "Stop" at
  // this point, so "Play" proves that the pause is skipped along with the clip.
  wait(0.6);
  EXPECT_EQ(playText(), "Play") << "the missing description is skipped at once";
}

TEST_F(NarrationTest, MissingClipsAreSkipped) {
  start([&] {
    scanner->details.beep.reset();
    for (auto& l : scanner->engineParts[0].detail->language) l.nameVO.reset();
  });
  // No wait follows, so the narration has to begin and end within the selection itself.
  select(1);
  EXPECT_FALSE(narrating()) << "nothing to play: the narration ends at once";
  EXPECT_EQ(playText(), "Play");
}

TEST_F(NarrationTest, ReturningToScanningStopsTheNarration) {
  start();
  select(1);
  wait(0.3);
  scanner->EnableScan(true);
  EXPECT_FALSE(narrating());
  EXPECT_EQ(playing(), "");
  EXPECT_EQ(playText(), "Play");
}

// With a part selected, the index is held to that part's languages, 0 to 1, and the held value is
// stored: 5 becomes 1 and -1 becomes 0. With none selected there is nothing to hold it to, so it
// is stored as given.
TEST_F(NarrationTest, ChangeLanguageClampsToThePartsLanguagesAndStoresTheChoice) {
  struct Case {
    bool selected;
    int index;
    std::string title;
    int stored;
  } cases[] = {
      {true, 5, "Omboh", 1},
      {true, 1, "Omboh", 1},
      {true, 0, "Piston", 0},
      {true, -1, "Piston", 0},
      {false, 5, "Searching for marker", 5},
      {false, -1, "Searching for marker", -1},
  };
  start();
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + (c.selected ? " selected" : " none"));
    scanner->EnableScan(true);
    if (c.selected) {
      select(1);
      // Hiding the marker keeps the part selected, and lets a later round find the same marker
      // afresh.
      hideMarker(MarkerInstanceId::numeric(1));
    }
    scanner->ChangeLanguage(c.index);
    EXPECT_EQ(title(), c.title);
    EXPECT_EQ(Prefs::GetInt("language", -9), c.stored);
    EXPECT_EQ(scanner->details.localization, c.stored);
  }
}

TEST_F(NarrationTest, AStoredLanguageAPartLacksShowsItsLastOne) {
  prefs_.push_back({"language", 5});
  start();
  select(1);
  EXPECT_EQ(title(), "Omboh");
  wait(0.45);
  EXPECT_EQ(playing(), "Piston_my");
}

TEST_F(NarrationTest, ClipsThatStartAfterALanguageChangeUseTheNewLanguage) {
  start([&] { scanner->details.useAutoNarration = true; });
  select(1);
  wait(0.45);
  EXPECT_EQ(playing(), "Piston_en");
  scanner->ChangeLanguage(1);
  EXPECT_EQ(playing(), "Piston_en") << "the running clip is not restarted";
  // 0.45 + 1.45 = 1.9 s after the selection, inside the description. Its language is looked up
  // when the clip starts, not when the narration begins.
  wait(1.45);
  EXPECT_EQ(playing(), "Piston_d_my");
}

TEST_F(NarrationTest, TheVideoControlIsEnabledOnlyForAWellFormedAbsoluteUrl) {
  struct Case {
    int marker;
    Color color;
    bool opens;
  } cases[] = {
      {1, enabled, true},    // https://example.com/piston
      {2, disabled, false},  // www.example.com/crank: no scheme
      {3, disabled, false},  // https://example.com/a b: an unescaped space
  };
  start();
  for (auto& c : cases) {
    SCOPED_TRACE(c.marker);
    scanner->EnableScan(true);
    Url::clearRequests();
    select(c.marker);
    hideMarker(MarkerInstanceId::numeric(static_cast<std::uint64_t>(c.marker)));
    EXPECT_EQ(scanner->details.videoIcon->color, c.color);
    EXPECT_EQ(scanner->details.videoLabel->color, c.color);
    // The grey colour does not block the call, so OpenVideoLink has to check the address itself.
    // Requests pile up between calls, hence the clearing in each round before they are counted.
    scanner->OpenVideoLink();
    EXPECT_EQ(Url::requests().size(), c.opens ? 1u : 0u);
  }
  scanner->EnableScan(true);
  Url::clearRequests();
  scanner->OpenVideoLink();  // nothing selected
  EXPECT_TRUE(Url::requests().empty());
}

}  // namespace
}  // namespace el::scantest
