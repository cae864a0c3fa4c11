#include "viewer/ViewerTypes.h"

#include "platform/core/Registry.h"
#include "viewer/ExComponentSelector2.h"
#include "viewer/ExViewer2.h"

namespace el {

void registerViewerTypes() {
  registerBehaviour<ExViewer2>();
  registerBehaviour<ExComponentSelector2>();
}

}  // namespace el
