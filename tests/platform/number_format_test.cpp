// Numbers and clocks as .NET writes them: every line of tests/peers/dotnet/fixtures/numbers.tsv
// is what mono printed for one float (the frame-time label's two formats and the game clock).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/app/NumberFormat.h"

namespace el {
namespace {

TEST(NumberFormat, MatchesDotNetOnEveryFixtureLine) {
  std::ifstream in(std::string(ENGINELAB_SOURCE_ASSETS) +
                   "/../tests/peers/dotnet/fixtures/numbers.tsv");
  ASSERT_TRUE(in) << "fixture missing";
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string bits, label, clock;
    ASSERT_TRUE(std::getline(fields, bits, '\t') && std::getline(fields, label, '\t') &&
                std::getline(fields, clock));
    std::uint32_t u = static_cast<std::uint32_t>(std::stoul(bits, nullptr, 16));
    float x;
    std::memcpy(&x, &u, 4);
    EXPECT_EQ(formatFixed(x, 1) + " ms (" + formatFixed(x, 0) + " fps)", label) << "bits " << bits;
    // .NET throws where no clock fits; the game shows dashes there instead.
    EXPECT_EQ(formatClock(x), clock == "error" ? "--:--:--:--" : clock) << "bits " << bits;
    ++lines;
  }
  EXPECT_GT(lines, 100);
}

TEST(NumberFormat, ExamplesOfTheGame) {
  EXPECT_EQ(formatClock(83.456f), "00:01:23:45");
  EXPECT_EQ(formatClock(3723.04f), "01:02:03:04");
  EXPECT_EQ(formatClock(0.5f), "00:00:00:50");
  EXPECT_EQ(formatClock(75.5f), "00:01:15:50");
  EXPECT_EQ(formatFixed(16.7f, 1) + " ms (" + formatFixed(1 / 0.0167f, 0) + " fps)",
            "16.7 ms (60 fps)");
}

}  // namespace
}  // namespace el
