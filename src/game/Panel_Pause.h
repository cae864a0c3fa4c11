#pragma once
// The pause panel: the back key (escape) or a control opens it while the game runs (time scale
// 1), freezing the game behind a captured, blurred backdrop; it holds a menu page and a controls
// page, and Close resumes.

#include "platform/core/Component.h"
#include "platform/render/SnapshotEffect.h"

namespace el::game {

class Panel_Pause final : public Component {
  EL_TYPE(Panel_Pause)

 public:
  Ref<SnapshotEffect> snapshot;
  Ref<Node> menuContainer;
  Ref<Node> controlContainer;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;
  void onStart() override;
  void onDestroy() override;

  void Open();
  void Close();
  void ShowControls(bool show);

 private:
  Task opening();
  TaskId task_ = 0;
};

}  // namespace el::game
