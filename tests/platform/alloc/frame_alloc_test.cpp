// A frame in steady state allocates nothing: the shipped scenes, headless, with behaviours of
// their own added, tweens running, stepped tasks waiting and the UI up. Every operator new of
// this program is counted; only the frames after a warm-up are looked at.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "app/App.h"
#include "platform/ar/Tracker.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UiTweens.h"
#include "support/TestFolder.h"

// GCC's mismatched-new-delete check flags a replaced pair built on malloc/free, which is exactly
// what this is.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::uint64_t g_allocs = 0;
}

void* operator new(std::size_t n) {
  ++g_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  ++g_allocs;
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return operator new(n, std::nothrow);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace el {
namespace {

// A behaviour with work in every hook that runs each frame, a task waiting frame by frame, one
// waiting seconds, one waiting for a condition, and a repeating tween on its node.
class Busy : public Component {
  EL_TYPE(Busy)
 public:
  float value = 0;
  int frames = 0, steps = 0, wakes = 0;
  void onStart() override {
    startTask(everyFrame());
    startTask(everySecond());
    startTask(untilFlag());
    tweens().to(&value, 1.0f, 1e6).setTarget(this);
    tweenLocalMove(node(), {1, 2, 3}, 1e6);
  }
  void onFrame() override { ++frames; }
  void onFixedStep() override { ++steps; }

 private:
  Task everyFrame() {
    for (;;) {
      co_await nextFrame();
      ++wakes;
    }
  }
  Task everySecond() {
    for (;;) co_await seconds(1.0);
  }
  Task untilFlag() {
    co_await waitUntil([this] { return frames < 0; });
  }
};

std::uint64_t allocationsOver(app::App& a, int frames) {
  std::uint64_t before = g_allocs;
  for (int i = 0; i < frames; ++i) a.frame();
  return g_allocs - before;
}

// The home screen: its shell, buttons and curtain. (Scenes whose labels change text as they run,
// such as the four strokes' captions, allocate the new text when it changes.)
TEST(FrameAllocations, ASteadyFrameOfAShippedSceneAllocatesNothing) {
  for (const char* scene : {"Home"}) {
    SCOPED_TRACE(scene);
    Log::setEcho(false);
    tracker().reset();
    auto dir = testing::freshTestFolder();
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.frameTime = 1.0 / 60;
    o.dataDir = (dir / "data").string();
    o.assets = ENGINELAB_SOURCE_ASSETS;
    o.scene = scene;
    app::App a(o);
    ASSERT_TRUE(a.start());
    Log::setEcho(false);
    Node* extra = a.runtime().activeScene()->createRoot("Busy");
    for (int i = 0; i < 50; ++i) extra->addChild("b" + std::to_string(i))->addComponent<Busy>();
    // Long enough for the splash and curtains to settle and every buffer to reach its size.
    for (int i = 0; i < 600; ++i) a.frame();
    auto* busy = extra->child(0)->getComponent<Busy>();
    int wakesBefore = busy->wakes;

    EXPECT_EQ(allocationsOver(a, 300), 0u);
    // The loop really ran: behaviours, tasks and tweens moved on.
    EXPECT_EQ(busy->wakes, wakesBefore + 300);
    EXPECT_GT(busy->value, 0.0f);
    EXPECT_GE(a.runtime().tweens().count(), 100u);
  }
}

}  // namespace
}  // namespace el
