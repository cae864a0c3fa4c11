/*
 * Adds the settings panel to the behaviours the registry knows.
 */
#include "menu/ScanMenuTypes.h"

#include "menu/SettingsPanel.h"
#include "platform/core/Registry.h"

namespace el {

void registerScanMenuTypes() { registerBehaviour<SettingsPanel>(); }

}  // namespace el
