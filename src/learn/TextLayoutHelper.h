#pragma once
// Tells its listeners that its content was edited in the content editor (the editor calls
// OnValidate after each change); the running app never calls it. Nothing listens by default.

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace el {

class TextLayoutHelper final : public Component {
  EL_TYPE(TextLayoutHelper)

 public:
  using OnValidateThis = std::function<void()>;
  Event<> onValidateThis;

  Event<>::Id addListener(OnValidateThis fn) { return onValidateThis.subscribe(std::move(fn)); }
  void removeListener(Event<>::Id id) { onValidateThis.unsubscribe(id); }
  void OnValidate() { onValidateThis.raise(); }
};

}  // namespace el
