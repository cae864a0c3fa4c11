// Every number of the scenario language is checked for form and range: a wrong one fails its
// line with a clear reason and runs no frame; the right ones do what they say.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "app/Numbers.h"
#include "app/ScenarioRunner.h"
#include "platform/ar/ArTypes.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/store/Settings.h"

namespace el {
namespace {

namespace fs = std::filesystem;

class Counter : public Component {
  EL_TYPE(Counter)
 public:
  // No script here passes -1, so finding it at the end proves that no refused call reached
  // SetLanguage.
  int language = -1;
  float speed = 0;
  void SetLanguage(int l) { language = l; }
  void SetSpeed(float s) { speed = s; }
  // Lets "expect field" read the values back, so a script can check what its own call did.
  void describe(Fields& f) override {
    f("language", language);
    f("speed", speed);
  }
  // One operation takes an integer and one a decimal, so both kinds of argument go through their
  // range checks.
  void describeMethods(Methods& m) override {
    m("SetLanguage", this, &Counter::SetLanguage);
    m("SetSpeed", this, &Counter::SetSpeed);
  }
};

class ScenarioNumbersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetArPlatformState();
    registerBehaviour<Counter>();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::path root = fs::path(::testing::TempDir()) / ("scenario_numbers_" + name);
    fs::remove_all(root);
    fs::create_directories(root / "assets/scenes");
    std::ofstream(root / "assets/scenes/build.json") << R"(["Numbers"])";
    // One node is enough, since the lines under test are about numbers; Counter is both the target
    // of calls and the node named in the drag case.
    std::ofstream(root / "assets/scenes/Numbers.json")
        << R"({"nodes": [{"name": "Counter", "components": [{"type": "Counter"}]}]})";
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.dataDir = (root / "data").string();
    o.assets = (root / "assets").string();
    app_ = std::make_unique<app::App>(o);
    ASSERT_TRUE(app_->start());
    app_->frame();
  }
  // The app is destroyed first, so that it is gone before the AR state it ran on is reset.
  void TearDown() override {
    app_.reset();
    resetArPlatformState();
  }
  int run(const std::string& script) {
    std::ostringstream s;
    int code = app::ScenarioRunner(*app_, s).runText(script, "t.scenario");
    out = s.str();
    return code;
  }
  std::unique_ptr<app::App> app_;
  std::string out;
};

TEST_F(ScenarioNumbersTest, AWrongNumberFailsItsLineAndRunsNoFrame) {
  // A token far too long to print, used to check that the message quotes only its first 40
  // characters followed by "...".
  const std::string million(1000000, '9');
  // The members are std::string and not const char* because the million-digit case is put together
  // at run time.
  struct Case {
    std::string line;
    std::string reason;
  } cases[] = {
      {"wait nan", "\"nan\" is not a number of seconds (0 to 600)"},
      {"wait inf", "\"inf\" is not a number of seconds (0 to 600)"},
      {"wait -1", "is not a number of seconds"},
      {"wait 1e300", "\"1e300\" is not a number of seconds (0 to 600)"},
      {"wait 1e9", "\"1e9\" is not a number of seconds"},
      {"wait 0x10", "is not a number of seconds"},
      {"wait " + million, "\"" + million.substr(0, 40) + "...\" is not a number of seconds"},
      {"wait 1s", "\"1s\" is not a number of seconds"},
      {"frames 100000000000000000000", "is not a number of frames (0 to 100000)"},
      {"frames 100001", "\"100001\" is not a number of frames (0 to 100000)"},
      {"frames -1", "is not a number of frames"},
      {"frames 1.5", "is not a number of frames"},
      {"resize abc def", "\"abc\" is not a screen width in pixels (16 to 16384)"},
      {"resize 800 15", "\"15\" is not a screen height in pixels (16 to 16384)"},
      {"resize 99999999999 600", "is not a screen width in pixels"},
      {"resize 800x 600", "\"800x\" is not a screen width"},
      {"pref set k 99999999999",
       "\"99999999999\" is not a stored integer (-2147483648 to 2147483647)"},
      {"pref set k nan", "\"nan\" is not a value"},
      {"pref set k inf", "\"inf\" is not a value"},
      {"pref set k 1e999", "\"1e999\" is not a decimal"},
      {"call Counter Counter.SetLanguage 99999999999",
       "is not an integer argument (-2147483648 to 2147483647)"},
      {"call Counter Counter.SetSpeed 1e300", "\"1e300\" is not a decimal argument"},
      {"expect field Counter Counter.language nan", "\"nan\" is not a value"},
      {"touch down 1e300 5", "\"1e300\" is not a number of pixels"},
      {"touch down 5 5 99999999999", "is not a finger (0 to 9)"},
      {"pinch 100 100 10 20 1000000000", "is not a number of frames (0 to 100000)"},
      {"drag Counter 5 5 1e3", "\"1e3\" is not a number of frames"},
      {"marker found 99999999999999999999", "is not a numeric marker id"},
  };
  // Each case runs as a script of its own, so a failing line cannot keep the ones after it from
  // being tried.
  for (const Case& c : cases) {
    // Cut to 60 characters so that a failure in the million-digit case does not flood the test
    // log.
    SCOPED_TRACE(c.line.substr(0, 60));
    // Taken again for each case; an equal count afterwards shows the line was refused before any
    // frame ran, even for wait, frames and pinch.
    auto before = Time::frameCount();
    EXPECT_EQ(run(c.line + "\n"), 1);
    EXPECT_NE(out.find(c.reason), std::string::npos) << out.substr(0, 300);
    EXPECT_LT(out.size(), 400u);  // the message does not repeat a huge token whole
    EXPECT_EQ(Time::frameCount(), before);
  }
  // All the refused "pref set" cases use the key k, so its absence shows that none stored a
  // clamped or partial value.
  EXPECT_FALSE(Prefs::HasKey("k"));
  EXPECT_EQ(findNode("Counter")->getComponent<Counter>()->language, -1);
}

TEST_F(ScenarioNumbersTest, NumbersInRangeDoWhatTheySay) {
  auto before = Time::frameCount();
  // Zero is the lowest value allowed: it passes the check and adds no frames.
  ASSERT_EQ(run("wait 0.5\nframes 3\nwait 0\nframes 0\n"), 0) << out;
  // The half second takes 30 frames, which is 60 a second on the app's clock, and the frames
  // command adds its 3.
  EXPECT_EQ(Time::frameCount() - before, 30 + 3);
  // Stores both ends of the 32-bit range, so an off-by-one in either limit would show here.
  ASSERT_EQ(run("pref set k 2147483647\nexpect pref k 2147483647\npref set n -2147483648\nexpect "
                "pref n -2147483648\n"
                "call Counter Counter.SetLanguage 1\nexpect field Counter Counter.language 1\n"
                "call Counter Counter.SetSpeed 2.5\nresize 800 600\n"),
            0)
      << out;
  EXPECT_FLOAT_EQ(findNode("Counter")->getComponent<Counter>()->speed, 2.5f);
}

// The helper itself, on what the commands above do not reach.
TEST(Numbers, WholeTextFiniteAndInRange) {
  // Shared by the calls below, so the check of its text refers to the parse just before it, the
  // empty one.
  std::string error;
  long long w;
  double d;
  // The value is compared only after the parse returned true, because && stops at a false left
  // side.
  EXPECT_TRUE(app::parseWhole("-12", -100, 100, "x", w, error) && w == -12);
  // A minus sign is accepted, but a plus sign or a leading space is not: the whole text must be
  // the number.
  EXPECT_FALSE(app::parseWhole("+12", -100, 100, "x", w, error));
  EXPECT_FALSE(app::parseWhole(" 12", -100, 100, "x", w, error));
  EXPECT_FALSE(app::parseWhole("", -100, 100, "x", w, error));
  EXPECT_EQ(error, "\"\" is not x (-100 to 100)");
  EXPECT_TRUE(app::parseDecimal("1e-3", 0, 1, "y", d, error) && d == 1e-3);
  // The limits are nearly as wide as a double allows, so these texts fail by their form or for not
  // being finite. 1e400 is well formed but larger than any double, and "5 " fails for its trailing
  // space.
  for (const char* bad : {"nan", "-nan", "inf", "-infinity", "1e400", "0.5.5", "5 ", ".", "-"})
    EXPECT_FALSE(app::parseDecimal(bad, -1e308, 1e308, "y", d, error)) << bad;
}

}  // namespace
}  // namespace el
