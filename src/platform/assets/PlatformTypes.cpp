/*
 * Tells the registry about the platform's behaviours and asset kinds in one call,
 * registerPlatformTypes. Behaviours are registered by their C++ type alone, while an asset kind is
 * given as a name and a reader function. Three groups come in through functions defined elsewhere,
 * called from the same list.
 */
#include "platform/anim/AnimationTypes.h"
#include "platform/assets/Content.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Registry.h"
#include "platform/input/DragRelay.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SnapshotEffect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/video/VideoClip.h"
#include "platform/video/VideoSurface.h"

namespace el {

// Declared here by hand, so a changed name or parameter list shows up at link time, not when this
// file is compiled.
void registerPlatformControls();     // ui/Controls.cpp
void registerTouchSelectionTypes();  // input/TouchSelection.cpp

void registerPlatformTypes() {
  registerBehaviour<RectTransform>();
  registerBehaviour<Canvas>();
  registerBehaviour<Image>();
  registerBehaviour<Label>();
  registerBehaviour<Button>();
  registerBehaviour<CanvasGroup>();
  registerBehaviour<LayoutGroup>();
  registerPlatformControls();
  registerTouchSelectionTypes();
  Registry::addAsset("Picture", readPicture);
  Registry::addAsset("AudioClip", readAudioClip);
  registerBehaviour<MeshRenderer>();
  registerBehaviour<Camera>();
  registerBehaviour<Light>();
  registerBehaviour<SnapshotEffect>();
  Registry::addAsset("Model", readModel);
  Registry::addAsset("VideoClip", readVideoClip);
  registerBehaviour<VideoPlayer>();
  registerBehaviour<VideoSurface>();
  Registry::addAsset("Material", readJsonAsset<Material>);
  registerBehaviour<DragRelay>();
  registerAnimationTypes();
}

}  // namespace el
