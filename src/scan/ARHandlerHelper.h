#pragma once
// Content authors' aid on the scanner's node: gives every part the same exploded-view flag.
// Nothing calls it while the app runs.

#include "platform/core/Component.h"

namespace el {

class ARHandler;

class ARHandlerHelper final : public Component {
  EL_TYPE(ARHandlerHelper)

 public:
  Ref<ARHandler> handler;  // the ARHandler of this node, taken on first use
  bool isAllExploded = true;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  // hasExplodedView of every part of handler.engineParts <- isAllExploded.
  void SetExploded();
};

}  // namespace el
