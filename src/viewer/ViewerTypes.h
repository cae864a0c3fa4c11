#pragma once

namespace el {

// Registers the exploded viewers' behaviours (ExViewer2, ExViewer and their selectors) and the
// model helpers (SlowRotation, LookCamera, MaterialChanger) for content.
void registerViewerTypes();

}  // namespace el
