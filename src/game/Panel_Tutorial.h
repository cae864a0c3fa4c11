#pragma once
// The tutorial card: opens when the game scene starts (showOnStart), freezing the game behind a
// captured, blurred backdrop and springing open on real time; Close folds it and resumes.

#include "platform/core/Component.h"
#include "platform/render/SnapshotEffect.h"
#include "platform/ui/RectTransform.h"

namespace el::game {

class Panel_Tutorial final : public Component {
  EL_TYPE(Panel_Tutorial)

 public:
  bool showOnStart = true;
  Ref<RectTransform> panel;

  void describe(Fields& f) override {
    f("showOnStart", showOnStart);
    f("panel", panel);
  }
  void describeMethods(Methods& m) override;
  void onCreate() override;
  void onStart() override;

  SnapshotEffect* snapshot() const { return snapshot_.get(); }
  void Open();
  void Close();

 private:
  Task opening();
  Ref<SnapshotEffect> snapshot_;
  TaskId task_ = 0;
};

}  // namespace el::game
