#pragma once
// The one description of a behaviour's (or record's) fields. A class lists its fields once:
//
//   void describe(Fields& f) override {
//     f("loadingAnimationDuration", loadingAnimationDuration);
//     f("buttons", buttons);
//   }
//
// and every visitor (scene loader, state dump, field copy, content tools) walks that list.
// Supported field types: bool, int, float, double, std::string, Vec2, Vec3, Quat, Color, enums
// with an EnumNames<> table, Ref<T> to nodes, components and assets, std::vector of any of these,
// and plain records that have `void describe(Fields&)`.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace el {

class Node;
class Component;
class Asset;

// What a reference field may point to. `accepts` checks the dynamic type of a candidate.
enum class RefKind { Node, Component, Asset };
struct RefType {
  RefKind kind;
  const char* name;  // the expected type as content names it
  bool (*accepts)(const Object*);
};

// Only the referenced type must be complete here: Node, Component and Asset may be declared only.
template <class T>
const RefType& refTypeOf() {
  static const RefType type{std::is_same_v<T, Node>           ? RefKind::Node
                            : std::is_base_of_v<Component, T> ? RefKind::Component
                                                              : RefKind::Asset,
                            T::kTypeName,
                            [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }};
  return type;
}

// Names of an enum's values, in the order of their numeric values starting at 0.
template <class E>
struct EnumNames;  // specialise with: static constexpr std::string_view names[] = {...};

using Prim = std::variant<bool*, int*, float*, double*, std::string*, Vec2*, Vec3*, Quat*, Color*>;

class Fields {
 public:
  virtual ~Fields() = default;

  virtual void prim(const char* name, Prim value) = 0;
  virtual void enumeration(const char* name, int& value,
                           std::span<const std::string_view> names) = 0;
  virtual void ref(const char* name, RefBase& value, const RefType& type) = 0;
  // A record: returns false to skip its fields (absent in a loaded file).
  virtual bool beginRecord(const char* name) = 0;
  virtual void endRecord() = 0;
  // A list: takes the current size, returns the size the list must have; each element is then
  // visited between beginElement(i) and endElement() with a null name.
  virtual size_t beginList(const char* name, size_t size) = 0;
  virtual void beginElement(size_t index) = 0;
  virtual void endElement() = 0;
  virtual void endList() = 0;

  template <class T>
  void operator()(const char* name, T& value);
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
concept Describable = requires(T& t, Fields& f) {
  t.describe(f);
};
template <class T>
concept HasEnumNames = requires {
  EnumNames<T>::names;
};
}  // namespace detail

template <class T>
void Fields::operator()(const char* name, T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
                std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Quat> ||
                std::is_same_v<T, Color>) {
    prim(name, &value);
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(detail::HasEnumNames<T>, "enum field needs an EnumNames<> table");
    int v = static_cast<int>(value);
    enumeration(name, v, std::span<const std::string_view>(EnumNames<T>::names));
    value = static_cast<T>(v);
  } else if constexpr (detail::IsRef<T>::value) {
    ref(name, value, refTypeOf<typename detail::IsRef<T>::Target>());
  } else if constexpr (detail::IsVector<T>::value) {
    size_t n = beginList(name, value.size());
    if (n != value.size()) value.resize(n);
    for (size_t i = 0; i < n; ++i) {
      beginElement(i);
      if constexpr (std::is_same_v<typename T::value_type, bool>) {
        bool b = value[i];
        (*this)(nullptr, b);
        value[i] = b;
      } else {
        (*this)(nullptr, value[i]);
      }
      endElement();
    }
    endList();
  } else if constexpr (detail::Describable<T>) {
    if (beginRecord(name)) {
      value.describe(*this);
      endRecord();
    }
  } else {
    static_assert(sizeof(T) == 0, "unsupported field type");
  }
}

}  // namespace el
