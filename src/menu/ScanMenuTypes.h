#pragma once

namespace el {

// Registers the menus that set the scanner (SettingsPanel) for content to name.
void registerScanMenuTypes();

}  // namespace el
