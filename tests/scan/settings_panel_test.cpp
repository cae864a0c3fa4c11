// The scan scene's settings panel against a real scanner: language, narration, open and close.

#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "scan/ARHandler.h"
#include "scan/SettingsPanel.h"
#include "support/AppFixture.h"

namespace el {
namespace {

// Drives a SettingsPanel and a real ARHandler placed together in one small scene. SetUp only
// registers the scene's builder; the builder runs when open() loads the scene and reads
// autoNarration, withHandler and parts at that moment, so a test sets them, and any stored
// preference, before it calls open(). After that, calls go in through the panel, and the results
// are read from the labels, the scanner's details and Prefs. A test may call open() again, which
// builds a new scene and points panel and handler at its components.
class SettingsPanelTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    scenes({{"Scan v3", [this](Scene& s) {
               Node* scanner = s.createRoot("Scanner");
               auto* h = scanner->addComponent<ARHandler>();
               h->details.titleLabel = scanner->addChild("Title")->addComponent<Label>();
               h->details.useAutoNarration = autoNarration;
               for (int i = 0; i < parts; ++i) {
                 content::Part p;
                 p.name = "Part " + std::to_string(i);
                 // The index counts from 1 while the position in engineParts counts from 0, so the
                 // part at position 0 has index 1.
                 p.index = i + 1;
                 // Two entries match the two names in the panel's languages, so both 0 and 1 are
                 // valid language numbers.
                 p.language.resize(2);
                 p.language[0].name = "Piston";
                 p.language[1].name = "Omboh";
                 h->engineParts.push_back(p);
               }
               Node* ui = s.createRoot("Settings");
               ui->addComponent<RectTransform>();
               auto* settings = ui->addComponent<SettingsPanel>();
               settings->languages = {"English", "Malay"};
               settings->languageLabel = ui->addChild("Language")->addComponent<Label>();
               settings->narrationLabel = ui->addChild("Narration")->addComponent<Label>();
               if (withHandler) settings->handler = h;
             }}});
  }
  void open() {
    ASSERT_TRUE(runtime().loadNow("Scan v3"));
    // One frame runs before the lookups. They are repeated on each call because the nodes of an
    // earlier load are not the ones on screen now.
    frames(1);
    panel = findNode("Settings")->getComponent<SettingsPanel>();
    handler = findNode("Scanner")->getComponent<ARHandler>();
  }
  std::string languageText() { return panel->languageLabel->text; }
  std::string narrationText() { return panel->narrationLabel->text; }

  bool autoNarration = false;
  bool withHandler = true;
  int parts = 1;
  SettingsPanel* panel = nullptr;
  ARHandler* handler = nullptr;
};

TEST_F(SettingsPanelTest, StartsClosedShowingTheStoredLanguageAndTheScannersNarration) {
  struct Case {
    int language;
    bool automatic;
    const char* languageLabel;
    const char* narrationLabel;
  } cases[] = {{0, false, "Language English", "Narration (Manual)"},
               {1, true, "Language Malay", "Narration (Automatic)"}};
  for (auto& c : cases) {
    // Stored before open(), because the loaded panel is expected to show the stored value: 1 picks
    // the second name and gives "Language Malay".
    Prefs::SetInt("language", c.language);
    autoNarration = c.automatic;
    open();
    EXPECT_EQ(panel->activeLanguage, c.language);
    EXPECT_EQ(languageText(), c.languageLabel);
    EXPECT_EQ(narrationText(), c.narrationLabel);
    // SetUp leaves this field unset, so the panel must have filled in the RectTransform of its own
    // node.
    EXPECT_EQ(panel->panel.get(), rectOf(panel->node()));
    // Closed means scaled to zero.
    EXPECT_EQ(panel->node()->localScale(), Vec3::zero());
  }
}

TEST_F(SettingsPanelTest, LanguageRowCyclesAndADirectChoiceIsClamped) {
  open();
  struct Step {
    std::function<void(SettingsPanel&)> act;
    int language;
  } steps[] = {
      {[](SettingsPanel& p) { p.ChangeLanguage(); }, 1},
      {[](SettingsPanel& p) { p.ChangeLanguage(); }, 0},
      {[](SettingsPanel& p) { p.ChangeLanguage(7); }, 1},
      {[](SettingsPanel& p) { p.ChangeLanguage(-3); }, 0},
      {[](SettingsPanel& p) { p.ChangeLanguage(1); }, 1},
  };
  // The steps share one panel, so each starts from the last result: 0 goes to 1, wraps to 0, then
  // 7 is cut to 1 and -3 is raised to 0.
  for (auto& s : steps) {
    s.act(*panel);
    EXPECT_EQ(panel->activeLanguage, s.language);
    // The fallback of -1 is no valid language, so a missing entry cannot pass for a stored 0.
    EXPECT_EQ(Prefs::GetInt("language", -1), s.language) << "stored by the scanner";
    EXPECT_EQ(handler->details.localization, s.language);
    EXPECT_EQ(languageText(), s.language ? "Language Malay" : "Language English");
  }
}

TEST_F(SettingsPanelTest, ToggleNarrationFlipsTheScannerAndStoresTheChoice) {
  open();
  // autoNarration is false by default, so the first toggle goes to automatic and the second comes
  // back.
  panel->ToggleNarration();
  EXPECT_TRUE(handler->details.useAutoNarration);
  EXPECT_EQ(Prefs::GetInt("autoNarration", -1), 1);
  EXPECT_EQ(narrationText(), "Narration (Automatic)");
  panel->ToggleNarration();
  EXPECT_FALSE(handler->details.useAutoNarration);
  EXPECT_EQ(Prefs::GetInt("autoNarration", -1), 0);
  EXPECT_EQ(narrationText(), "Narration (Manual)");
}

TEST_F(SettingsPanelTest, OpeningStopsTheScannerAndClosingScansAfresh) {
  open();
  // Passes the element of the list itself, since activePart is compared by address.
  handler->OnFound(handler->engineParts[0]);
  ASSERT_EQ(handler->activePart, &handler->engineParts[0]);
  panel->OpenPanel();
  EXPECT_FALSE(handler->isScanning);
  // The scanner has to stop within the call, but the scale gets 0.55 s to reach its end value.
  wait(0.55);
  EXPECT_EQ(panel->node()->localScale(), Vec3::one());

  panel->ClosePanel();
  EXPECT_TRUE(handler->isScanning);
  EXPECT_EQ(handler->activePart, nullptr) << "the selection is cleared";
  EXPECT_EQ(handler->details.titleLabel->text, "Searching for marker");
  wait(0.55);
  EXPECT_EQ(panel->node()->localScale(), Vec3::zero());
}

TEST_F(SettingsPanelTest, WithoutAScannerOrItsPartsTheLanguageStaysInRange) {
  struct Case {
    bool handler;
    int parts;
  } cases[] = {{false, 1}, {true, 0}};
  // The first case has no scanner; the second has one whose engineParts is empty.
  for (auto& c : cases) {
    withHandler = c.handler;
    parts = c.parts;
    open();
    panel->ChangeLanguage();
    // With a part in the list, 5 would be cut to 1. Without a scanner or parts the language falls
    // to 0.
    panel->ChangeLanguage(5);
    EXPECT_EQ(panel->activeLanguage, 0);
    EXPECT_EQ(languageText(), "Language English");
    panel->ToggleNarration();  // nothing to toggle; no crash
    panel->OpenPanel();
    panel->ClosePanel();
  }
  EXPECT_TRUE(Log::contains("The settings panel has no scanner to set"));
}

}  // namespace
}  // namespace el
