// The shared music: one source across scene loads that plays only in the allowed scenes, goes
// on (not again from its start) from one allowed scene to the next, and whose duplicates,
// brought in by reloading a scene, remove themselves without a sound.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/App.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "shell/AnimatorExtensions.h"
#include "shell/SingletonAudio.h"

namespace el {
namespace {

class SharedAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::registerAllTypes();
    Log::setEcho(false);
    Log::clear();
    auto service = std::make_unique<HeadlessAudioService>([this] { return clock; });
    audio = service.get();
    setAudioService(std::move(service));
    music.length = 30;
    SceneSource src;
    src.buildList = {"Home", "Motion", "Scan v3"};
    // Every scene brings its own copy of the music's node, as "Home" does when it is reloaded.
    src.build = [this](const std::string&, Scene& s) {
      Node* n = s.createRoot("SharedAudio");
      auto* source = n->addComponent<AudioSource>();
      source->clip = &music;
      source->loop = true;
      auto* shared = n->addComponent<SingletonAudio>();
      shared->audioSource = source;
      shared->allowedScenes = {"Home", "Motion"};
      return true;
    };
    rt.setSceneSource(src);
  }
  void TearDown() override { setAudioService(nullptr); }
  void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      clock += 0.1;
      rt.frame(0.1);
    }
  }
  AudioSource* source() {
    return SingletonAudio::Instance ? SingletonAudio::Instance->audioSource.get() : nullptr;
  }

  double clock = 0;
  HeadlessAudioService* audio = nullptr;
  AudioClip music;
  Runtime rt;
};

TEST_F(SharedAudioTest, PlaysOnAcrossAllowedScenesAndStopsElsewhere) {
  ASSERT_TRUE(rt.loadNow("Home"));
  run(1);
  ASSERT_TRUE(source());
  EXPECT_TRUE(source()->isPlaying());
  const SingletonAudio* first = SingletonAudio::Instance.get();

  ASSERT_TRUE(rt.loadNow("Motion"));
  EXPECT_EQ(audio->voiceCount(), 1u);  // the copy, on its way out, did not start its own music
  run(1);
  EXPECT_EQ(SingletonAudio::Instance.get(), first);  // the copy of "Motion" removed itself
  EXPECT_EQ(rt.persistentScene()->roots().size(), 1u);
  EXPECT_TRUE(source()->isPlaying());
  EXPECT_NEAR(source()->time(), 2, 1e-6);  // not started again

  ASSERT_TRUE(rt.loadNow("Home"));
  run(0.5);
  EXPECT_NEAR(source()->time(), 2.5, 1e-6);

  ASSERT_TRUE(rt.loadNow("Scan v3"));
  run(0.5);
  EXPECT_FALSE(source()->isPlaying());
  EXPECT_EQ(audio->voiceCount(), 0u);

  // Back in an allowed scene it starts again, from its start.
  ASSERT_TRUE(rt.loadNow("Motion"));
  run(0.5);
  EXPECT_TRUE(source()->isPlaying());
  EXPECT_NEAR(source()->time(), 0.5, 1e-6);
}

TEST(AnimatorExtensionsTest, ToggleBoolFlipsTheParameterAndTwiceRestoresIt) {
  Log::setEcho(false);
  AnimationClip clip;
  AnimatorController c;
  c.parameters = {{"open", false}, {"lit", true}};
  AnimatorLayer layer;
  layer.states = {{"Idle", &clip, 1}};
  c.layers = {layer};
  Node n("Rig");
  auto* a = n.addComponent<Animator>();
  a->controller = &c;
  for (const char* name : {"open", "lit"}) {
    const bool start = a->getBool(name);
    EXPECT_EQ(AnimatorExtensions::ToggleBool(*a, name), !start) << name;
    EXPECT_EQ(a->getBool(name), !start) << name;
    EXPECT_EQ(AnimatorExtensions::ToggleBool(*a, name), start) << name;
    EXPECT_EQ(a->getBool(name), start) << name;
  }
}

}  // namespace
}  // namespace el
