#pragma once
// Tells whether a name has been typed: raises onFieldFilled with true when the field's text holds
// a character that is not white space, false when it is empty or only white space. It follows
// the text field on its node (or `field`) by itself, every edit the learner makes.

#include <string>

#include "game/BoolEvent.h"
#include "platform/core/Component.h"
#include "platform/ui/InputField.h"

namespace el::game {

class InputFieldCheck final : public Component {
  EL_TYPE(InputFieldCheck)

 public:
  BoolEvent onFieldFilled;
  Ref<InputField> field;  // empty: the text field on this node

  void describe(Fields& f) override {
    f("onFieldFilled", onFieldFilled);
    f("field", field);
  }
  void describeMethods(Methods& m) override { m("CheckField", this, &InputFieldCheck::CheckField); }
  void onCreate() override;

  void CheckField(const std::string& text);
  // At least one character of `text` (UTF-8) is not white space.
  static bool hasVisibleCharacter(const std::string& text);
};

}  // namespace el::game
