#pragma once
// The order the UI is drawn in, shared by the renderer and the pointer's hit test: active root
// canvases by sorting order (ties in tree order: active scene, then the persistent one), and
// inside a canvas its nodes depth first. The hit test owns it (platform/ui/HitTest.h).

#include "platform/ui/HitTest.h"

namespace el::desktop {

using el::canvasesInDrawOrder;

}  // namespace el::desktop
