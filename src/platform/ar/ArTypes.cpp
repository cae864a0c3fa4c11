/*
 * Makes the tracking, physics and audio components known to the registry and, as a separate step,
 * empties the tracker, touch, pointer and URL state that outlives a single runtime, so a new start
 * in the same process sees no leftovers.
 */
#include "platform/ar/ArTypes.h"

#include "platform/app/Url.h"
#include "platform/ar/DefaultTrackableHandler.h"
#include "platform/ar/Trackable.h"
#include "platform/ar/Tracker.h"
#include "platform/ar/TrackerCamera.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/input/PointerEvents.h"
#include "platform/input/Touch.h"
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

void resetArPlatformState() {
  tracker().reset();
  Touches::reset();
  PointerEvents::reset();
  Url::clearRequests();
}

}  // namespace el
