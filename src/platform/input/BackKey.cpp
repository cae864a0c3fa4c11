/*
 * Keeps one list of back steps for the whole program and offers a press to them in order until one
 * returns true. Owners are held by Ref, so steps of destroyed components are skipped, and add and
 * remove sweep them out.
 */
#include "platform/input/BackKey.h"

#include <algorithm>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/Input.h"

namespace el {

namespace {

struct Step {
  Ref<Component> owner;
  BackLevel level;
  std::function<bool()> step;
  unsigned long order;
};

std::vector<Step>& steps() {
  static std::vector<Step> all;
  return all;
}
unsigned long nextOrder = 0;

}  // namespace

void BackKey::add(Component* owner, BackLevel level, std::function<bool()> step) {
  auto& all = steps();
  std::erase_if(all,
                [&](const Step& s) { return !s.owner || (s.owner == owner && s.level == level); });
  all.push_back({Ref<Component>(owner), level, std::move(step), nextOrder++});
}

void BackKey::remove(Component* owner) {
  std::erase_if(steps(), [&](const Step& s) { return !s.owner || s.owner == owner; });
}

bool BackKey::press() {
  // A copy: a step may add or remove steps (a scene change, a panel opening).
  std::vector<Step> asked = steps();
  // Lower levels come first, then higher order numbers: panels added as 3 and 5 are asked 5, 3,
  // before a screen added as 9.
  std::stable_sort(asked.begin(), asked.end(), [](const Step& a, const Step& b) {
    if (a.level != b.level) return a.level < b.level;
    return a.order > b.order;
  });
  for (auto& s : asked) {
    Component* c = s.owner.get();
    // Checked just before each step, as an earlier one may have disabled or destroyed this owner.
    if (!c || !c->isActiveAndEnabled()) continue;
    if (s.step()) return true;
  }
  return false;
}

void BackKey::dispatch() {
  if (Input::GetKeyDown("escape")) press();
}

void BackKey::reset() {
  steps().clear();
  nextOrder = 0;
}

}  // namespace el
