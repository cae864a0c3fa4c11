#pragma once

namespace el::diagnostics {

// Registers the diagnostic behaviours for content to name.
void registerDiagnosticsTypes();

}  // namespace el::diagnostics
