#pragma once
// Whether a found part is narrated at once: the switch the legacy marker scanner reads. Its
// state is written under "AutoVO" (1 automatic, 0 not) when the app pauses or loses focus.

#include "platform/core/Component.h"

namespace el {

class VOToggle final : public Component {
  EL_TYPE(VOToggle)

 public:
  bool isAutomatic = false;

  void describe(Fields& f) override { f("isAutomatic", isAutomatic); }
  void describeMethods(Methods& m) override;
  void onPause(bool paused) override;
  void onFocus(bool focused) override;

  void Toggle() { isAutomatic = !isAutomatic; }
  void SetState(bool state) { isAutomatic = state; }
  void SaveState();
};

}  // namespace el
