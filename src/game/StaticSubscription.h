#pragma once
// A subscription to one of the game's static events that the owner starts when enabled and ends
// when disabled (or destroyed), as the game's components listen to Slot's events.

#include <functional>

#include "platform/core/Event.h"

namespace el::game {

class StaticSubscription {
 public:
  StaticSubscription() = default;
  StaticSubscription(const StaticSubscription&) = delete;
  StaticSubscription& operator=(const StaticSubscription&) = delete;
  ~StaticSubscription() { end(); }

  void start(Event<>& event, std::function<void()> fn) {
    end();
    event_ = &event;
    alive_ = event.lifetime();
    id_ = event.subscribe(std::move(fn));
  }
  void end() {
    if (event_ && !alive_.expired()) event_->unsubscribe(id_);
    event_ = nullptr;
  }
  bool active() const { return event_ != nullptr; }

 private:
  Event<>* event_ = nullptr;
  std::weak_ptr<void> alive_;
  Event<>::Id id_ = 0;
};

}  // namespace el::game
