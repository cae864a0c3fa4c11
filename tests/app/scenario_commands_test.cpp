// The scenario commands that press at screen points and that set and check nodes and
// behaviours, run against a small scene of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "app/ScenarioRunner.h"
#include "platform/core/Registry.h"
#include "platform/core/Runtime.h"

namespace el {
namespace {

namespace fs = std::filesystem;

// Counts its clicks (by frame) and holds fields of each kind a script may set.
class Tally : public Component {
  EL_TYPE(Tally)
 public:
  // The four fields differ in type (integer, decimal, text, list), so each takes its own path
  // through the conversion of a script's value.
  int count = 0;
  float speed = 1;
  std::string label = "none";
  std::vector<int> steps{1, 2, 3};
  std::vector<std::int64_t> clickFrames;
  // The names given here are the ones a script uses after "Tally."; a name not listed, such as
  // pace, is refused as no field.
  void describe(Fields& f) override {
    f("count", count);
    f("speed", speed);
    f("label", label);
    f("steps", steps);
  }
  // The scene's onClick entries, invoke() and "expect invoking" find the operations by these
  // names, so renaming one means changing the scene text and scripts too.
  void describeMethods(Methods& m) override {
    m("Hit", this, &Tally::Hit);
    m("Later", this, &Tally::Later);
  }
  // Stores the frame number instead of just counting, so a test can tell several clicks in one
  // frame from clicks spread over frames.
  void Hit() { clickFrames.push_back(Runtime::current()->frameCount); }
  // Does nothing on purpose: it only has to be an operation that can be scheduled and found
  // waiting.
  void Later() {}
};

class ScenarioCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerBehaviour<Tally>();
    // The test's own name goes into the folder name, so tests of this fixture do not share scenes
    // or stored data.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::path root = fs::path(::testing::TempDir()) / ("scmd_" + name);
    // Clears what an earlier run of the same test left, which could otherwise be loaded as if it
    // were new.
    fs::remove_all(root);
    fs::create_directories(root / "assets/scenes");
    std::ofstream(root / "assets/scenes/build.json") << R"(["Panel"])";
    // A screen of 400 x 300: Go at the lower left, Hidden under Cover, Away beyond the right
    // edge, and a closed panel (scale 0) drawn last with its close button.
    auto button = [](const char* id, int x, int y) {
      // Builds the JSON of one 100 x 50 button whose lower left corner is at (x, y). Each button
      // calls Hit on the same Counter, so the tally alone shows whether a press got through.
      return std::string(R"({"name": ")") + id + R"(", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "anchoredPosition": [)" +
             std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [100, 50]},
          {"type": "Image"},
          {"type": "Button", "onClick": {"calls": [{"target": "Counter", "method": "Hit"}]}}]})";
    };
    // Hidden covers x 150 to 250 and y 10 to 60, wholly inside Cover's 140 to 340 and 0 to 100.
    // Cover comes later among the children and is therefore drawn above it. Counter's scale of 2
    // is there to make Child's local and world values differ.
    std::ofstream(root / "assets/scenes/Panel.json") << R"({"nodes": [
      {"name": "Counter", "position": [1, 2, 3], "scale": [2, 2, 2], "components": [{"type": "Tally"}],
       "children": [{"name": "Child", "position": [1, 0, 0], "scale": [0.5, 0.5, 0.5]}]},
      {"name": "UI", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [400, 300]}],
       "children": [)" + button("Go", 10, 10) + ", " + button("Hidden", 150, 10) +
                                                            R"(,
        {"name": "Cover", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
           "anchoredPosition": [140, 0], "sizeDelta": [200, 100]},
          {"type": "Image"}]},
        )" + button("Away", 390, 200) + R"(,
        {"name": "Panel", "scale": [0, 0, 0], "components": [
          {"type": "RectTransform"}, {"type": "Image"}], "children": [)" +
                                                            button("Close", 0, 0) + R"(]}
      ]}
    ]})";
    app::Options o;
    o.headless = true;
    o.quiet = true;
    // The same size as the canvas's reference resolution, so the numbers in the scene are also
    // screen pixels.
    o.width = 400;
    o.height = 300;
    o.dataDir = (root / "data").string();
    o.assets = (root / "assets").string();
    app_ = std::make_unique<app::App>(o);
    ASSERT_TRUE(app_->start());
    app_->frame();
    // A plain pointer into the app's scene, valid only while app_ and the Counter node live.
    tally = findNode("Counter")->getComponent<Tally>();
  }
  int run(const std::string& script) {
    std::ostringstream s;
    int code = app::ScenarioRunner(*app_, s).runText(script, "t.scenario");
    out = s.str();
    return code;
  }
  // Looks only at the output of the latest run(), which replaces the text of the one before.
  bool says(const std::string& text) const { return out.find(text) != std::string::npos; }
  std::unique_ptr<app::App> app_;
  Tally* tally = nullptr;
  std::string out;
};

TEST_F(ScenarioCommandsTest, ClicksAndTapsPressWhatIsOnTopAtTheirPoint) {
  ASSERT_EQ(run("click UI/Go\n"), 0) << out;
  EXPECT_EQ(tally->clickFrames.size(), 1u) << "the closed panel, drawn last, takes no press";
  // Three more clicks make four in all, at indexes 0 to 3, so the comparison of 1 with 3 below
  // spans exactly this group.
  ASSERT_EQ(run("click UI/Go 3\n"), 0) << out;
  ASSERT_EQ(tally->clickFrames.size(), 4u);
  EXPECT_EQ(tally->clickFrames[1], tally->clickFrames[3]) << "the three clicks come in one frame";
  // Go covers x 10 to 110 and y 10 to 60, so (20, 20) hits it, while (200, 200) lies above Cover
  // and left of Away.
  ASSERT_EQ(run("tap 20 20\ntap 200 200\n"), 0) << out;
  EXPECT_EQ(tally->clickFrames.size(), 5u) << "only the tap on the button clicks";

  // Away still shows its left 10 pixels (390 to 400) and is refused all the same. Close is drawn
  // last, but its panel's scale of 0 leaves it no area to press.
  const struct {
    const char* line;
    const char* why;
  } refused[] = {
      {"click UI/Hidden", "\"UI/Cover\" is on top there"},
      {"click UI/Away", "is off the screen"},
      {"click UI/Panel/Close", "nothing takes a press there"},
      {"click UI/Cover", "has no Button"},
      {"click UI/Go 0", "is not a number of clicks"},
      {"tap 20", "expected: tap X Y"},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(run(std::string(r.line) + "\n"), 1) << r.line;
    EXPECT_TRUE(says(r.why)) << r.line << ": " << out;
  }
  // The same total as before the loop: no refused line pressed anything, not even the button on
  // top of the one it named.
  EXPECT_EQ(tally->clickFrames.size(), 5u);
  // Cover now starts at x 300, clear of Hidden's right edge at 250. The click in the same script
  // already meets the new layout.
  ASSERT_EQ(run("set rect UI/Cover x 300\nclick UI/Hidden\n"), 0) << out;
  EXPECT_EQ(tally->clickFrames.size(), 6u) << "moved aside, the cover no longer takes the press";
}

TEST_F(ScenarioCommandsTest, FieldsAreSetAsASceneFileWouldSetThem) {
  // Indexes count from 0, so steps[1] is the second element and the list becomes 1, 20, 3.
  ASSERT_EQ(run("set field Counter Tally.count 7\n"
                "set field Counter Tally.speed 2.5\n"
                "set field Counter Tally.label \"fast\"\n"
                "set field Counter Tally.steps[1] 20\n"
                "expect field Counter Tally.count 7\n"
                "expect field Counter Tally.speed 2.5\n"
                "expect field Counter Tally.label \"fast\"\n"
                "expect field Counter Tally.steps[1] 20\n"),
            0)
      << out;
  EXPECT_EQ(tally->steps, (std::vector<int>{1, 20, 3}));
  // Values are not converted to fit: 1.5 is not rounded for an integer, nor 3 turned into a text.
  // An index past the end does not lengthen the list.
  const struct {
    const char* line;
    const char* why;
  } refused[] = {
      {"set field Counter Tally.count 1.5", "expected an integer"},
      {"set field Counter Tally.label 3", "expected a text"},
      {"set field Counter Tally.steps[9] 1", "has no field"},
      {"set field Counter Tally.pace 1", "has no field"},
      {"set field Counter Probe.count 1", "has no Probe"},
      {"set rect UI/Go depth 3", "expected x, y, width or height"},
      {"set rect Counter x 3", "has no RectTransform"},
  };
  for (const auto& r : refused) {
    EXPECT_EQ(run(std::string(r.line) + "\n"), 1) << r.line;
    EXPECT_TRUE(says(r.why)) << r.line << ": " << out;
  }
  // The refused 1.5 left the 7 of the first script in place.
  EXPECT_EQ(tally->count, 7);
  // Setting one side of the rectangle keeps the others: x is still the 10 from the scene file.
  ASSERT_EQ(run("set rect UI/Go width 60\nset rect UI/Go y 40\n"
                "expect rect UI/Go width 60\nexpect rect UI/Go y 40\nexpect rect UI/Go x 10\n"),
            0)
      << out;
}

TEST_F(ScenarioCommandsTest, EnabledPositionScaleAndCallsByName) {
  // Without a word before the axis the position is local. Child's world x is 1 + 2 * 1 = 3, from
  // Counter's position and scale, and its world scale is 2 * 0.5 = 1.
  EXPECT_EQ(run("expect enabled Counter Tally true\n"
                "expect position Counter y 2\n"
                "expect position Counter/Child x 1\n"
                "expect position Counter/Child world x 3\n"
                "expect position Counter/Child local z 0\n"
                "expect scale Counter 2\n"
                "expect scale Counter/Child 0.5\n"
                "expect scale Counter/Child world 1\n"
                "expect invoking Counter Tally.Later false\n"),
            0)
      << out;
  tally->setEnabled(false);
  // Scheduled after the behaviour was disabled, and still reported as waiting: being disabled does
  // not drop the call.
  tally->invoke("Later", 10);
  EXPECT_EQ(run("expect enabled Counter Tally false\nexpect invoking Counter Tally.Later true\n"),
            0)
      << out;
  // The first line relies on the setEnabled(false) above. Hit is never scheduled here, so asking
  // for it finds no call although Later is waiting.
  const struct {
    const char* line;
    const char* why;
  } failing[] = {
      {"expect enabled Counter Tally true", "found it disabled"},
      {"expect position Counter/Child world x 1", "expected world x 1, found 3"},
      {"expect position Counter w 1", "expected x, y or z"},
      {"expect position Counter sideways x 1", "expected local or world"},
      {"expect scale Counter/Child world 0.5", "found (1, 1, 1)"},
      {"expect invoking Counter Tally.Hit true", "found no call"},
      {"expect invoking Counter Tally true", "expected Behaviour.Operation"},
  };
  for (const auto& r : failing) {
    EXPECT_EQ(run(std::string(r.line) + "\n"), 1) << r.line;
    EXPECT_TRUE(says(r.why)) << r.line << ": " << out;
  }
}

}  // namespace
}  // namespace el
