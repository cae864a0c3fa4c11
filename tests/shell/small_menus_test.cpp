// The frame-rate setting, the version label, the quiz menu and the game's scene helper.

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "shell/DisplayVersion.h"
#include "shell/MiscGameSettings.h"
#include "shell/QuizMenu.h"
#include "shell/SceneHelper.h"
#include "support/AppFixture.h"

namespace el {
namespace {

// Scenes here are built in code through scenes() and then loaded with loadNow. Time moves only
// when a test asks for frames, at the fixture's default of 60 a second.
class SmallMenusTest : public testing::AppFixture {};

TEST_F(SmallMenusTest, FrameRateIsSetBeforeTheFirstFrame) {
  scenes({{"Game", [](Scene& s) {
             s.createRoot("Settings")->addComponent<MiscGameSettings>()->targetFrameRate = 30;
           }}});
  ASSERT_TRUE(runtime().loadNow("Game"));
  // scenes() left the rate at -1 and loading must not change it yet, so the 30 read after one
  // frame can only come from the component itself.
  EXPECT_EQ(Time::targetFrameRate(), -1);
  frames(1);
  EXPECT_EQ(Time::targetFrameRate(), 30);
}

TEST_F(SmallMenusTest, VersionLabelShowsTheVersionAfterOneFixedStep) {
  scenes({{"Home", [](Scene& s) {
             Node* n = s.createRoot("Version");
             n->addComponent<Label>()->text = "version";
             n->addComponent<DisplayVersion>();
           }}});
  ASSERT_TRUE(runtime().loadNow("Home"));
  auto* shown = findNode("Version")->getComponent<Label>();
  EXPECT_EQ(findNode("Version")->getComponent<DisplayVersion>()->label.get(), shown)
      << "the label of its own node, taken on creation";
  frames(1);  // started; the fixed step of this frame came before the task
  EXPECT_EQ(shown->text, "version");
  // 0.05 s is three frames of 1/60 s, which leaves room for a fixed step after the start.
  wait(0.05);
  EXPECT_EQ(shown->text, "v" + Application::version());
}

TEST_F(SmallMenusTest, QuizMenuSlidesItsHomeButtonInAfterADelay) {
  scenes({{"QuizMenu", [](Scene& s) {
             Node* b = s.createRoot("Home");
             b->addComponent<RectTransform>()->setAnchoredPosition({-200, 40});
             s.createRoot("Menu")->addComponent<QuizMenu>()->homeButton = rectOf(b);
           }}});
  ASSERT_TRUE(runtime().loadNow("QuizMenu"));
  RectTransform* home = rectOf(findNode("Home"));
  // 0.7 s is 42 frames, just short of the delay, so the button must still be at its authored x of
  // -200.
  wait(0.7);
  EXPECT_FLOAT_EQ(home->anchoredPosition().x, -200) << "still waiting out its 0.75 s delay";
  // 36 more frames bring the clock to 1.3 s, which leaves 0.55 s after the delay for the slide to
  // end. Only x may move; y keeps its 40.
  wait(0.6);
  EXPECT_FLOAT_EQ(home->anchoredPosition().x, 0);
  EXPECT_FLOAT_EQ(home->anchoredPosition().y, 40);
}

TEST_F(SmallMenusTest, QuizMenuLoadsQuizzesInTheBackgroundAndNeedsAShellToGoHome) {
  // homeButton is left unassigned here, so the menu also has to get through its first frame
  // without a button to slide.
  scenes({{"QuizMenu", [](Scene& s) { s.createRoot("Menu")->addComponent<QuizMenu>(); }},
          {"Objective", [](Scene& s) { s.createRoot("Quiz"); }}});
  ASSERT_TRUE(runtime().loadNow("QuizMenu"));
  frames(1);
  auto* menu = findNode("Menu")->getComponent<QuizMenu>();
  menu->GoHome();
  EXPECT_TRUE(Log::contains("No shell to go home with"));
  menu->LoadScene("Objective");
  // The request alone must not switch scenes; the change shows after the next frame.
  EXPECT_EQ(SceneManager::activeSceneName(), "QuizMenu");
  frames(1);
  EXPECT_EQ(SceneManager::activeSceneName(), "Objective");
}

TEST_F(SmallMenusTest, SceneHelperLoadsAtOnceAndResumesTime) {
  // The order of this list gives the build indices: Game is 0 and GameOver is 1.
  scenes({{"Game", [](Scene& s) { s.createRoot("Helper")->addComponent<SceneHelper>(); }},
          {"GameOver", [](Scene& s) { s.createRoot("Helper")->addComponent<SceneHelper>(); }}});
  struct Case {
    const char* how;
    std::function<void(SceneHelper&)> load;
    const char* scene;
  } cases[] = {
      {"by name", [](SceneHelper& h) { h.LoadScene(std::string("GameOver")); }, "GameOver"},
      {"by build index", [](SceneHelper& h) { h.LoadScene(1); }, "GameOver"},
      {"by build index 0", [](SceneHelper& h) { h.LoadScene(0); }, "Game"},
  };
  for (auto& c : cases) {
    // Each case starts again from Game, as the one before may have left GameOver active.
    ASSERT_TRUE(runtime().loadNow("Game"));
    frames(1);
    Time::setTimeScale(0);  // the game is paused
    c.load(*findNode("Helper")->getComponent<SceneHelper>());
    EXPECT_EQ(SceneManager::activeSceneName(), c.scene) << c.how;
    // The last case reloads the scene it is already in, so its name proves little there; the time
    // scale going from 0 back to 1 shows that the call took effect.
    EXPECT_EQ(Time::timeScale(), 1) << c.how;
  }
}

TEST_F(SmallMenusTest, SceneHelperOperationsAreCallableByNameWithTheirArgument) {
  scenes({{"Game", [](Scene& s) { s.createRoot("Helper")->addComponent<SceneHelper>(); }},
          {"GameOver", [](Scene& s) { s.createRoot("Helper")->addComponent<SceneHelper>(); }}});
  ASSERT_TRUE(runtime().loadNow("Game"));
  frames(1);
  auto* h = findNode("Helper")->getComponent<SceneHelper>();
  EXPECT_TRUE(callMethod(*h, "LoadScene", std::string("GameOver")));
  EXPECT_EQ(SceneManager::activeSceneName(), "GameOver");
  // The load replaced the scene, so the helper has to be looked up again; the pointer taken in
  // Game must not be used any more.
  h = findNode("Helper")->getComponent<SceneHelper>();
  EXPECT_TRUE(callMethod(*h, "Quit", {}));
  EXPECT_TRUE(runtime().quitRequested());
}

}  // namespace
}  // namespace el
