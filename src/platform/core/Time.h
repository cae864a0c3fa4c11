#pragma once
// Frame time of the runtime. Scaled time stops when `timeScale` is 0; real time goes on.

#include <cstdint>

namespace el {

struct Time {
  static double deltaTime();          // scaled seconds of this frame
  static double unscaledDeltaTime();  // real seconds of this frame
  static double time();               // scaled seconds since start
  static double unscaledTime();       // real seconds since start
  static double fixedDeltaTime();
  static void setFixedDeltaTime(double s);
  static double timeScale();
  static void setTimeScale(double s);
  static std::int64_t frameCount();
  static int targetFrameRate();  // -1: as fast as the backend goes
  static void setTargetFrameRate(int fps);
};

}  // namespace el
