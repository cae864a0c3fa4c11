#pragma once
// The app's trackable handler: shows everything drawn under the trackable's node while it is
// found and hides it while it is lost. The picture and coded-marker handlers build on it.

#include "platform/ar/DefaultTrackableHandler.h"

namespace el {

class ARTrackableEventHandler : public DefaultTrackableHandler {
  EL_TYPE(ARTrackableEventHandler)

 public:
  // Sets the enabled flag of every renderer, collider and canvas under this node, inactive
  // nodes included. The scanner calls it with false for every handler when scanning starts.
  void EnableComponents(bool status);

  // Unlike the platform's base, these raise no found or lost notification.
  void OnTrackingFound() override;
  void OnTrackingLost() override;
};

}  // namespace el
