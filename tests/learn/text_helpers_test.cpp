// The clock timer's format, the voice-over switch's saved state and the layout helper's event.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "learn/TextLayoutHelper.h"
#include "learn/TextTweenExtensions.h"
#include "learn/VOToggle.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/store/Settings.h"
#include "platform/ui/Label.h"

namespace el {
namespace {

// Checks three helpers that do not depend on each other: a pure formatting function, with the
// timer that writes its result to a label, a switch that stores its state, and a listener list.
// The tests that need a clock or app events load an empty scene and step or signal the runtime by
// hand. In this format each colon is escaped with a backslash, doubled for C++.
constexpr const char* kClock = "hh\\:mm\\:ss\\:ff";

TEST(ClockFormat, SecondsToTheMillisecondThenHundredthsCut) {
  struct Case {
    double seconds;
    const char* format;
    const char* shown;
  } cases[] = {
      {83.456, kClock, "00:01:23:45"},
      {0, kClock, "00:00:00:00"},
      {75.5, kClock, "00:01:15:50"},
      {59.9999, kClock, "00:01:00:00"},  // 59.9999 is 60.000 to the millisecond
      {59.9949, kClock, "00:00:59:99"},  // 59.995: the hundredths are cut, not rounded
      {3599.999, kClock, "00:59:59:99"},
      {3600, kClock, "01:00:00:00"},
      {90061.25, kClock, "01:01:01:25"},  // hours within the day: one day and an hour
      {-75.5, kClock, "-00:01:15:50"},
      {-0.0001, kClock, "00:00:00:00"},
      {std::numeric_limits<double>::quiet_NaN(), kClock, "00:00:00:00"},
      {1e300, kClock, "02:48:05:47"},  // the largest span: 10675199 days, 02:48:05.477
      {std::numeric_limits<double>::infinity(), "d\\.hh", "10675199.02"},
      {83.456, "m\\:ss\\.fff", "1:23.456"},
      {83.4, "ss\\.FFF 'sec'", "23.4 sec"},
      {5, "ss\\", "05\\"},  // a trailing backslash stays as text
      {5, "'open", "open"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextTweenExtensions::FormatClock(c.seconds, c.format), c.shown)
        << c.seconds << " " << c.format;
}

TEST(ClockTimer, CountsOnTheLabelAndStopsWithIt) {
  Log::setEcho(false);
  Runtime rt;
  rt.setSceneSource({{"S"}, [](const std::string&, Scene&) { return true; }});
  ASSERT_TRUE(rt.loadNow("S"));
  auto* label = rt.activeScene()->createRoot("Time")->addComponent<Label>();
  TextTweenExtensions::DOTimer(label, 0, 75.5f, 3, kClock).setEase(Ease::Linear);
  // 90 frames are 1.5 s of the 3 s, and with linear easing that is half of 75.5, or 37.75.
  for (int i = 0; i < 90; ++i) rt.frame(1.0 / 60);
  EXPECT_EQ(label->text, "00:00:37:75");
  // One frame more than the remaining 90, so rounding in the summed frame times cannot leave the
  // timer short of its end.
  for (int i = 0; i < 91; ++i) rt.frame(1.0 / 60);
  EXPECT_EQ(label->text, "00:01:15:50");
  TextTweenExtensions::DOTimer(label, 10, 0, 1, kClock);
  // Counts only the second timer; the finished one is no longer there to be killed.
  EXPECT_EQ(tweens().kill(label), 1) << "the label is the timer's target";
}

TEST(VoiceOverSwitch, ItsStateIsSavedWhenTheAppPausesOrLosesFocus) {
  Log::setEcho(false);
  Log::clear();
  Prefs::DeleteAll();
  Runtime rt;
  rt.setSceneSource({{"S"}, [](const std::string&, Scene&) { return true; }});
  ASSERT_TRUE(rt.loadNow("S"));
  auto* vo = rt.activeScene()->createRoot("VO")->addComponent<VOToggle>();
  rt.frame(1.0 / 60);
  rt.pause(false);
  rt.focus(true);
  EXPECT_FALSE(Prefs::HasKey("AutoVO")) << "resuming and gaining focus save nothing";
  rt.pause(true);
  // The default of -1 tells a saved 0 from a missing key.
  EXPECT_EQ(Prefs::GetInt("AutoVO", -1), 0);
  EXPECT_TRUE(Log::contains("VO setting saved."));
  vo->Toggle();
  rt.focus(false);
  EXPECT_EQ(Prefs::GetInt("AutoVO", -1), 1);
  vo->SetState(false);
  // Saves directly, with no pause or loss of focus; the stored 1 from before has to turn into 0.
  vo->SaveState();
  EXPECT_EQ(Prefs::GetInt("AutoVO", -1), 0);
}

TEST(LayoutHelper, ListenersHearEachEditUntilRemoved) {
  TextLayoutHelper h;
  int heard = 0;
  auto id = h.addListener([&] { ++heard; });
  h.OnValidate();
  h.OnValidate();
  h.removeListener(id);
  h.OnValidate();
  // Three edits were made, but the last came after the listener was removed.
  EXPECT_EQ(heard, 2);
}

}  // namespace
}  // namespace el
