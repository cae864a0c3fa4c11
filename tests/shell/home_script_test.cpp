// The home screen's language chooser, website and exit buttons.

#include <gtest/gtest.h>

#include "platform/app/Url.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "shell/HomeScript.h"
#include "support/AppFixture.h"

namespace el {
namespace {

constexpr Color kSelected{0.1f, 0.6f, 0.3f, 1};
constexpr Color kDeselected{0.8f, 0.8f, 0.8f, 1};

// The scene is built by a callback that runs when "Home" is loaded and reads `website` at that
// moment. A test that changes `website` must call open() afterwards for the change to reach the
// component.
class HomeScriptTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    scenes({{"Home", [this](Scene& s) {
               Node* ui = s.createRoot("HomeCanvas");
               Node* panel = ui->addChild("LanguagePanel");
               panel->addComponent<RectTransform>();
               auto* h = ui->addChild("Home")->addComponent<HomeScript>();
               h->langPanel = rectOf(panel);
               h->langLabel = ui->addChild("Language")->addComponent<Label>();
               h->selectedColor = kSelected;
               h->deselectedColor = kDeselected;
               // The order matters: position 0 is English and position 1 is Malay, matching the
               // language numbers passed to SetLanguage().
               h->buttonGraphics = {panel->addChild("English")->addComponent<Image>(),
                                    panel->addChild("Malay")->addComponent<Image>()};
               h->websiteURL = website;
             }}});
  }
  void open() {
    ASSERT_TRUE(runtime().loadNow("Home"));
    // Looked up again on each call, because loading "Home" builds a new component and the pointer
    // from an earlier open() no longer applies.
    home = findNode("HomeCanvas/Home")->getComponent<HomeScript>();
    frames(3);  // start, then DelayedStart one fixed step later
  }
  Color colorOf(const char* button) {
    return findNode((std::string("HomeCanvas/LanguagePanel/") + button).c_str())
        ->getComponent<Image>()
        ->color;
  }
  bool panelOpen() { return findNode("HomeCanvas/LanguagePanel")->activeSelf(); }

  std::string website = "https://enginelab.example.org/";
  HomeScript* home = nullptr;
};

// The cases pin how out-of-range values are read: 2 counts as Malay like 1, and -5 counts as
// English like 0.
TEST_F(HomeScriptTest, StartAppliesTheStoredLanguageAndClosesThePanel) {
  struct Case {
    int stored;  // -1: absent
    const char* label;
    bool malaySelected;
  } cases[] = {{-1, "Language (EN)", false},
               {0, "Language (EN)", false},
               {1, "Language (MY)", true},
               {2, "Language (MY)", true},
               {-5, "Language (EN)", false}};
  for (auto& c : cases) {
    // Deleting the key makes this case independent of whatever the store held before.
    if (c.stored == -1)
      Prefs::DeleteKey("language");
    else
      Prefs::SetInt("language", c.stored);
    open();
    EXPECT_EQ(home->langLabel->text, c.label) << c.stored;
    EXPECT_EQ(colorOf("English"), c.malaySelected ? kDeselected : kSelected) << c.stored;
    EXPECT_EQ(colorOf("Malay"), c.malaySelected ? kSelected : kDeselected) << c.stored;
    EXPECT_FALSE(panelOpen()) << c.stored;
    EXPECT_FALSE(home->isLangPanelOpen);
    // The fallback 99 would reveal a key that was never written. An absent language ends up stored
    // as 0, while 2 and -5 stay as they were and are not clamped.
    EXPECT_EQ(Prefs::GetInt("language", 99), c.stored == -1 ? 0 : c.stored)
        << "written back as read";
  }
}

// Starts from the closed panel that open() leaves: SetLanguage(1) opens it, SetLanguage(0) closes
// it, and the plain toggle opens it again.
TEST_F(HomeScriptTest, EverySetLanguageStoresItAndFlipsThePanel) {
  open();
  home->SetLanguage(1);
  EXPECT_EQ(Prefs::GetInt("language"), 1);
  EXPECT_EQ(home->langLabel->text, "Language (MY)");
  EXPECT_TRUE(panelOpen()) << "a choice while closed opens it";
  home->SetLanguage(0);
  EXPECT_EQ(Prefs::GetInt("language"), 0);
  EXPECT_FALSE(panelOpen());
  home->ToggleLanguagePanel();
  EXPECT_TRUE(panelOpen());
}

TEST_F(HomeScriptTest, WebsiteButtonOpensTheAddressSetInTheScene) {
  struct Case {
    const char* address;
    bool opened;
  } cases[] = {{"https://enginelab.example.org/", true},
               {"enginelab.example.org/about", false},
               {"", false}};
  for (auto& c : cases) {
    website = c.address;
    // Requests and log lines pile up across the loop, so both are cleared; otherwise the first
    // case's request would still be listed in the second.
    Url::clearRequests();
    Log::clear();
    open();
    home->OpenWebsite();
    // An address without a scheme and an empty one must leave no request at all, and must log the
    // message checked below.
    EXPECT_EQ(Url::requests(),
              c.opened ? std::vector<std::string>{c.address} : std::vector<std::string>{})
        << c.address;
    EXPECT_EQ(Log::contains("is not a well-formed absolute URL"), !c.opened) << c.address;
  }
}

TEST_F(HomeScriptTest, ExitLogsAndQuits) {
  open();
  home->ExitApp();
  EXPECT_TRUE(Log::contains("app quit"));
  // Checks the request itself; no frame is run afterwards to carry it out.
  EXPECT_TRUE(runtime().quitRequested());
}

}  // namespace
}  // namespace el
