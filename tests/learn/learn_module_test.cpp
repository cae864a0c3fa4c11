// The topic browser: where the topic buttons wait, what opening a topic shows and when, the
// notes/videos switch, back to the grid and home, and the races closed around them.

#include <gtest/gtest.h>

#include "app/App.h"
#include "learn/LearnModuleManager.h"
#include "platform/app/Url.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/store/Settings.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "scan/ScanAnimator.h"

namespace el {
namespace {

// Runs a LearnModuleManager on a canvas built in code and checks where its parts stand after set
// amounts of simulated time. SetUp() loads an empty "Learn" scene, build() fills it and wakes the
// manager, and wait() steps the runtime at 60 frames a second, so each timing below is a count of
// frames. The raw pointers m and view point into the loaded scene, so a test that loads again must
// call build() before using them.
class LearnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::registerAllTypes();
    Log::setEcho(false);
    Log::clear();
    Prefs::DeleteAll();
    Time::setTargetFrameRate(-1);
    // Both scenes are built empty. "Home" is listed so that leaving the topic browser has a scene
    // to load.
    rt.setSceneSource({{"Learn", "Home"}, [](const std::string&, Scene&) { return true; }});
    // The hiding distances expected below follow from this size: 1920 sideways for the buttons and
    // 2 x 1080 down for the notes.
    rt.setScreenSize(1920, 1080);
    ASSERT_TRUE(rt.loadNow("Learn"));
  }
  RectTransform* rect(Node* parent, const std::string& name, Vec2 pos = {},
                      Vec2 size = {200, 100}) {
    Node* n = parent->addChild(name);
    auto* r = n->addComponent<RectTransform>();
    r->setAnchoredPosition(pos);
    r->setSizeDelta(size);
    return r;
  }
  // The scene's layout, with `topics` buttons and notes pages and `lists` video lists.
  LearnModuleManager* build(int topics, int lists, bool withAnimator = false) {
    // Built switched off, as a scene file is read: the manager wakes with its fields set.
    Node* canvas = rt.activeScene()->createRoot("Canvas");
    canvas->setActive(false);
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
    m = canvas->addComponent<LearnModuleManager>();
    m->TopicTitle = rect(canvas, "TopicTitle", {}, {600, 80});
    m->SubTopicTitle = rect(canvas, "SubTopicTitle", {}, {800, 80});
    rect(m->SubTopicTitle->node(), "Label")->node()->addComponent<Label>();
    m->MediaSwitchButton = rect(canvas, "Switch", {}, {300, 80});
    // The tests read m->NotesIcon and m->VideosIcon, which are not assigned here: the manager
    // fills them in itself.
    rect(m->MediaSwitchButton->node(), "NotesIcon");
    rect(m->MediaSwitchButton->node(), "VideosIcon");
    m->ContentRect = rect(canvas, "Backdrop");
    m->ContentRect->node()->addComponent<CanvasGroup>();
    m->ContentRect->node()->setActive(false);
    m->Notes = rect(canvas, "Notes", {0, -60}, {1600, 800});
    m->Notes->node()->addComponent<CanvasGroup>();
    Node* content = rect(m->Notes->node(), "Content")->node();
    // A start other than 0 is needed, or the check that a topic opens at the top of its notes
    // would pass by itself.
    content->setLocalPosition({0, 250, 0});  // scrolled down
    m->Videos = rect(canvas, "Videos", {0, -3000}, {1600, 800});
    m->Videos->node()->addComponent<CanvasGroup>();
    view = m->Videos->node()->addComponent<ScrollView>();
    for (int i = 0; i < topics; ++i) {
      // Button i stands at x = -600 + 300 i, so button 0 is at -600 and button 2 at 0.
      m->Topics.push_back(rect(canvas, "Topic" + std::to_string(i), {-600.0f + 300 * i, 100}));
      m->NotesSubTopics.push_back(rect(content, "Notes page " + std::to_string(i)));
    }
    for (int i = 0; i < lists; ++i)
      m->VideoSubTopics.push_back(rect(m->Videos->node(), "List" + std::to_string(i)));
    m->homeButton = rect(canvas, "Home", {-260, 0}, {220, 80});
    if (withAnimator) canvas->addComponent<ScanAnimator>();
    canvas->setActive(true);
    frames(1);
    return m;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.frame(1.0 / 60);
  }
  // Rounds to the nearest frame, so 0.55 s is 33 frames. Plain truncation could lose a frame when
  // the product falls just below a whole number.
  void wait(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  Vec2 at(const Ref<RectTransform>& r) { return r->anchoredPosition(); }
  // Only for rects that build() gives a CanvasGroup: ContentRect, Notes and Videos. The component
  // is used without a null check.
  float alpha(const Ref<RectTransform>& r) { return r->node()->getComponent<CanvasGroup>()->alpha; }

  Runtime rt;
  LearnModuleManager* m = nullptr;
  ScrollView* view = nullptr;
};

TEST_F(LearnTest, TopicButtonsWaitOffScreenTheLargerHalfOnTheLeft) {
  struct Case {
    int topics, left;
  } cases[] = {{5, 3}, {4, 2}, {1, 1}, {6, 3}};
  for (const Case& c : cases) {
    // Loading again drops the canvas of the case before, so its buttons and tweens do not mix with
    // the new ones.
    ASSERT_TRUE(rt.loadNow("Learn"));
    build(c.topics, 0);
    const float w = 1920;  // the canvas is as wide as the screen here
    for (int j = 0; j < c.topics; ++j) {
      const float dx = j < c.left ? -w : w;
      EXPECT_FLOAT_EQ(m->HidePosTopics[j].x - m->DisplayPosTopics[j].x, dx) << c.topics << " " << j;
      EXPECT_FLOAT_EQ(at(m->Topics[j]).x, m->HidePosTopics[j].x);
    }
    // The title and the switch hide by their own widths, 600 to the left and 300 to the right,
    // while the notes wait two screen heights down, at -60 - 2160 = -2220.
    EXPECT_FLOAT_EQ(at(m->TopicTitle).x, -600);
    EXPECT_FLOAT_EQ(at(m->MediaSwitchButton).x, 300);
    EXPECT_FLOAT_EQ(at(m->Notes).y, -60 - 2 * 1080);
  }
  // The grid comes in from 1 s: the title over 0.7 s, the buttons 0.1 s apart over 0.6 s.
  wait(1.0 + 0.05);
  // Only the last case, six topics, is still loaded here, so the timings that follow are for six
  // buttons.
  EXPECT_GT(at(m->TopicTitle).x, -600);
  EXPECT_FLOAT_EQ(at(m->Topics[5]).x, m->HidePosTopics[5].x);
  wait(1.1);  // the last button starts at 1.5 s and ends at 2.1 s
  for (int j = 0; j < 6; ++j) EXPECT_NEAR(at(m->Topics[j]).x, m->DisplayPosTopics[j].x, 0.01) << j;
  EXPECT_FLOAT_EQ(at(m->TopicTitle).x, 0);
  EXPECT_FLOAT_EQ(at(m->homeButton).x, 0);
  EXPECT_FALSE(m->Notes->node()->activeSelf());
}

TEST_F(LearnTest, OpeningATopicShowsItsNameNotesAndVideosSwitch) {
  build(5, 5);
  wait(2);
  m->SelectedTopic(2);
  EXPECT_TRUE(m->isAnimating);
  EXPECT_TRUE(m->NotesSubTopics[2]->node()->activeSelf());
  EXPECT_FALSE(m->NotesSubTopics[0]->node()->activeSelf());
  EXPECT_EQ(m->NotesSubTopics[2]->node()->parent()->localPosition().y, 0)
      << "the notes show from their top";
  EXPECT_TRUE(m->VideoSubTopics[2]->node()->activeSelf());
  EXPECT_EQ(view->content.get(), m->VideoSubTopics[2].get());
  EXPECT_TRUE(m->isShowingNotes);
  // The switch wears the icon of the medium a tap would bring, not of the one on show.
  EXPECT_TRUE(m->VideosIcon->activeSelf());
  EXPECT_FALSE(m->NotesIcon->activeSelf());
  m->SelectedTopic(4);  // refused while opening
  EXPECT_TRUE(m->NotesSubTopics[2]->node()->activeSelf());
  // The page's parts start at 0.1 x (5 + 1) s and arrive 0.75 s later.
  wait(0.55);
  // Still hidden by its full width of 800, because 0.55 s is just short of the 0.6 s start.
  EXPECT_FLOAT_EQ(at(m->SubTopicTitle).x, -800);
  EXPECT_TRUE(m->isAnimating);
  wait(0.1);
  // The flag falls when the parts start to move at 0.6 s, not when they arrive at 1.35 s.
  EXPECT_FALSE(m->isAnimating);
  // The heading is taken from the node name of the notes page, so renaming a page changes what is
  // shown.
  EXPECT_EQ(m->SubTopicTitle->node()->child(0)->getComponent<Label>()->text, "Notes page 2");
  wait(0.8);
  EXPECT_FLOAT_EQ(at(m->SubTopicTitle).x, 0);
  EXPECT_FLOAT_EQ(at(m->MediaSwitchButton).x, 0);
  EXPECT_FLOAT_EQ(at(m->Notes).y, -60);
  EXPECT_NEAR(alpha(m->ContentRect), 0.85f, 1e-4);
  EXPECT_TRUE(m->ContentRect->node()->activeSelf());
}

TEST_F(LearnTest, TheSwitchCrossFadesAndTwoTapsReturnToTheNotes) {
  build(3, 3);
  wait(2);
  m->SelectedTopic(0);
  // With three topics the parts start at 0.1 x (3 + 1) = 0.4 s and arrive at 1.15 s, so the page
  // is at rest before the switch is tapped.
  wait(1.5);
  m->ToggleVideoNotes();
  EXPECT_TRUE(m->Videos->node()->activeSelf());
  wait(0.25);
  EXPECT_GT(alpha(m->Videos), 0.2f);
  EXPECT_LT(alpha(m->Videos), 1.0f);
  // Switched back before the fade ended: the medium shown stays switched on.
  m->ToggleVideoNotes();
  wait(0.6);
  // Fails if the end of the interrupted fade still switches the notes off.
  EXPECT_TRUE(m->Notes->node()->activeSelf());
  EXPECT_FLOAT_EQ(alpha(m->Notes), 1);
  EXPECT_FALSE(m->Videos->node()->activeSelf());
  m->ToggleVideoNotes();
  wait(0.6);
  EXPECT_TRUE(m->Videos->node()->activeSelf());
  EXPECT_FALSE(m->Notes->node()->activeSelf());
  EXPECT_TRUE(m->NotesIcon->activeSelf());
}

TEST_F(LearnTest, BackClosesTheTopicThenGoesHome) {
  Node* shell = rt.activeScene()->createRoot("Shell");
  shell->addComponent<RectTransform>();
  build(4, 4, true);
  wait(2);
  m->SelectedTopic(1);
  m->BackButton();  // refused while the topic opens
  // While this is true, Back closes the open topic; once it is false, the next Back leaves for
  // "Home".
  EXPECT_TRUE(m->isBackTopicSelect);
  wait(1.5);
  m->BackButton();
  EXPECT_FALSE(m->isBackTopicSelect);
  wait(0.45);
  EXPECT_FLOAT_EQ(at(m->Topics[0]).x, m->HidePosTopics[0].x) << "the buttons return from 0.5 s";
  wait(0.1);
  EXPECT_FALSE(m->ContentRect->node()->activeSelf())
      << "the backdrop goes when the notes have left";
  EXPECT_FLOAT_EQ(at(m->Notes).y, -60 - 2 * 1080);
  wait(1.2);
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(at(m->Topics[j]).x, m->DisplayPosTopics[j].x, 0.01) << j;
  EXPECT_FALSE(m->Notes->node()->activeSelf());
  m->BackButton();
  EXPECT_TRUE(Log::contains("Learn to Home. Activate Learn-Home Transition"));
  frames(2);
  EXPECT_EQ(SceneManager::activeSceneName(), "Home");
}

TEST_F(LearnTest, ATopicPastTheVideoListsStillOpensAndOneChosenEarlyIsNotUndone) {
  build(4, 2);
  // Chosen while the grid is still coming in: the grid's last step must not hide the notes.
  wait(1.2);
  m->SelectedTopic(3);
  // The four buttons would have finished coming in at 1.9 s, so this wait runs past the grid's
  // last step as well as the opening of the topic.
  wait(2);
  EXPECT_TRUE(m->Notes->node()->activeSelf());
  EXPECT_TRUE(m->NotesSubTopics[3]->node()->activeSelf());
  // Topic 3 has no list of its own, and the last list must not be shown in its place.
  EXPECT_FALSE(m->VideoSubTopics[1]->node()->activeSelf());
  // The buttons were still sliding in when the topic was chosen; opening it must win over that
  // movement and leave them hidden.
  for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(at(m->Topics[j]).x, m->HidePosTopics[j].x) << j;
  Log::clear();
  m->BackButton();
  wait(2);
  m->SelectedTopic(9);
  EXPECT_TRUE(Log::contains("there is no topic 9"));
  // A refused index must not leave the flag set, since a set flag blocks further choices.
  EXPECT_FALSE(m->isAnimating);
}

TEST_F(LearnTest, VideoEntriesOpenTheirAddressAndTheHomeButtonHidesAndReturns) {
  build(2, 2);
  // The recorded requests are static and outlive the runtime, so earlier ones would upset the
  // count.
  Url::clearRequests();
  m->OpenVideoLink("https://example.org/four-strokes");
  ASSERT_EQ(Url::requests().size(), 1u);
  EXPECT_EQ(Url::requests()[0], "https://example.org/four-strokes");
  wait(2);
  m->HideHomeButton();
  wait(0.55);
  // Hidden means one button width, 220, to the left of its place at 0, not the -260 it was built
  // at.
  EXPECT_FLOAT_EQ(at(m->homeButton).x, -220);
  // No second call is made: the button comes back by itself within this wait.
  wait(1.5);
  EXPECT_FLOAT_EQ(at(m->homeButton).x, 0);
}

}  // namespace
}  // namespace el
