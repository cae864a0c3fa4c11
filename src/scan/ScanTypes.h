#pragma once

namespace el {

// Registers the scan scenes' behaviours (ARHandler, the trackable handlers, the sub-component
// menu) and the shell's ScanAnimator for content to name.
void registerScanTypes();

}  // namespace el
