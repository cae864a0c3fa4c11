/*
 * Writes the narration switch to the preferences as the app goes to the background, and offers its
 * methods by name.
 */
#include "learn/VOToggle.h"

#include "platform/core/Log.h"
#include "platform/store/Settings.h"

namespace el {

void VOToggle::describeMethods(Methods& m) {
  m("Toggle", this, &VOToggle::Toggle);
  m("SetState", this, &VOToggle::SetState);
  m("SaveState", this, &VOToggle::SaveState);
}

void VOToggle::SaveState() {
  Prefs::SetInt("AutoVO", isAutomatic ? 1 : 0);
  Log::info("VO setting saved.", node());
}

void VOToggle::onPause(bool paused) {
  // Only leaving saves; coming back writes nothing.
  if (paused) SaveState();
}

void VOToggle::onFocus(bool focused) {
  if (!focused) SaveState();
}

}  // namespace el
