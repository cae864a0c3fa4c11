#pragma once
// Registers the behaviours of the tracking, physics and audio services with the Registry:
// Trackable, DefaultTrackableHandler, TrackerCamera, BoxCollider, SphereCollider, AudioSource.

namespace el {

void registerArPlatformTypes();

// Forgets the state these services keep between runtimes in one process: the tracker (stopped,
// scripted feed, no listeners, default device requests), touches, pointer drags and the URLs
// asked for. For test fixtures and a fresh app start; the audio service and the headless
// setting of URLs stay as the backend set them.
void resetArPlatformState();

}  // namespace el
