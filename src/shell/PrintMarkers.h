#pragma once
// The home screen's "Print markers" button: saves the printable sheet of markers and cards into
// the learner's documents folder, opens it in the desktop's viewer and says where it went in a
// notice (or why it could not be saved), in the language chosen.

#include "platform/core/Component.h"

namespace el {

class PrintMarkers final : public Component {
  EL_TYPE(PrintMarkers)

 public:
  void describeMethods(Methods& m) override;

  void Print();
};

}  // namespace el
