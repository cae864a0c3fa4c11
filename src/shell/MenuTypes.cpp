/*
 * Registers the menu behaviours alone; registerShellTypes lists these same five along with the
 * rest of the shell, so the two overlap.
 */
#include "shell/MenuTypes.h"

#include "platform/core/Registry.h"
#include "shell/DisplayVersion.h"
#include "shell/HomeScript.h"
#include "shell/MiscGameSettings.h"
#include "shell/QuizMenu.h"
#include "shell/SceneHelper.h"

namespace el {

void registerMenuTypes() {
  registerBehaviour<HomeScript>();
  registerBehaviour<MiscGameSettings>();
  registerBehaviour<DisplayVersion>();
  registerBehaviour<QuizMenu>();
  registerBehaviour<SceneHelper>();
}

}  // namespace el
