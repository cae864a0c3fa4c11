#pragma once
// The order the UI is drawn in, shared by the renderer and the pointer's hit test: active root
// canvases by sorting order (ties in tree order: active scene, then the persistent one), and
// inside a canvas its nodes depth first.

#include <vector>

namespace el {
class Canvas;
}

namespace el::desktop {

std::vector<Canvas*> canvasesInDrawOrder();

}  // namespace el::desktop
