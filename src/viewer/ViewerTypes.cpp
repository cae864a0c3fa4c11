/*
 * Hands the viewer component classes to the registry from a single function, which has to be
 * called for them to be registered here.
 */
#include "viewer/ViewerTypes.h"

#include "platform/core/Registry.h"
#include "viewer/ExComponentSelector.h"
#include "viewer/ExComponentSelector2.h"
#include "viewer/ExViewer.h"
#include "viewer/ExViewer2.h"
#include "viewer/LookCamera.h"
#include "viewer/MaterialChanger.h"
#include "viewer/SlowRotation.h"

namespace el {

void registerViewerTypes() {
  // A further component type needs its header included above and its own line in this list.
  registerBehaviour<ExViewer2>();
  registerBehaviour<ExComponentSelector2>();
  registerBehaviour<ExViewer>();
  registerBehaviour<ExComponentSelector>();
  registerBehaviour<SlowRotation>();
  registerBehaviour<LookCamera>();
  registerBehaviour<MaterialChanger>();
}

}  // namespace el
