// The log's terminal and file copies: rich-text tags left out, the echo from a chosen level up,
// the file holding every line (those before it was opened too); the kept lines stay as written.

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/TestFolder.h"

namespace el {
namespace {

TEST(LogPlain, TagsTheLabelsUnderstandAreLeftOutAndOtherTextStays) {
  struct Case {
    const char* written;
    const char* plain;
  } cases[] = {
      {"Image Target <color=yellow><b>Piston</b></color> lost.", "Image Target Piston lost."},
      {"<color=#FF0000AA>red</color> and <i>it</i><u>u</u><size=40>big</size>", "red and itubig"},
      {"a < b and c > d", "a < b and c > d"},
      {"<unknown>kept</unknown>", "<unknown>kept</unknown>"},
      {"<bold>not a tag</bold>", "<bold>not a tag</bold>"},
      {"<color=red unclosed", "<color=red unclosed"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Log::plain(c.written), c.plain) << c.written;
}

TEST(LogCopies, EchoFromTheChosenLevelAndTheWholeLogInTheFile) {
  Log::clear();
  Log::setEcho(true);
  Log::setEchoLevel(LogLevel::Warning);
  Log::info("before <b>the file</b>");
  const auto file = el::testing::freshTestFolder() / "run.log";
  ASSERT_TRUE(Log::setFile(file));
  ::testing::internal::CaptureStderr();
  Log::info("quiet <color=red>info</color>");
  Log::warning("loud <b>warning</b>");
  std::string echoed = ::testing::internal::GetCapturedStderr();
  Log::setFile({});
  Log::setEchoLevel(LogLevel::Info);

  EXPECT_EQ(echoed, "[warning] loud warning\n");
  std::ifstream in(file);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), "[info] before the file\n[info] quiet info\n[warning] loud warning\n");
  ASSERT_EQ(Log::lines().size(), 3u);
  EXPECT_EQ(Log::lines()[1].text, "quiet <color=red>info</color>") << "kept as written";
  Log::clear();
}

}  // namespace
}  // namespace el
