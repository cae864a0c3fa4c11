// Picture files as the app meets them: whole, cut short, lying about their size, or no picture
// at all. Reading one never throws; the reason is given, and a damaged file that still decodes
// is flagged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "backends/vision/Vision.h"
#include "tools/pictures/PartPictures.h"

namespace el::vision {
namespace {

namespace fs = std::filesystem;

std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::string pngChunk(const std::string& type, const std::string& data) {
  return be32(std::uint32_t(data.size())) + type + data + be32(crc32(type + data));
}

// A well-formed PNG header (its checksums right) whose picture would be width x height.
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
  std::string ihdr = be32(width) + be32(height) + std::string("\x08\x00\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) +
         pngChunk("IDAT", std::string(16, '\0')) + pngChunk("IEND", "");
}

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ImageFiles, EveryFileIsReadOrRefusedWithItsReason) {
  fs::path dir = fs::temp_directory_path() / ("image_files_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A picture with detail all over, so that the half cut off a JPEG is real picture data.
  Image photo(320, 240, 3);
  for (int y = 0; y < photo.height; ++y)
    for (int x = 0; x < photo.width * 3; ++x)
      photo.row(y)[x] = std::uint8_t((x * 7 + y * 13 + (x * y) % 31) & 0xFF);
  ASSERT_TRUE(saveImage((dir / "whole.jpg").c_str(), photo.view()));
  ASSERT_TRUE(saveImage((dir / "whole.png").c_str(), photo.view()));
  std::string jpeg = readBytes(dir / "whole.jpg"), png = readBytes(dir / "whole.png");
  std::ofstream(dir / "half.jpg", std::ios::binary) << jpeg.substr(0, jpeg.size() / 2);
  std::ofstream(dir / "half.png", std::ios::binary) << png.substr(0, png.size() / 2);
  std::ofstream(dir / "huge.png", std::ios::binary) << pngClaiming(65535, 65535);
  std::ofstream(dir / "text.png") << "not a picture";
  std::ofstream(dir / "empty.png");
  fs::create_directories(dir / "folder.png");

  struct Case {
    const char* file;
    bool decodes;
    const char* errorPart;    // when it does not decode
    const char* warningPart;  // when it decodes: null for none
  } cases[] = {
      {"whole.jpg", true, "", nullptr},
      {"whole.png", true, "", nullptr},
      {"half.jpg", true, "", "cut short"},
      {"half.png", false, "not a picture", nullptr},
      {"huge.png", false, "more pixels than can be decoded", nullptr},
      {"text.png", false, "not a picture", nullptr},
      {"empty.png", false, "empty", nullptr},
      {"folder.png", false, "no such file", nullptr},
      {"missing.png", false, "no such file", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (int channels : {0, 1, 3, 4}) {
      ImageRead r = readImageFile((dir / c.file).string(), channels);
      EXPECT_EQ(!r.image.empty(), c.decodes) << r.error;
      if (c.decodes) {
        EXPECT_EQ(r.image.width, 320);
        EXPECT_EQ(r.image.channels, channels == 0 ? 3 : channels);
        if (c.warningPart)
          EXPECT_NE(r.warning.find(c.warningPart), std::string::npos) << r.warning;
        else
          EXPECT_EQ(r.warning, "");
      } else {
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
      }
    }
    EXPECT_EQ(loadImage((dir / c.file).c_str(), 1).empty(), !c.decodes);
  }

  // The rating tool says the same, and still rates what decodes.
  std::ostringstream out, err;
  EXPECT_EQ(tools::runPicturesCommand(
                {"rate", (dir / "huge.png").string(), (dir / "half.jpg").string()}, out, err),
            1);
  EXPECT_NE(err.str().find("huge.png: cannot read the picture (expected a PNG or JPEG file): its "
                           "header claims more"),
            std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("half.jpg: the file is cut short"), std::string::npos) << err.str();
  EXPECT_NE(out.str().find("half.jpg: "), std::string::npos) << out.str();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace el::vision
