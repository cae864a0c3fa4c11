#include "shell/ShellTypes.h"

#include "platform/core/Registry.h"
#include "shell/Anchor.h"
#include "shell/LocalizedText.h"
#include "shell/PersistentObject.h"
#include "shell/ScreenShot.h"
#include "shell/SingletonAudio.h"

namespace el {

void registerShellTypes() {
  registerBehaviour<PersistentObject>();
  registerBehaviour<Anchor>();
  registerBehaviour<LocalizedText>();
  registerBehaviour<SingletonAudio>();
  registerBehaviour<ScreenShot>();
}

}  // namespace el
