#pragma once
// One selectable component of a legacy scanner's hologram. It sits on a child node of the
// MultiRaycaster's node tagged "component", above the colliders the reticle's ray can hit.
// Selected, its name, description and voice-over take the place of the part's in the scanner
// and its model view is shown. A component that names a Detail takes its name, description and
// spoken description from it, in the scene's language, where content leaves them empty.

#include <string>

#include "content/Detail.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace el {

class MarkerHandler;

class RaycasterActivator final : public Component {
  EL_TYPE(RaycasterActivator)

 public:
  // ---- fields (content order)
  std::string partName;
  std::string partDescription;
  Ref<Node> modelView;  // shown while the component is selected
  Ref<AudioClip> voiceOver;
  Ref<MarkerHandler> markerHandler;  // taken at start-up from the raycaster on the parent node
  Ref<content::Detail> detail;       // optional: where the texts come from

  void describe(Fields& f) override;
  void onStart() override;

  // Selects (true) or deselects (false) the component.
  void SetActive(bool value);

 private:
  void takeTexts();
  bool textsTaken_ = false;
};

}  // namespace el
