/*
 * Registers the shell's twelve behaviours in one call, including the five that registerMenuTypes
 * can register by itself. A further shell behaviour that content should name needs its own line in
 * this list and its header among the includes, since registration goes by type.
 */
#include "shell/ShellTypes.h"

#include "platform/core/Registry.h"
#include "shell/Anchor.h"
#include "shell/DisplayVersion.h"
#include "shell/HomeScript.h"
#include "shell/LocalizedText.h"
#include "shell/MiscGameSettings.h"
#include "shell/PersistentObject.h"
#include "shell/PrintMarkers.h"
#include "shell/QuizMenu.h"
#include "shell/ResizeTracker.h"
#include "shell/SceneHelper.h"
#include "shell/ScreenShot.h"
#include "shell/SingletonAudio.h"

namespace el {

void registerShellTypes() {
  registerBehaviour<PersistentObject>();
  registerBehaviour<Anchor>();
  registerBehaviour<LocalizedText>();
  registerBehaviour<HomeScript>();
  registerBehaviour<PrintMarkers>();
  registerBehaviour<MiscGameSettings>();
  registerBehaviour<DisplayVersion>();
  registerBehaviour<QuizMenu>();
  registerBehaviour<SceneHelper>();
  registerBehaviour<ResizeTracker>();
  registerBehaviour<SingletonAudio>();
  registerBehaviour<ScreenShot>();
}

}  // namespace el
