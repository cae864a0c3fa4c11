#pragma once
// The torch button: switches the camera's torch on for at most 5 seconds. While it is on the
// button shows disableIcon; a second press, or the 5 s, switch it off again.

#include "platform/core/Component.h"

namespace el {

class Image;
class Picture;

class TrackerFlashlight final : public Component {
  EL_TYPE(TrackerFlashlight)

 public:
  Ref<Image> toggleIcon;     // the button's image
  Ref<Picture> disableIcon;  // shown on it while the torch is on
  bool flashlightEnabled = false;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void toggleFlashlight();
  void turnOffFlashlight();  // scheduled by toggleFlashlight, 5 s after switching on

 private:
  void showIcon(bool torchOn);
};

}  // namespace el
