/*
 * Registers the diagnostic components with the platform's registry, one call for each concrete
 * type, so RendererVisualizer is listed beside its base class HierarchyVisualiser. A behaviour
 * needs its own line here to be registered by this function.
 */
#include "diagnostics/DiagnosticsTypes.h"

#include "diagnostics/FPSDisplay.h"
#include "diagnostics/HierarchyVisualiser.h"
#include "diagnostics/Switches.h"
#include "diagnostics/Tester.h"
#include "platform/core/Registry.h"

namespace el::diagnostics {

void registerDiagnosticsTypes() {
  registerBehaviour<FPSDisplay>();
  registerBehaviour<HierarchyVisualiser>();
  registerBehaviour<RendererVisualizer>();
  registerBehaviour<DebugOnlyObjects>();
  registerBehaviour<HideDuringEditMode>();
  registerBehaviour<DisableOnPlay>();
  registerBehaviour<RemoveFromBuild>();
  registerBehaviour<Tester>();
}

}  // namespace el::diagnostics
