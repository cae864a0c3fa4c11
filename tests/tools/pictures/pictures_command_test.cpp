// `enginelab pictures`: the part cards it generates, its rating of a picture, the sheet, and
// its answers to bad usage.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "backends/vision/Vision.h"
#include "support/TestFolder.h"
#include "tools/pictures/PartPictures.h"

namespace el {
namespace {

namespace fs = std::filesystem;

// The steps share one folder and depend on their order: "generate" writes the cards that "rate"
// and "sheet" read later.
TEST(PicturesCommand, GeneratesTheCardsAndReportsBadUsage) {
  fs::path dir = testing::freshTestFolder();
  std::ostringstream out, err;
  ASSERT_EQ(tools::runPicturesCommand({"generate", (dir / "generated").string()}, out, err), 0)
      << err.str();
  for (const tools::EnginePart& p : tools::engineParts()) {
    // Loading each card back with three channels shows that the file named in the part list exists
    // and decodes, not merely that the command returned 0.
    vision::Image img = vision::loadImage((dir / "generated" / p.file).string().c_str(), 3);
    ASSERT_FALSE(img.empty()) << p.file;
    EXPECT_EQ(img.width, tools::kCardWidth);
  }
  // Deterministic: the same part draws the same card.
  EXPECT_EQ(tools::drawPartCard(tools::engineParts()[2]).pixels,
            tools::drawPartCard(tools::engineParts()[2]).pixels);
  out.str("");
  EXPECT_EQ(
      tools::runPicturesCommand({"rate", (dir / "generated" / "01-piston.png").string()}, out, err),
      0);
  EXPECT_NE(out.str().find("01-piston.png: "), std::string::npos);
  err.str("");
  // A picture that can't be read gives 1 and is named in the error; a missing or unknown
  // subcommand gives 2, and asking for help counts as success.
  EXPECT_EQ(tools::runPicturesCommand({"rate", (dir / "nothing.png").string()}, out, err), 1);
  EXPECT_NE(err.str().find("nothing.png"), std::string::npos);
  EXPECT_EQ(tools::runPicturesCommand({}, out, err), 2);
  EXPECT_EQ(tools::runPicturesCommand({"paint"}, out, err), 2);
  EXPECT_EQ(tools::runPicturesCommand({"--help"}, out, err), 0);
  // The output file comes first, then the folder of pictures to put on the sheet.
  EXPECT_EQ(tools::runPicturesCommand(
                {"sheet", (dir / "s.pdf").string(), (dir / "generated").string()}, out, err),
            0);
  EXPECT_TRUE(fs::exists(dir / "s.pdf"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace el
