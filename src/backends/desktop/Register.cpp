// Registration of the desktop backend and its behaviour type.

#include "backends/desktop/DesktopBackend.h"
#include "platform/backend/BackendRegistry.h"
#include "platform/core/Registry.h"
#include "platform/render/SnapshotEffect.h"

namespace el::desktop {

void registerDesktopBackend(DesktopOptions options) {
  registerBehaviour<SnapshotEffect>();
  BackendRegistry::add("desktop", [options] { return makeDesktopBackend(options); });
}

}  // namespace el::desktop
