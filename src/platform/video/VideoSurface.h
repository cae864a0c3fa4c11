#pragma once
// A UI rect that shows the current picture of a video player, tinted, fitted inside the rect
// with its aspect kept when preserveAspect is on. Drawn by the backend's UI renderer.

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/video/VideoPlayer.h"

namespace el {

class VideoSurface final : public Component {
  EL_TYPE(VideoSurface)

 public:
  Ref<VideoPlayer> player;
  Color color = Color::white();
  bool preserveAspect = true;

  void describe(Fields& f) override {
    f("player", player);
    f("color", color);
    f("preserveAspect", preserveAspect);
  }
};

}  // namespace el
