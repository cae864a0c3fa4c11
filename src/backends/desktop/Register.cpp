// Registration of the desktop backend.

#include "backends/desktop/DesktopBackend.h"
#include "platform/backend/BackendRegistry.h"

namespace el::desktop {

void registerDesktopBackend(DesktopOptions options) {
  BackendRegistry::add("desktop", [options] { return makeDesktopBackend(options); });
}

}  // namespace el::desktop
