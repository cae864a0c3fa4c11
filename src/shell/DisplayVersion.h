#pragma once
// Shows "v" and the app's version on the label of its node, one fixed step after start.

#include "platform/core/Component.h"

namespace el {

class Label;

class DisplayVersion final : public Component {
  EL_TYPE(DisplayVersion)

 public:
  Ref<Label> label;  // the label of the same node, taken on creation

  void describe(Fields& f) override;

  void onCreate() override;
  void onStart() override;

 private:
  Task ShowVersion();
};

}  // namespace el
