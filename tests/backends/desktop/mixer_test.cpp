// The mixer without a device: conversion to stereo at the mixer's rate, voices that end on
// time, one-shots that overlap and add up, pause, loop and volume, clipping.

#include "backends/desktop/Mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace el::desktop {
namespace {

std::shared_ptr<const Pcm> constant(float value, size_t frames, int rate = 1000) {
  std::vector<float> mono(frames, value);
  return convertPcm(mono.data(), frames, 1, rate, rate);
}

std::vector<float> mixFrames(Mixer& m, size_t frames) {
  std::vector<float> out(frames * 2);
  m.mix(out.data(), frames);
  return out;
}

TEST(MixerTest, ConvertsRatesAndChannels) {
  std::vector<float> stereo = {0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f, 0.4f, -0.4f};
  auto same = convertPcm(stereo.data(), 4, 2, 1000, 1000);
  EXPECT_EQ(same->frames(), 4u);
  EXPECT_FLOAT_EQ(same->samples[3], -0.2f);
  auto up = convertPcm(stereo.data(), 4, 2, 1000, 2000);
  EXPECT_EQ(up->frames(), 8u);
  EXPECT_NEAR(up->samples[2], 0.15f, 1e-6f);  // halfway between the first two frames
  EXPECT_DOUBLE_EQ(up->length(), 0.004);
  auto mono = constant(0.5f, 10);
  EXPECT_FLOAT_EQ(mono->samples[0], 0.5f);
  EXPECT_FLOAT_EQ(mono->samples[1], 0.5f);
}

TEST(MixerTest, AVoiceLastsItsLengthThenEnds) {
  Mixer m(1000);
  m.play(1, constant(0.25f, 300), 1, false);
  auto a = mixFrames(m, 200);
  EXPECT_FLOAT_EQ(a[0], 0.25f);
  EXPECT_FLOAT_EQ(a[399], 0.25f);
  EXPECT_DOUBLE_EQ(m.position(1), 0.2);
  auto b = mixFrames(m, 200);
  EXPECT_FLOAT_EQ(b[199], 0.25f);  // frame 99 of this buffer is the clip's last
  EXPECT_FLOAT_EQ(b[200], 0.0f);
  EXPECT_EQ(m.position(1), -1);
  EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(MixerTest, OneShotsOverlapAndAddUp) {
  Mixer m(1000);
  m.play(1, constant(0.2f, 100), 1, false);
  mixFrames(m, 50);
  m.play(2, constant(0.3f, 100), 0.5f, false);  // starts halfway through the first
  auto out = mixFrames(m, 60);
  EXPECT_NEAR(out[0], 0.2f + 0.15f, 1e-6f);
  EXPECT_NEAR(out[2 * 49], 0.35f, 1e-6f);
  EXPECT_NEAR(out[2 * 50], 0.15f, 1e-6f);  // the first ended, the one-shot goes on
  EXPECT_EQ(m.voiceCount(), 1u);
  m.play(3, constant(0.9f, 100), 1, false);
  m.play(4, constant(0.9f, 100), 1, false);
  EXPECT_FLOAT_EQ(mixFrames(m, 1)[0], 1.0f) << "the sum is clipped";
}

TEST(MixerTest, PauseHoldsLoopWrapsAndStopEnds) {
  Mixer m(1000);
  m.play(1, constant(0.5f, 100), 1, true);
  mixFrames(m, 150);
  EXPECT_DOUBLE_EQ(m.position(1), 0.05);  // looped once
  m.setPaused(1, true);
  EXPECT_FLOAT_EQ(mixFrames(m, 10)[0], 0);
  EXPECT_DOUBLE_EQ(m.position(1), 0.05);
  m.setPaused(1, false);
  m.setVolume(1, 0.5f);
  EXPECT_FLOAT_EQ(mixFrames(m, 10)[0], 0.25f);
  m.stop(1);
  EXPECT_EQ(m.position(1), -1);
  m.stop(99);  // unknown ids are ignored
  EXPECT_EQ(m.voiceCount(), 0u);
}

}  // namespace
}  // namespace el::desktop
