// Audio sources on the headless service: a clip plays for exactly its length, pause holds it,
// stop ends everything, one-shots play over the clip, volume reaches what plays.

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace el {
namespace {

// Drives an AudioSource through a headless service whose clock is the fixture's `now`, so time
// passes here when a test adds to `now` and lengths can be checked to the millisecond. The service
// is handed over to setAudioService, and the raw pointer kept beside it is for asking about voices
// and their volumes until TearDown replaces the service. The last test does without the fixture
// and moves time on by running frames.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reads `now` through `this` at each call, so a later `now += 1` is seen without telling the
    // service.
    auto s = std::make_unique<HeadlessAudioService>([this] { return now; });
    // Taken before the move below, which leaves `s` empty.
    service = s.get();
    setAudioService(std::move(s));
    SceneSource src;
    src.buildList = {"S"};
    src.build = [](const std::string&, Scene&) { return true; };
    rt.setSceneSource(src);
    ASSERT_TRUE(rt.loadNow("S"));
    source = rt.activeScene()->createRoot("speaker")->addComponent<AudioSource>();
    title.file = "/clips/title_en.wav";
    title.length = 2;
    beep.file = "/clips/beep.wav";
    beep.length = 0.5;
  }
  void TearDown() override { setAudioService(nullptr); }

  // Away from zero, so a time() that gave the raw clock would read 101.999 instead of 1.999.
  double now = 100;
  HeadlessAudioService* service = nullptr;
  Runtime rt;
  AudioSource* source = nullptr;
  AudioClip title, beep;
};

TEST_F(AudioTest, AClipPlaysForExactlyItsLength) {
  source->play();
  EXPECT_FALSE(source->isPlaying()) << "no clip, nothing plays";
  source->setClip(&title);
  source->play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->playingClip(), &title);
  now += 1.999;
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 1.999, 1e-9);
  // The end is inclusive: at 2 seconds of a 2 second clip it is already over.
  now += 0.001;
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
  EXPECT_EQ(source->playingClip(), nullptr);
  EXPECT_EQ(service->voiceCount(), 0u);
}

TEST_F(AudioTest, PauseHoldsTimeAndStopEndsEverything) {
  source->setClip(&title);
  source->play();
  now += 1;
  source->pause();
  EXPECT_FALSE(source->isPlaying());
  // Eleven seconds have passed since play, yet time() must still read 1.
  now += 10;
  source->unPause();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 1, 1e-9);
  source->playOneShot(&beep);
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(service->voiceCount(), 0u);
}

TEST_F(AudioTest, OneShotsPlayOverTheClipWithoutReplacingIt) {
  source->setClip(&title);
  source->play();
  // The beep runs from 1.8 to 2.3 and the title ends at 2, so the checks at 2.1 and 2.3 fall on
  // either side of the beep's end.
  now += 1.8;
  source->playOneShot(&beep, 0.5f);
  EXPECT_EQ(source->clip.get(), &title);
  EXPECT_EQ(source->playingClip(), &title);
  now += 0.3;  // the clip ended; the one-shot plays on
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->playingClip(), &beep);
  now += 0.2;
  EXPECT_FALSE(source->isPlaying());

  source->play();  // play again from the start, replacing the clip's voice
  now += 1;
  source->play();
  // 2.5 seconds after the first play, when its voice would be over, but 1.5 after the second.
  now += 1.5;
  EXPECT_TRUE(source->isPlaying()) << "the second play started afresh";
}

TEST_F(AudioTest, VolumeReachesWhatPlaysAndDisablingStops) {
  source->setClip(&title);
  source->volume = 0.8f;
  source->play();
  source->playOneShot(&beep, 0.5f);
  // Voices are numbered from 1 in the order they started; the one-shot's volume is the product 0.8
  // * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(service->volume(1), 0.8f);
  EXPECT_FLOAT_EQ(service->volume(2), 0.4f);
  // 2 becomes 1, and the one-shot keeps its own factor: 1 * 0.5 = 0.5.
  source->setVolume(2);  // clamped
  EXPECT_FLOAT_EQ(service->volume(1), 1);
  EXPECT_FLOAT_EQ(service->volume(2), 0.5f);
  source->setEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->playOnAwake = true;
  source->setEnabled(true);
  EXPECT_TRUE(source->isPlaying());
}

TEST(AudioOnTheRuntimeClock, ClipTimeFollowsFramesNotTheTimeScale) {
  setAudioService(nullptr);  // the default: the runtime's real time
  Runtime rt;
  SceneSource src;
  src.buildList = {"S"};
  src.build = [](const std::string&, Scene&) { return true; };
  rt.setSceneSource(src);
  ASSERT_TRUE(rt.loadNow("S"));
  AudioClip clip;
  clip.length = 0.5;
  auto* source = rt.activeScene()->createRoot("s")->addComponent<AudioSource>();
  source->setClip(&clip);
  source->play();
  rt.timeScale = 0;  // a paused game does not stretch the narration
  // 29 frames are 0.483 seconds, short of the clip's 0.5; two more make 0.517, so no check rests
  // on the rounding of exactly 30 frames.
  for (int i = 0; i < 29; ++i) rt.frame(1.0 / 60);
  EXPECT_TRUE(source->isPlaying());
  rt.frame(1.0 / 60);
  rt.frame(1.0 / 60);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace el
