#pragma once
// Registers the behaviours of the tracking, physics and audio services with the Registry:
// Trackable, DefaultTrackableHandler, TrackerCamera, BoxCollider, SphereCollider, AudioSource.

namespace el {

void registerArPlatformTypes();

}  // namespace el
