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
struct BoundCall {
  Ref<Component> target;
  std::string method;
  ArgType argumentType = ArgType::None;
  std::string argument;

  void describe(Fields& f) {
    f("target", target);
    f("method", method);
    f("argumentType", argumentType);
    f("argument", argument);
  }
  // Runs the call; logs and returns false when the target is gone or lacks the operation.
  bool invoke() const;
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
};

}  // namespace el
