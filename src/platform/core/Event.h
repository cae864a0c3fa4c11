#pragma once
// Event<Args...>: ordered subscribers; subscribing or unsubscribing while it is raised is safe
// (a subscriber removed during a raise is not called afterwards; one added is called next time).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace el {

template <class... Args>
class Event {
 public:
  using Id = std::uint64_t;

  Id subscribe(std::function<void(Args...)> fn) {
    Id id = ++next_;
    subs_.push_back({id, std::move(fn)});
    return id;
  }
  void unsubscribe(Id id) {
    for (auto& s : subs_)
      if (s.id == id) s.id = 0;
    if (depth_ == 0) compact();
  }
  void clear() {
    for (auto& s : subs_) s.id = 0;
    if (depth_ == 0) compact();
  }
  void raise(Args... args) {
    ++depth_;
    const size_t n = subs_.size();  // subscribers added during the raise wait for the next one
    for (size_t i = 0; i < n; ++i) {
      if (subs_[i].id == 0) continue;
      auto fn = subs_[i].fn;  // copy: the vector may grow while fn runs
      fn(args...);
    }
    if (--depth_ == 0) compact();
  }
  size_t count() const {
    size_t c = 0;
    for (auto& s : subs_) c += s.id != 0;
    return c;
  }
  // Expires when the event is destroyed, so a subscriber that outlives it can tell.
  std::weak_ptr<void> lifetime() const { return alive_; }

 private:
  struct Sub {
    Id id;
    std::function<void(Args...)> fn;
  };
  void compact() {
    std::erase_if(subs_, [](const Sub& s) { return s.id == 0; });
  }
  std::vector<Sub> subs_;
  Id next_ = 0;
  int depth_ = 0;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace el
