// The UI model: rect layout against hand-computed positions, rich text, buttons.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets/JsonFields.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace el {
namespace {

// Counts the callbacks and calls that reach a component, so tests can tell how often an event
// arrived and at which instance.
class Counter : public Component {
  EL_TYPE(Counter)
 public:
  int resized = 0, clicks = 0;
  void onRectDimensionsChanged() override { ++resized; }
  // Registers the method under the string "Hit"; the bound calls in the button tests name it by
  // that text, not by a C++ pointer.
  void describeMethods(Methods& m) override { m("Hit", this, &Counter::Hit); }
  void Hit() { ++clicks; }
};

class UiTest : public ::testing::Test {
 protected:
  // The scene "S" is loaded by a function that adds nothing, so the canvas is the only root a test
  // starts with. At 1920x1080 one canvas unit equals one pixel, which lets the tests compare units
  // and pixels directly.
  void SetUp() override {
    Log::setEcho(false);
    SceneSource src{{"S"}, [](const std::string&, Scene&) { return true; }};
    rt.setSceneSource(src);
    rt.setScreenSize(1920, 1080);
    ASSERT_TRUE(rt.loadNow("S"));
    canvasNode = rt.activeScene()->createRoot("Canvas");
    canvasNode->addComponent<RectTransform>();
    canvas = canvasNode->addComponent<Canvas>();
  }
  // The size is a delta added to the span between the anchors. With equal anchors it is the whole
  // size; on a stretched axis it is added to the parent's length, so -40 under a 1920 wide canvas
  // gives 1880.
  RectTransform* addRect(Node* parent, Vec2 amin, Vec2 amax, Vec2 pivot, Vec2 pos, Vec2 size) {
    Node* n = parent->addChild("r");
    auto* r = n->addComponent<RectTransform>();
    r->setAnchors(amin, amax);
    r->setPivot(pivot);
    r->setAnchoredPosition(pos);
    r->setSizeDelta(size);
    return r;
  }
  // gtest builds a new fixture for each test, so scenes and screen size never carry over from one
  // test to the next.
  Runtime rt;
  Node* canvasNode = nullptr;
  Canvas* canvas = nullptr;
};

// Each position is the anchor point plus the offset, less the pivot's share of the size. In the
// second case the anchor is the top left corner (0, 1080), the offset puts the rect's top left at
// (20, 1050), and a height of 76 leaves its lower edge at 974.
TEST_F(UiTest, RectsLandOnTheScreenPixelsTheirAnchorsGive) {
  struct Case {
    Vec2 amin, amax, pivot, pos, size;
    Rect screen;  // expected, in pixels from the lower-left corner
  } cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {910, 515, 100, 50}},
      {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {260, 76}, {20, 974, 260, 76}},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1920, 1080}},
      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-40, 10}, {20, 0, 1880, 10}},
      {{1, 1}, {1, 1}, {1, 1}, {-40, -40}, {170, 64}, {1710, 976, 170, 64}},
  };
  for (auto& c : cases) {
    RectTransform* r = addRect(canvasNode, c.amin, c.amax, c.pivot, c.pos, c.size);
    Rect got = r->screenRect();
    EXPECT_NEAR(got.x, c.screen.x, 1e-3);
    EXPECT_NEAR(got.y, c.screen.y, 1e-3);
    EXPECT_NEAR(got.width, c.screen.width, 1e-3);
    EXPECT_NEAR(got.height, c.screen.height, 1e-3);
  }
}

TEST_F(UiTest, OffsetsMoveEdgesAndCanvasScalesToTheScreen) {
  RectTransform* bg = addRect(canvasNode, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The anchors span the full 1920, so pulling the right edge in by 1620 leaves 300. The current y
  // is passed back in to keep the top edge where it is.
  bg->setOffsetMax({-1620, bg->offsetMax().y});  // a 300-unit sidebar at the left
  EXPECT_FLOAT_EQ(bg->size().x, 300);
  EXPECT_FLOAT_EQ(bg->offsetMin().x, 0);
  // The local rect is measured from the pivot, here the centre, so its top is half of 1080.
  EXPECT_FLOAT_EQ(bg->rect().yMax(), 540);
  EXPECT_NEAR(bg->screenRect().xMax(), 300, 1e-3);

  rt.setScreenSize(960, 540);  // half size: the canvas keeps its 1920x1080 units
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  EXPECT_FLOAT_EQ(bg->size().x, 300);
  EXPECT_NEAR(bg->screenRect().xMax(), 150, 1e-3);
}

// A child's size depends on its parent only where its anchors are apart. The fixed child has both
// anchors in one corner, so widening the panel moves it without resizing it.
TEST_F(UiTest, DimensionChangesReachStretchedChildrenOnly) {
  RectTransform* panel =
      addRect(canvasNode, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  RectTransform* stretched = addRect(panel->node(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform* fixed = addRect(panel->node(), {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50});
  // The counters are added after the rects have been set up, so those first size changes are not
  // counted and both start from 0.
  auto* cs = stretched->node()->addComponent<Counter>();
  auto* cf = fixed->node()->addComponent<Counter>();
  panel->setSizeDelta({500, 300});
  EXPECT_EQ(cs->resized, 1);
  EXPECT_EQ(cf->resized, 0);
  panel->setAnchoredPosition({100, 0});  // moving changes no dimension
  EXPECT_EQ(cs->resized, 1);
  // The fixed child stays at its corner of the panel.
  EXPECT_NEAR(fixed->screenRect().x, 960 + 100 - 250 + 10, 1e-3);
}

// The two positions are views of one placement: the local one is measured from the parent's pivot,
// the anchored one from the anchor.
TEST_F(UiTest, SettingTheLocalPositionMovesTheAnchoredPosition) {
  RectTransform* menu = addRect(canvasNode, {0, 0}, {0, 1}, {0.5f, 0.5f}, {380, 0}, {720, 0});
  RectTransform* b = addRect(menu->node(), {0, 1}, {0, 1}, {0, 1}, {1920, -280}, {260, 76});
  Vec3 p = b->node()->localPosition();
  // The menu is 720 wide with a centred pivot, so its left edge, where the button is anchored,
  // lies at local x -360. Placing the button there must give an anchored x of 0, while y keeps its
  // -280.
  b->node()->setLocalPosition({-360, p.y, p.z});
  EXPECT_FLOAT_EQ(b->anchoredPosition().x, 0);
  EXPECT_FLOAT_EQ(b->anchoredPosition().y, -280);
}

// The children start with centred anchors, and the first with an offset of (40, 40), to show that
// the group overrides their own placement. The list's pivot is at its top, so fitting the height
// moves only the lower edge.
TEST_F(UiTest, ALayoutGroupStacksActiveChildrenInOrder) {
  RectTransform* list =
      addRect(canvasNode, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}, {0, 0}, {300, 10});
  auto* layout = list->node()->addComponent<LayoutGroup>();
  layout->spacing = 10;
  layout->paddingStart = 5;
  layout->fitContent = true;
  RectTransform* a =
      addRect(list->node(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40}, {100, 50});
  RectTransform* hidden =
      addRect(list->node(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
  RectTransform* b =
      addRect(list->node(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 30});
  // An inactive child must take neither its height nor a spacing; otherwise the second visible
  // child would start 60 units lower.
  hidden->node()->setActive(false);
  layout->rebuild();
  // The list's top edge is at the canvas centre (y = 540 px); children go down from it.
  EXPECT_NEAR(a->screenRect().yMax(), 540 - 5, 1e-3);
  EXPECT_NEAR(b->screenRect().yMax(), 540 - 5 - 50 - 10, 1e-3);
  // The child asked for a width of 100 but is stretched across the list.
  EXPECT_NEAR(a->screenRect().width, 300, 1e-3);
  // The fitted height is 100, replacing the 10 the list was made with; padding is counted at both
  // ends.
  EXPECT_NEAR(list->size().y, 5 + 50 + 10 + 30 + 5, 1e-3);
}

TEST(RichTextTest, RunsTagsAndVisibleCharacters) {
  Color base = Color::black();
  auto runs = parseRichText("Piston <b>rings</b> <color=#FF0000>seal</color> <i>x</i>", base);
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0], (TextRun{"Piston ", base, false}));
  EXPECT_EQ(runs[1], (TextRun{"rings", base, true}));
  EXPECT_EQ(runs[2], (TextRun{" ", base, false}));
  EXPECT_EQ(runs[3], (TextRun{"seal", Color{1, 0, 0, 1}, false}));
  EXPECT_EQ(runs[4].text, " <i>x</i>");  // unknown tags stay as text

  struct Case {
    std::string text;
    int visible;
  } cases[] = {
      {"<b>Omboh</b>", 5}, {"Injap <color=red>masuk</color>", 11}, {"naïve", 5}, {"a < b", 5}};
  // Known tags count nothing, and characters are counted rather than bytes: "naïve" is 5 although
  // its UTF-8 form takes 6 bytes. A lone "<" that opens no tag counts as text.
  for (auto& c : cases) EXPECT_EQ(visibleCharacterCount(c.text), c.visible) << c.text;

  Label l;
  l.text = "<b>Aci</b> engkol";
  // The limit applies across runs: "Aci" uses 3 of the 5, so the next run is cut to the space and
  // one letter.
  l.maxVisibleCharacters = 5;
  auto vis = l.visibleRuns();
  ASSERT_EQ(vis.size(), 2u);
  EXPECT_EQ(vis[0].text, "Aci");
  EXPECT_EQ(vis[1].text, " e");
}

TEST_F(UiTest, CodeListenersClearWhileSceneBindingsStay) {
  Node* n = canvasNode->addChild("b");
  auto* counter = n->addComponent<Counter>();
  auto* button = n->addComponent<Button>();
  // This is the kind of call a scene stores, a target plus a method name. It sits in a list of its
  // own, which removeAllListeners leaves alone.
  button->onClick.bound.push_back({Ref<Component>(counter), "Hit", ArgType::None, ""});
  int code = 0;
  button->onClick.addListener([&] { ++code; });
  EXPECT_TRUE(button->click());
  button->onClick.removeAllListeners();
  EXPECT_TRUE(button->click());
  EXPECT_EQ(counter->clicks, 2);
  EXPECT_EQ(code, 1);

  // The group is on the canvas, the button's parent, so the block has to be inherited down the
  // tree.
  auto* group = canvasNode->addComponent<CanvasGroup>();
  group->interactable = false;
  EXPECT_FALSE(button->click());
  group->interactable = true;
  n->setActive(false);
  EXPECT_FALSE(button->click());
  EXPECT_EQ(counter->clicks, 2);
}

// The steps follow one binding through the duplicate's life: alive, marked for destruction, gone,
// and at last with nothing left at its path.
TEST_F(UiTest, ABoundCallToADuplicateThatRemovesItselfReachesTheLiveInstance) {
  // The live shell stands at "Shell/Menu"; a reloaded scene brings a duplicate to the same path,
  // and its own button is bound to the duplicate, as content binds within its file.
  Node* live = rt.persistentScene()->createRoot("Shell");
  auto* liveCounter = live->addChild("Menu")->addComponent<Counter>();
  Node* dup = rt.activeScene()->createRoot("Shell");
  auto* dupCounter = dup->addChild("Menu")->addComponent<Counter>();
  auto* button = canvasNode->addChild("Go")->addComponent<Button>();
  std::vector<std::string> errors;
  // Whatever the path says, this resolver answers with the duplicate, so the binding starts out on
  // that instance while still carrying the path "Shell/Menu".
  RefResolver inDuplicate = [dupCounter](const nlohmann::json&, const RefType&,
                                         std::string&) -> Object* { return dupCounter; };
  readFields(
      nlohmann::json::parse(
          R"({"onClick": {"calls": [{"target": "Shell/Menu", "method": "Hit"}]}})"),
      [button](Fields& f) { button->describe(f); }, "Go", inDuplicate, errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_TRUE(button->click());
  EXPECT_EQ(dupCounter->clicks, 1) << "while it is not a duplicate, the call is its own";

  dup->destroy();  // it finds it is a duplicate as it wakes
  // Destruction waits for the end of the frame, so the duplicate can still be read here, but the
  // call must already go to the live counter, its first of two.
  ASSERT_TRUE(button->click());
  EXPECT_EQ(dupCounter->clicks, 1) << "a duplicate that goes at the frame's end takes no call";
  rt.frame(1.0 / 60);
  ASSERT_EQ(findNode("Shell"), live);
  // Emptied so that the check below sees only what the next click writes.
  Log::clear();
  ASSERT_TRUE(button->click());
  EXPECT_EQ(liveCounter->clicks, 2);
  EXPECT_FALSE(Log::contains("has no target"));

  live->destroy();
  rt.frame(1.0 / 60);
  // The return value is left out of the test; the log line is what has to show that the call found
  // no target.
  button->click();
  EXPECT_TRUE(Log::contains("A bound call to Hit has no target")) << "with nothing at its place";
}

}  // namespace
}  // namespace el
