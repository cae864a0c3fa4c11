#pragma once
// The handler of one printed picture of the scan scene. While its picture is tracked its
// collider is enabled, so the scanner's centre ray can pick it; it reports the picture's part
// to the scanner when it is selected and when it is lost.
//
// Content names the picture's part by its position in the scanner's list: `engineComponent`
// is the 0-based index into ARHandler.engineParts (the part with "index": k is written as
// k - 1). The part itself is a record owned by the scanner, so it is looked up there each time
// it is needed; -1 (the default) or any other position outside the list is a content error.

#include "platform/physics/Collider.h"
#include "scan/ARTrackableEventHandler.h"

namespace el {

class ARHandler;
class Trackable;
namespace content {
struct Part;
}

class ImageTargetTrackableEventHandler final : public ARTrackableEventHandler {
  EL_TYPE(ImageTargetTrackableEventHandler)

 public:
  bool enableAR = true;      // false keeps the part's hologram in the centre of the screen
  Ref<Trackable> behaviour;  // the image target on this node, taken on creation
  int engineComponent = -1;  // 0-based position of the part in ARHandler.engineParts
  Ref<Collider> collider;    // taken on creation

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void onCreate() override;

  static ARHandler* GetARHandler();
  // The part this picture stands for, or null (logged) when the scanner or the part is missing.
  content::Part* part() const;

  void OnTrackingFound() override;
  void OnTrackingLost() override;

  // Selects this picture's part: called by the handler itself and by the scanner's centre ray.
  void Found();
  void Lost();

  // Content tools: the part's hologram becomes this node's child 0; toggle what is drawn here.
  void SetHologram();
  void ToggleComponents();

 private:
  std::string partName() const;
};

}  // namespace el
