#include "platform/ar/ArTypes.h"

#include "platform/ar/DefaultTrackableHandler.h"
#include "platform/ar/Trackable.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"

namespace el {

void registerArPlatformTypes() {
  registerBehaviour<Trackable>();
  registerBehaviour<DefaultTrackableHandler>();
  registerBehaviour<TrackerCamera>();
  registerBehaviour<BoxCollider>();
  registerBehaviour<SphereCollider>();
  registerBehaviour<AudioSource>();
}

}  // namespace el
