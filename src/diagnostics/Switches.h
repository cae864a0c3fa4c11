#pragma once
// Switches that show or hide nodes once, by how the app runs: in a development run
// (DebugOnlyObjects), running at all rather than shown by the content tools (HideDuringEditMode,
// DisableOnPlay), inside the content editor (RemoveFromBuild keeps its node there only).
// Behaviours run only inside the running app, so "running" is true wherever they act.

#include <vector>

#include "platform/core/Component.h"

namespace el::diagnostics {

// Whether the app runs (the content tools read scenes without running them).
bool isRunning();

class DebugOnlyObjects final : public Component {
  EL_TYPE(DebugOnlyObjects)

 public:
  std::vector<Ref<Node>> objects;
  void describe(Fields& f) override { f("objects", objects); }
  void onCreate() override;
};

class HideDuringEditMode final : public Component {
  EL_TYPE(HideDuringEditMode)

 public:
  std::vector<Ref<Node>> nodes;
  void describe(Fields& f) override { f("nodes", nodes); }
  void onStart() override;
};

class DisableOnPlay final : public Component {
  EL_TYPE(DisableOnPlay)

 public:
  std::vector<Ref<Node>> objects;
  void describe(Fields& f) override { f("objects", objects); }
  void onStart() override;
};

class RemoveFromBuild final : public Component {
  EL_TYPE(RemoveFromBuild)

 public:
  void onStart() override;
};

}  // namespace el::diagnostics
