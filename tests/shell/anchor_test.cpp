// The shell on the shipped "Home" scene plus two small scenes of the test's own.

#include "shell/Anchor.h"

#include "platform/store/Settings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "shell/PersistentObject.h"
#include "support/AppFixture.h"

namespace el {
namespace {

class ShellTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    copyShippedAsset("scenes/Home.json");
    copyShippedAsset("pictures/logo.png");
    writeAsset("scenes/ExplodedViewer2.json", R"({"nodes": [{"name": "Viewer"}]})");
    writeAsset("scenes/Other.json", R"({"nodes": [{"name": "Other"}]})");
    writeScenes({"Home", "ExplodedViewer2", "Other"});
    ASSERT_TRUE(startApp());
    frames(200);  // the home screen is up
  }
  RectTransform* rect(const char* path) { return rectOf(findNode(path)); }
};

TEST_F(ShellTest, PausingKeepsTheChosenPartOnlyInTheExplodedViewer) {
  struct Case {
    const char* scene;
    bool kept;
  } cases[] = {{"ExplodedViewer2", true}, {"Other", false}, {"Home", false}};
  for (auto& c : cases) {
    ASSERT_TRUE(app_->runtime().loadNow(c.scene));
    Prefs::SetInt("chosenPart", 2);
    app_->runtime().pause(true);
    EXPECT_EQ(Prefs::HasKey("chosenPart"), c.kept) << c.scene;
  }
}

TEST_F(ShellTest, LoadingAnotherSceneLeavesTheShellLookAsItIs) {
  float right = rect("ShellCanvas/Background")->offsetMax().x;
  float logoY = rect("ShellCanvas/Background/Logo")->anchoredPosition().y;
  ASSERT_TRUE(app_->runtime().loadNow("Other"));
  frames(120);
  EXPECT_FLOAT_EQ(rect("ShellCanvas/Background")->offsetMax().x, right);
  EXPECT_FLOAT_EQ(rect("ShellCanvas/Background/Logo")->anchoredPosition().y, logoY);
  EXPECT_EQ(findNode("Other")->name(), "Other");
}

TEST_F(ShellTest, GoingHomeCancelsTweensClosesTheCurtainAndLoadsHomeAfterTheDuration) {
  ASSERT_TRUE(app_->runtime().loadNow("Other"));
  RectTransform* bg = rect("ShellCanvas/Background");
  bg->setAnchoredPosition({-1920, 0});  // a scan scene slid the curtain away
  RectTransform* scan = rect("ShellCanvas/Menu/Scan");
  tweenAnchorPosX(scan, 500, 10);
  Anchor::Instance->GoHome();
  EXPECT_FALSE(tweens().isTweening(scan));
  frames(60);  // loadingAnimationDuration: the curtain is closed, "Home" is asked for
  EXPECT_NEAR(bg->anchoredPosition().x, 0, 1e-3);
  EXPECT_EQ(SceneManager::activeSceneName(), "Other");
  frames(1);
  EXPECT_EQ(SceneManager::activeSceneName(), "Home");
  EXPECT_EQ(findObjectsOfType<Anchor>().size(), 1u) << "the duplicate shell removed itself";
  EXPECT_EQ(findObjectsOfType<PersistentObject>().size(), 1u);
  frames(120);
  EXPECT_FLOAT_EQ(scan->anchoredPosition().x, 0);
}

TEST_F(ShellTest, AShellThatGoesTakesItsSceneLoadedListenerWithIt) {
  const size_t listening = SceneManager::sceneLoaded().count();
  Anchor* shell = Anchor::Instance.get();
  ASSERT_NE(shell, nullptr);
  Anchor::Instance.reset();  // it is not the live instance when it goes, as a duplicate is not
  shell->node()->parent()->destroy();
  frames(1);
  EXPECT_EQ(SceneManager::sceneLoaded().count(), listening - 1);
  // The event is raised again: nothing may reach the shell that went (an ASan build checks).
  ASSERT_TRUE(app_->runtime().loadNow("Home"));
  frames(200);
  EXPECT_EQ(SceneManager::sceneLoaded().count(), listening);
}

TEST_F(ShellTest, ExitDeletesTheChosenPartAndQuits) {
  Prefs::SetInt("chosenPart", 1);
  Anchor::Instance->ExitApp();
  EXPECT_FALSE(Prefs::HasKey("chosenPart"));
  EXPECT_FALSE(app_->frame()) << "the app quit at the end of that frame";
}

}  // namespace
}  // namespace el
