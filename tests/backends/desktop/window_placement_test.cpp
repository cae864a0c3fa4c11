// Where the window opens: fitted on a first run, as it was left after that, and never off every
// display or bigger than the one it is on.

#include <gtest/gtest.h>

#include "backends/desktop/WindowPlacement.h"
#include "platform/store/Settings.h"

namespace el::desktop {
namespace {

// A 1280x800 laptop with a 28 px panel at the top, and a 1920x1080 monitor on its right.
const WindowRect kLaptop{0, 28, 1280, 772};
const WindowRect kMonitor{1280, 0, 1920, 1080};

TEST(WindowPlacementTest, PlacesTheWindowOnADisplay) {
  struct Case {
    const char* what;
    std::vector<WindowRect> displays;
    RememberedWindow last;
    WindowRect expected;
  };
  const Case cases[] = {
      {"first run: 80% of the usable width, 16:9, centred", {kLaptop}, {}, {128, 126, 1024, 576}},
      {"first run on a wide display: 80% of its height",
       {{0, 0, 2560, 900}},
       {},
       {640, 90, 1280, 720}},
      {"first run on a tall display: 80% of its width",
       {{0, 0, 800, 1280}},
       {},
       {80, 460, 640, 360}},
      {"first run uses the primary display", {kMonitor, kLaptop}, {}, {1472, 108, 1536, 864}},
      {"remembered size and place", {kLaptop}, {1000, 600, 100, 100}, {100, 100, 1000, 600}},
      {"remembered on the second display",
       {kLaptop, kMonitor},
       {800, 450, 2000, 300},
       {2000, 300, 800, 450}},
      {"a size bigger than the display is clamped to it",
       {kLaptop},
       {1920, 1080, 0, 28},
       {0, 28, 1280, 772}},
      {"kept on its display when it would hang off its edge",
       {kLaptop},
       {800, 600, 1000, 500},
       {480, 200, 800, 600}},
      {"a place on a removed monitor is ignored: centred on the primary",
       {kLaptop},
       {800, 450, 2000, 300},
       {240, 189, 800, 450}},
      {"a place off every display is ignored",
       {kLaptop},
       {{}, {}, -5000, -5000},
       {128, 126, 1024, 576}},
      {"a size without a place is centred", {kLaptop}, {800, 450, {}, {}}, {240, 189, 800, 450}},
      {"a nonsense size is a first run's size", {kLaptop}, {0, -3, 10, 40}, {10, 40, 1024, 576}},
      {"a tiny size grows to the smallest window", {kLaptop}, {10, 10, 10, 40}, {10, 40, 320, 180}},
      {"a display smaller than the smallest window is used whole",
       {{0, 0, 200, 100}},
       {},
       {0, 0, 200, 100}},
      {"no display known", {}, {}, {0, 0, 1280, 720}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRect r = placeWindow(c.displays, c.last, 1280, 720);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.w, c.expected.w);
    EXPECT_EQ(r.h, c.expected.h);
  }
}

TEST(WindowPlacementTest, TheStoreKeepsTheWindowAndIgnoresBrokenValues) {
  SettingsStore store;
  setCurrentSettings(&store);
  EXPECT_FALSE(readRememberedWindow().w) << "nothing remembered yet";
  rememberWindow({-40, 60, 1100, 620});
  for (const char* key : {"windowWidth", "windowHeight", "windowX", "windowY"})
    EXPECT_TRUE(store.hasKey(key)) << key;
  RememberedWindow r = readRememberedWindow();
  ASSERT_TRUE(r.w && r.h && r.x && r.y);
  EXPECT_EQ(*r.w, 1100);
  EXPECT_EQ(*r.h, 620);
  EXPECT_EQ(*r.x, -40);
  EXPECT_EQ(*r.y, 60);

  // A text where a number belongs (a hand-edited store) reads as no size: a fitted window.
  store.setString("windowWidth", "wide");
  WindowRect placed = placeWindow({kLaptop}, readRememberedWindow(), 1280, 720);
  EXPECT_EQ(placed.w, 1024);
  // Half a place is no place.
  store.deleteKey("windowY");
  EXPECT_FALSE(readRememberedWindow().x);
  setCurrentSettings(nullptr);
}

}  // namespace
}  // namespace el::desktop
