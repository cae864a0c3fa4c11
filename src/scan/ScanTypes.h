#pragma once

namespace el {

// Registers the scan scenes' behaviours for content to name: the tracker start-up behaviours,
// the scanners and their trackable handlers, the sub-component menu, the curtain and reticle
// animator and the settings panel.
void registerScanTypes();

}  // namespace el
