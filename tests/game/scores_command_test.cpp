// enginelab scores on real files: listing in file order, the best N, adding and resetting, and a
// damaged, foreign or unreadable file refused with one line and left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/HighScoreFile.h"
#include "game/ScoresCommand.h"
#include "support/TestFolder.h"

namespace el::game {
namespace {

namespace fs = std::filesystem;

// Each test works on real files in a folder of its own. file is only a path at the start: SetUp
// creates nothing there, so a test either lets a command write the table or puts its own content
// in place first.
class ScoresCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = el::testing::freshTestFolder();
    file = (dir / "highscores.dat").string();
  }
  // The path goes in as the first argument, ahead of the options. Both streams are emptied first,
  // so a test sees only what the latest command printed.
  int run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    args.insert(args.begin(), file);
    return runScoresCommand(args, out, err);
  }
  // Binary mode keeps line ends untouched, so two results can be compared byte for byte. A file
  // that cannot be opened gives an empty string.
  std::string bytes() const {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
  std::string file;
  std::ostringstream out, err;
};

TEST_F(ScoresCommand, AddListTopAndReset) {
  EXPECT_EQ(run({"--add", "Ali", "5000", "12.5"}), 0) << err.str();
  EXPECT_EQ(run({"--add", "Zo\xC3\xAB\tB\\", "9000", "83.456"}), 0) << err.str();
  EXPECT_EQ(run({"--add", "Chen", "7000", "0"}), 0) << err.str();
  EXPECT_EQ(run({}), 0);
  // Fields are separated by tabs, so a tab inside a name is printed as a backslash and a t, and a
  // backslash is doubled. The two UTF-8 bytes of the accented letter pass through unchanged.
  EXPECT_EQ(out.str(), "Ali\t5000\t12.5\nZo\xC3\xAB\\tB\\\\\t9000\t83.456\nChen\t7000\t0\n");
  EXPECT_EQ(err.str(), "");
  // Ordered by score, 9000 and 7000 stay and 5000 drops out, although it was added first.
  EXPECT_EQ(run({"--top", "2"}), 0);
  EXPECT_EQ(out.str(), "Zo\xC3\xAB\\tB\\\\\t9000\t83.456\nChen\t7000\t0\n");

  const std::string before = bytes();
  EXPECT_EQ(run({"--reset"}), 0) << err.str();
  EXPECT_NE(err.str().find("kept as"), std::string::npos) << err.str();
  // An emptied table still lists with exit code 0, unlike a missing file, which gives 1.
  EXPECT_EQ(run({}), 0);
  EXPECT_EQ(out.str(), "");
  // The old table is beside it, byte for byte.
  int kept = 0;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("highscores.dat.reset-", 0) == 0) {
      ++kept;
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      EXPECT_EQ(s.str(), before);
    }
  EXPECT_EQ(kept, 1);
}

TEST_F(ScoresCommand, NullEntriesAreSkippedAndCounted) {
  // This points at a shared fixture, so the test may only list it; adding or resetting would
  // change it for later runs.
  file = (fs::path(ENGINELAB_SOURCE_ASSETS) / "../tests/peers/dotnet/fixtures/shared_and_nulls.dat")
             .string();
  EXPECT_EQ(run({}), 0);
  EXPECT_EQ(out.str(), "Ali\t10\t1\nAli\t20\t2\nBea\t30\t3\nBea\t40\t4\n");
  EXPECT_EQ(err.str(), "enginelab scores: 2 null entries skipped\n");
}

TEST_F(ScoresCommand, DamagedForeignOrUnreadableFilesAreLeftAsTheyAre) {
  // The explicit length 7 matters: without it the string would end at its leading zero byte and be
  // empty.
  const std::string damaged[] = {
      std::string("\x00\x01\x00\x00\x00\xff\xff", 7),  // cut short
      "not a high-score file at all",
  };
  for (const std::string& content : damaged) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
    // Adding is tried too, because it is the command that would otherwise write over the content.
    for (std::vector<std::string> args :
         {std::vector<std::string>{}, {"--top", "3"}, {"--add", "A", "1", "1"}}) {
      EXPECT_EQ(run(args), 1);
      EXPECT_EQ(out.str(), "");
      const std::string said = err.str();
      EXPECT_NE(said.find("is not a high-score table"), std::string::npos) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
      EXPECT_EQ(bytes(), content);
    }
  }
  fs::remove(file);
  EXPECT_EQ(run({}), 1);
  EXPECT_NE(err.str().find("no such file"), std::string::npos);
  fs::create_directory(file);
  EXPECT_EQ(run({"--add", "A", "1", "1"}), 1);
  EXPECT_NE(err.str().find("not a file"), std::string::npos) << err.str();
}

TEST_F(ScoresCommand, WrongCommandLines) {
  // Exit code 2 marks a wrong command line, 1 a file that cannot be used. Among the cases, 1e40 is
  // a valid number but too large for a float, and the lone byte C3 starts a UTF-8 character that
  // never ends.
  const std::vector<std::vector<std::string>> wrong = {
      {"--top"},
      {"--top", "-1"},
      {"--top", "x"},
      {"--add", "A", "1"},
      {"--add", "A", "-5", "1"},
      {"--add", "A", "1.5", "1"},
      {"--add", "A", "1", "nan"},
      {"--add", "A", "1", "-2"},
      {"--add", "A", "1", "1e40"},
      {"--add", "\xC3", "1", "1"},
      {"--reset", "--top", "1"},
      {"--bogus"},
      {"second-file"},
  };
  for (const auto& args : wrong) {
    EXPECT_EQ(run(args), 2) << args[0];
    EXPECT_NE(err.str().find("usage:"), std::string::npos);
  }
  // The malformed adds must not leave a new file behind either.
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace el::game
