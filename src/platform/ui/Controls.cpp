// The controls beyond the runtime's first ones: text fields, scroll views, masks, hold buttons,
// grids and text-height fitting.

#include "platform/core/Registry.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMeasure.h"

namespace el {

void registerPlatformControls() {
  registerBehaviour<InputField>();
  registerBehaviour<ScrollView>();
  registerBehaviour<RectMask>();
  registerBehaviour<HoldButton>();
  registerBehaviour<GridLayout>();
  registerBehaviour<TextHeightFit>();
}

}  // namespace el
