#pragma once
// A clickable control. Listeners bound in the scene stay for the button's life; listeners added
// by code can be cleared with removeAllListeners() without touching the bound ones.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace el {

enum class ArgType { None, Text, Int, Float, Bool };
template <>
struct EnumNames<ArgType> {
  static constexpr std::string_view names[] = {"none", "text", "int", "float", "bool"};
};

// An operation of a component bound in content: the target, the operation's name and its
// argument written as text.
//
// The call keeps the place its target was bound at (the node's path and the component's type).
// When the target is gone or being destroyed at call time, the call goes to the component of
// that type that stands at that place now: a duplicate of a persistent object that removes
// itself leaves the live instance at the same path, so content bound to the duplicate (the
// home screen's buttons, bound to the shell in the reloaded "Home") reaches the live one.
struct BoundCall {
  Ref<Component> target;
  std::string method;
  ArgType argumentType = ArgType::None;
  std::string argument;

  BoundCall() = default;
  BoundCall(Ref<Component> target_, std::string method_, ArgType type = ArgType::None,
            std::string argument_ = {})
      : target(std::move(target_)),
        method(std::move(method_)),
        argumentType(type),
        argument(std::move(argument_)) {
    remember();
  }

  void describe(Fields& f) {
    f("target", target);
    f("method", method);
    f("argumentType", argumentType);
    f("argument", argument);
    remember();
  }
  // Runs the call; logs and returns false when no target is found or it lacks the operation.
  bool invoke() const;
  // The component the call goes to now: the target, or what stands at its place.
  Component* resolve() const;

 private:
  void remember();
  std::string targetPath_, targetType_;  // where `target` stood when it was last set
};

class ClickEvent {
 public:
  std::vector<BoundCall> bound;
  void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  void invoke() const;
  void describe(Fields& f) { f("calls", bound); }

 private:
  std::vector<std::function<void()>> listeners_;
};

class Button final : public Component {
  EL_TYPE(Button)

 public:
  bool interactable = true;
  ClickEvent onClick;
  Color normalColor = Color::white();
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void describe(Fields& f) override {
    f("interactable", interactable);
    f("onClick", onClick);
    f("normalColor", normalColor);
    f("disabledColor", disabledColor);
  }
  // A click as the pointer gives it: ignored unless the button is active, enabled and
  // interactable (canvas groups included).
  bool click();
  // For content that switches it (a check that a text field is filled).
  void describeMethods(Methods& m) override {
    m("SetInteractable", this, &Button::SetInteractable);
  }
  void SetInteractable(bool on) { interactable = on; }
};

}  // namespace el
