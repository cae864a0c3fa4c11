#pragma once
// Shows the title and description of the selected part, and for a part that can be detached a
// detach button that detaches exactly that part; the default texts when nothing is selected.
// The texts are the part's in the language the scene's captions are shown in (the Malay game
// shows the Malay texts), the default texts captions of the table.

#include <string>

#include "platform/core/Component.h"
#include "platform/input/TouchSelection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace el::game {

class Panel_Description final : public Component, public TouchOperations {
  EL_TYPE(Panel_Description)

 public:
  Ref<Label> title;
  Ref<Label> description;
  std::string defaultTitle;
  std::string defaultDescription;
  Ref<Button> detachButton;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override {
    m("ClearLabels", this, &Panel_Description::ClearLabels);
  }
  void describeTouchOperations(TouchMethods& m) override {
    m("SetLabels", this, &Panel_Description::SetLabels);
  }

  void SetLabels(Selectable* selectable);
  void ClearLabels() { SetLabels(nullptr); }

 private:
  void showDetach(bool on);
};

}  // namespace el::game
