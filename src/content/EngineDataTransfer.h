#pragma once
// Copies a coded-marker scanner's part list into the EngineParts catalogue once, before the
// first frame, so catalogue readers see the scene's parts. Memory only: nothing is saved.

#include "content/EngineParts.h"
#include "platform/core/Component.h"

namespace el::content {

class EngineDataTransfer : public el::Component {
  EL_TYPE(EngineDataTransfer)

 public:
  // The scanner; it must implement PartListSource (checked when used: the scanner types are
  // not known here).
  Ref<el::Component> handler;
  Ref<EngineParts> engineParts;

  void describe(Fields& f) override;
  void onStart() override;
};

}  // namespace el::content
