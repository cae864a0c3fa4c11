#pragma once
// Shows a part's name, from its Detail, on the label beside it, in the caption language (the
// scene's own, else the learner's choice): the game's spawn buttons name their parts this way.

#include "content/Detail.h"
#include "platform/core/Component.h"

namespace el::game {

class PartNameLabel final : public Component {
  EL_TYPE(PartNameLabel)

 public:
  Ref<content::Detail> detail;

  void describe(Fields& f) override { f("detail", detail); }
  void onEnable() override { apply(true); }
  void onFrame() override { apply(false); }

 private:
  void apply(bool always);
  int shown_ = -1;
};

}  // namespace el::game
