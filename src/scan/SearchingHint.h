#pragma once
// The hint under "Searching for marker" in a scanner's details panel: what to point the camera
// at and where to get the sheet. Shown only while the panel's title says the scanner searches
// (the description area is empty then); the text is the label's own, in the chosen language.

#include "platform/core/Component.h"

namespace el {

class Label;

class SearchingHint final : public Component {
  EL_TYPE(SearchingHint)

 public:
  Ref<Label> title;  // the details panel's title

  void describe(Fields& f) override;
  void onFrame() override;
};

}  // namespace el
