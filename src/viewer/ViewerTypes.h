#pragma once

namespace el {

// Registers the exploded viewer's behaviours (ExViewer2, ExComponentSelector2) for content.
void registerViewerTypes();

}  // namespace el
