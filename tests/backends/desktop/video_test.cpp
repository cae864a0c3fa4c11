// The FFmpeg decoder on the timing clip the build encodes (tools/videos): every picture comes
// out once, in order, at its time; the sound's beeps start on the white pictures over the whole
// two minutes; seeking back finds the earlier picture; a missing or broken file is refused with
// a reason. Then the player on the simulated clock: its picture and its sound (through an audio
// source) stay together across pause and seek, and the end event comes once.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "backends/desktop/FfmpegVideoDecoder.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/video/VideoPlayer.h"
#include "support/TestFolder.h"

namespace el::desktop {
namespace {

namespace fs = std::filesystem;

constexpr int kFps = 30;
constexpr int kSeconds = 120;

std::string timingClip() { return std::string(ENGINELAB_GENERATED_ASSETS) + "/videos/av_sync.mp4"; }

// The number the timing clip writes along its top as 16 blocks of 20 pixels, bit 0 at the left.
int pictureNumber(const std::vector<std::uint8_t>& rgba, int width) {
  int n = 0;
  for (int bit = 0; bit < 16; ++bit) {
    const std::uint8_t* p = &rgba[(size_t(10) * width + size_t(bit * 20 + 10)) * 4];
    if (p[0] > 128) n |= 1 << bit;
  }
  return n;
}
bool isWhite(const std::vector<std::uint8_t>& rgba, int width) {
  return rgba[(size_t(100) * width + 160) * 4] > 200;
}

class TimingClip : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(timingClip())) << timingClip() << " is made by the build";
    std::string error;
    ASSERT_TRUE(decoder->open(timingClip(), error)) << error;
  }
  std::unique_ptr<VideoDecoder> decoder = makeFfmpegVideoDecoder();
};

TEST_F(TimingClip, EveryPictureComesOutOnceInOrderAtItsTime) {
  const VideoStreamInfo& info = decoder->info();
  EXPECT_EQ(info.width, 320);
  EXPECT_EQ(info.height, 180);
  EXPECT_NEAR(info.frameRate, kFps, 1e-6);
  EXPECT_NEAR(info.length, kSeconds, 1.0 / kFps);
  EXPECT_TRUE(info.hasSound);
  std::vector<std::uint8_t> rgba;
  int pictures = 0, wrong = 0, late = 0;
  for (int n = 0; n < kSeconds * kFps; ++n) {
    double ft = -1;
    // Asked half-way between two pictures, the earlier one is on screen.
    if (!decoder->frameAt((n + 0.5) / kFps, rgba, ft)) break;
    ++pictures;
    wrong += pictureNumber(rgba, info.width) != n;
    late += std::abs(ft - double(n) / kFps) > 1e-3;
    EXPECT_EQ(isWhite(rgba, info.width), n % kFps == 0) << "picture " << n;
  }
  EXPECT_EQ(pictures, kSeconds * kFps);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(late, 0);
  double ft = 0;
  EXPECT_FALSE(decoder->frameAt(kSeconds + 5.0, rgba, ft)) << "nothing after the last picture";
}

TEST_F(TimingClip, BeepsStartOnTheWhitePicturesForTwoMinutes) {
  std::vector<float> stereo;
  std::string error;
  ASSERT_TRUE(decoder->sound(48000, stereo, error)) << error;
  const size_t frames = stereo.size() / 2;
  EXPECT_NEAR(double(frames) / 48000, kSeconds, 0.05);
  double worst = 0;
  for (int k = 0; k < kSeconds; ++k) {
    // The first loud sample near second k is the beep's start.
    size_t from = size_t(std::max(0, k * 48000 - 12000)), at = from;
    while (at < frames && std::abs(stereo[at * 2]) < 0.05f) ++at;
    ASSERT_LT(at, frames) << "no beep at second " << k;
    worst = std::max(worst, std::abs(double(at) / 48000 - k));
  }
  // A one-frame drift would be 33 ms; the track sits within a few samples of the pictures.
  EXPECT_LT(worst, 0.002) << "sound and pictures apart by " << worst << " s";
}

TEST_F(TimingClip, SeekingFindsThePictureForwardAndBack) {
  std::vector<std::uint8_t> rgba;
  double ft = 0;
  const int w = decoder->info().width;
  struct Case {
    double at;
    int picture;
  } cases[] = {{60.0, 1800}, {10.52, 315}, {10.52, -1}, {0.0, 0}, {119.99, 3599}, {59.99, 1799}};
  for (const Case& c : cases) {
    bool changed = decoder->frameAt(c.at, rgba, ft);
    if (c.picture < 0) {
      EXPECT_FALSE(changed) << "the same picture again at " << c.at;
      continue;
    }
    ASSERT_TRUE(changed) << c.at;
    EXPECT_EQ(pictureNumber(rgba, w), c.picture) << "at " << c.at;
    EXPECT_NEAR(ft, double(c.picture) / kFps, 1e-3);
  }
}

TEST(VideoFiles, MissingOrBrokenOnesAreRefusedWithAReason) {
  fs::path dir = el::testing::freshTestFolder();
  std::ofstream(dir / "notes.mp4") << "not a video at all";
  {
    std::ifstream in(timingClip(), std::ios::binary);
    std::vector<char> head(4096);
    in.read(head.data(), long(head.size()));
    std::ofstream(dir / "cut.mp4", std::ios::binary).write(head.data(), in.gcount());
  }
  for (const char* name : {"absent.mp4", "notes.mp4", "cut.mp4"}) {
    auto d = makeFfmpegVideoDecoder();
    std::string error;
    EXPECT_FALSE(d->open((dir / name).string(), error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

class PlayerOnTheSimulatedClock : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    Log::clear();
    setAudioService(nullptr);
    setVideoDecoderFactory([] { return makeFfmpegVideoDecoder(); });
    SceneSource src;
    src.buildList = {"S"};
    src.build = [](const std::string&, Scene&) { return true; };
    rt.setSceneSource(src);
    ASSERT_TRUE(rt.loadNow("S"));
    Node* n = rt.activeScene()->createRoot("screen");
    sound = n->addComponent<AudioSource>();
    player = n->addComponent<VideoPlayer>();
    player->audioOutput = sound;
    clip.file = timingClip();
    player->setClip(&clip);
    player->ended.subscribe([this](VideoPlayer&) { ++ends; });
  }
  void TearDown() override { setVideoDecoderFactory({}); }
  void run(double seconds) {
    for (int i = 0; i < int(std::lround(seconds * 60)); ++i) rt.frame(1.0 / 60);
  }
  // The picture shown and the sound's place agree to within one picture.
  void expectTogether(const char* when) {
    ASSERT_TRUE(sound->isPlaying()) << when;
    EXPECT_NEAR(sound->time(), player->time(), 1e-9) << when;
    EXPECT_EQ(pictureNumber(player->frame().rgba, player->frame().width),
              int(std::floor(player->time() * kFps + 1e-6)))
        << when;
  }
  Runtime rt;
  VideoClip clip;
  AudioSource* sound = nullptr;
  VideoPlayer* player = nullptr;
  int ends = 0;
};

TEST_F(PlayerOnTheSimulatedClock, PictureAndSoundStayTogetherThroughPauseSeekAndEnd) {
  player->prepare();
  ASSERT_TRUE(player->isPrepared());
  EXPECT_NEAR(player->length(), kSeconds, 1.0 / kFps);
  player->play();
  run(2);
  expectTogether("after 2 s");
  EXPECT_NEAR(player->time(), 2, 1e-6);
  player->pause();
  run(1);
  EXPECT_NEAR(player->time(), 2, 1e-6) << "a pause holds the time";
  EXPECT_FALSE(sound->isPlaying());
  player->play();
  run(0.5);
  expectTogether("after the pause");
  player->seek(118.0);
  run(1);
  expectTogether("after a seek");
  EXPECT_NEAR(player->time(), 119, 1e-6);
  EXPECT_EQ(ends, 0);
  run(1.5);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(sound->isPlaying());
  run(1);
  EXPECT_EQ(ends, 1) << "the end comes once";
}

TEST_F(PlayerOnTheSimulatedClock, LoopingStartsAgainAndReportsEachEnd) {
  player->isLooping = true;
  player->play();
  player->seek(119.5);
  run(1);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_LT(player->time(), 1.0);
  expectTogether("after looping");
}

TEST_F(PlayerOnTheSimulatedClock, AnUndecodableClipLogsOneLineAndNeverPlays) {
  fs::path dir = el::testing::freshTestFolder();
  std::ofstream(dir / "broken.mp4") << "garbage";
  VideoClip broken;
  broken.file = (dir / "broken.mp4").string();
  player->setClip(&broken);
  player->play();
  run(0.5);
  EXPECT_TRUE(player->hasError());
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(sound->isPlaying());
  EXPECT_TRUE(Log::contains("broken.mp4\" cannot be played"));
  EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace el::desktop
