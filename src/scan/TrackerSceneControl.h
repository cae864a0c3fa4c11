#pragma once
// Whether a scene uses the tracker: before the first frame it sets the augmented-reality camera
// mode and switches the tracker's camera behaviour (so tracking) on or off to match.

#include "platform/core/Component.h"

namespace el {

class TrackerSceneControl final : public Component {
  EL_TYPE(TrackerSceneControl)

 public:
  bool enableTrackerInScene = false;

  void describe(Fields& f) override;

  void onStart() override;
};

}  // namespace el
