// A clip in a language of its own: the clip of the same name in the language's folder beside it,
// found in the content's roots in their order, and the clip itself (said in the log) when the
// language has none or the one it has cannot be read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/video/VideoClip.h"
#include "support/TestFolder.h"

namespace el {
namespace {

namespace fs = std::filesystem;

class VideoLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerPlatformTypes();
    Log::setEcho(false);
    Log::clear();
    dir = testing::freshTestFolder();
    // Shipped: the English clips and one Malay clip; generated: the other Malay clips, one of
    // them also shipped (the shipped one wins) and one empty.
    put("assets/videos/piston.mp4");
    put("assets/videos/valve.mp4");
    put("assets/videos/crank.mp4");
    put("assets/videos/ring.mp4");
    put("assets/videos/ms/crank.mp4");
    put("generated/videos/ms/piston.mp4");
    put("generated/videos/ms/crank.mp4");
    put("generated/videos/ms/ring.mp4", "");
    content = std::make_unique<Content>(dir / "assets", dir / "generated");
    setCurrentContent(content.get());
  }
  void TearDown() override { setCurrentContent(nullptr); }
  void put(const std::string& rel, const std::string& bytes = "not empty") {
    fs::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel, std::ios::binary) << bytes;
  }
  const VideoClip* clip(const std::string& path) {
    std::string error;
    auto* a = content->asset(path, refTypeOf<VideoClip>(), error);
    EXPECT_NE(a, nullptr) << error;
    return static_cast<const VideoClip*>(a);
  }
  fs::path dir;
  std::unique_ptr<Content> content;
};

TEST_F(VideoLanguageTest, TakesTheLanguagesClipFromTheRootsInOrderElseTheClipItself) {
  struct Case {
    const char* clip;
    const char* language;
    const char* plays;  // asset path of the clip returned
    const char* file;   // where it is read from, under the test folder
    const char* log;    // the one line logged, or empty
    LogLevel level;
  };
  const Case cases[] = {
      {"videos/piston.mp4", "ms", "videos/ms/piston.mp4", "generated/videos/ms/piston.mp4", "",
       LogLevel::Info},
      {"videos/crank.mp4", "ms", "videos/ms/crank.mp4", "assets/videos/ms/crank.mp4", "",
       LogLevel::Info},
      {"videos/piston.mp4", "", "videos/piston.mp4", "assets/videos/piston.mp4", "",
       LogLevel::Info},
      {"videos/valve.mp4", "ms", "videos/valve.mp4", "assets/videos/valve.mp4",
       "Video \"videos/ms/valve.mp4\" missing: playing \"videos/valve.mp4\"", LogLevel::Info},
      {"videos/ring.mp4", "ms", "videos/ring.mp4", "assets/videos/ring.mp4",
       "Video \"videos/ms/ring.mp4\" cannot be played (the asset \"videos/ms/ring.mp4\": an "
       "empty or unreadable video file): playing \"videos/ring.mp4\"",
       LogLevel::Warning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " in \"" + c.language + "\"");
    Log::clear();
    const VideoClip* played = videoClipInLanguage(*content, clip(c.clip), c.language);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->assetPath(), c.plays);
    EXPECT_TRUE(fs::equivalent(played->file, dir / c.file)) << played->file;
    if (*c.log) {
      ASSERT_EQ(Log::lines().size(), 1u);
      EXPECT_EQ(Log::lines()[0].text, c.log);
      EXPECT_EQ(Log::lines()[0].level, c.level);
    } else {
      EXPECT_TRUE(Log::lines().empty()) << Log::lines()[0].text;
    }
  }
  // Asked again, the Malay clip is the one already loaded.
  EXPECT_EQ(videoClipInLanguage(*content, clip("videos/piston.mp4"), "ms"),
            videoClipInLanguage(*content, clip("videos/piston.mp4"), "ms"));
}

TEST_F(VideoLanguageTest, AClipNotFromTheContentIsLeftAsItIs) {
  VideoClip loose;
  loose.file = (dir / "assets/videos/piston.mp4").string();
  EXPECT_EQ(videoClipInLanguage(*content, &loose, "ms"), &loose);
  EXPECT_EQ(videoClipInLanguage(*content, nullptr, "ms"), nullptr);
  EXPECT_TRUE(Log::lines().empty());
}

}  // namespace
}  // namespace el
