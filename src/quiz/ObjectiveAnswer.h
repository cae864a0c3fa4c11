#pragma once
// An answer button of a multiple-choice question (the template copied once per choice). Its
// first tap stores its position among its siblings as the question's answer and colours the
// choices; later taps change nothing. It serves the objective and the combined quiz.

#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace el {

class ObjectiveQuizManager;
class CombinedQuizManager;

class ObjectiveAnswer final : public Component {
  EL_TYPE(ObjectiveAnswer)

 public:
  Ref<Label> label;
  Ref<Image> graphic;

  void describe(Fields& f) override {
    f("label", label);
    f("graphic", graphic);
  }
  void describeMethods(Methods& m) override { m("Select", this, &ObjectiveAnswer::Select); }

  void Select();
  ObjectiveQuizManager* objective() const;
  CombinedQuizManager* combined() const;
};

// A cell of a quiz's grid: opens the question its position among its siblings stands for.
class GridNavButton final : public Component {
  EL_TYPE(GridNavButton)

 public:
  Ref<Label> label;

  void describe(Fields& f) override { f("label", label); }
  void describeMethods(Methods& m) override {
    m("ShowQuestion", this, &GridNavButton::ShowQuestion);
  }

  void ShowQuestion();
};

}  // namespace el
