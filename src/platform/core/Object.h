#pragma once
// Base of every engine object (nodes, components, assets) and the non-owning Ref<T> handle.
// A Ref reads empty when it never pointed anywhere and when its object has been destroyed:
// both cases look the same to behaviour code.

#include <memory>
#include <string>

namespace el {

class Object;

// Shared by an object and every Ref to it; the object clears `ptr` when it dies.
struct Handle {
  Object* ptr = nullptr;
};

class Object {
 public:
  Object() : handle_(std::make_shared<Handle>(Handle{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { handle_->ptr = nullptr; }

  const std::shared_ptr<Handle>& handle() const { return handle_; }
  // Name of the concrete type as content writes it ("Anchor", "Node", "Detail").
  virtual const char* typeName() const = 0;

 private:
  std::shared_ptr<Handle> handle_;
};

// Weak, typed reference to an engine object. Copyable, cheap, never owns.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Object* o) : h_(o ? o->handle() : nullptr) {}
  Object* object() const { return h_ ? h_->ptr : nullptr; }
  explicit operator bool() const { return object() != nullptr; }
  void reset() { h_.reset(); }
  const std::shared_ptr<Handle>& handle() const { return h_; }
  void setObject(const Object* o) { h_ = o ? o->handle() : nullptr; }

 protected:
  std::shared_ptr<Handle> h_;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* o) : RefBase(o) {}  // NOLINT: implicit on purpose, like a pointer
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : RefBase(o.get()) {}

  T* get() const {
    return h_ && h_->ptr ? static_cast<T*>(static_cast<Object*>(h_->ptr)) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
};

// Objects passed to Ref<T> must be stored as T with T deriving from Object; the static_cast above
// relies on that, and RefBase::setObject is only called by loaders that checked the type.

}  // namespace el
