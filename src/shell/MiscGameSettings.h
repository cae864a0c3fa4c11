#pragma once
// Sets the app's target frame rate from the scene before the first frame.

#include "platform/core/Component.h"

namespace el {

class MiscGameSettings final : public Component {
  EL_TYPE(MiscGameSettings)

 public:
  int targetFrameRate = 60;

  void describe(Fields& f) override { f("targetFrameRate", targetFrameRate); }
  void onStart() override;
};

}  // namespace el
