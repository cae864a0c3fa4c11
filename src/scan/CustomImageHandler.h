#pragma once
// The handler of one picture in the dual scanner's scene: while the scanner searches and follows
// no picture, a picture that comes into view shows what is drawn over it and hands its record
// to the scanner, which shows the texts and narrates them. Lost statuses always hide what is
// drawn over it.
//
// The tracker's status changes of the picture reach OnTrackableStateChanged, which decides in
// place of the platform's found/lost rule; the reactions themselves are the platform's.

#include "content/Component.h"
#include "platform/ar/DefaultTrackableHandler.h"

namespace el {

class DualScannerHandler;

class CustomImageHandler final : public DefaultTrackableHandler {
  EL_TYPE(CustomImageHandler)

 public:
  content::Component data;  // the item this picture stands for
  Ref<DualScannerHandler> scanner;

  void describe(Fields& f) override;

  void onCreate() override;
  void onDestroy() override;

  void OnTrackableStateChanged(TrackingStatus previousStatus, TrackingStatus newStatus);

  // The platform's rule would react too; OnTrackableStateChanged alone decides here.
  void OnTrackingFound() override {}
  void OnTrackingLost() override {}

 private:
  std::string targetName();

  Ref<Trackable> watched_;
  std::uint64_t statusSub_ = 0;
};

}  // namespace el
