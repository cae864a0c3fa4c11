#pragma once
// The legacy scan screen's exploded-view control: hands the shown part to the legacy exploded
// viewer ("chosenPart" = its position in the scanner's table, counting from 0) and opens it,
// "ExplodedViewer" or, in a Malay scene, "ExplodedViewer_my". Its control is shown only while a
// part is; asked with no part shown it does nothing but say so in the log.

#include <string>

#include "platform/core/Component.h"

namespace el {

class MarkerHandler;

class LegacyViewerLink final : public Component {
  EL_TYPE(LegacyViewerLink)

 public:
  Ref<MarkerHandler> markerHandler;
  Ref<Node> control;  // active while a part is shown
  std::string viewerScene = "ExplodedViewer";

  void describe(Fields& f) override {
    f("markerHandler", markerHandler);
    f("control", control);
    f("viewerScene", viewerScene);
  }
  void describeMethods(Methods& m) override;
  void onFrame() override;

  void OpenViewer();
};

}  // namespace el
