#pragma once
// Bounds-checked element access. Two flavours that differ in the warning they log: "array" for
// fixed-size sequences (std::span, std::array, C arrays) and "list" for std::vector.

#include <array>
#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

namespace el::content {

class CollectionExtensions {
 public:
  // ---- "array" flavour
  template <class T, size_t N>
  static bool InBounds(std::span<T, N> array, int index) {
    return inRange(array.size(), index);
  }
  template <class T, size_t N>
  static bool InBounds(const std::array<T, N>&, int index) {
    return inRange(N, index);
  }
  template <class T, size_t N>
  static bool InBounds(const T (&)[N], int index) {
    return inRange(N, index);
  }
  // The element, or T{} with the warning "array[7] is out of bounds!".
  template <class T, size_t N>
  static std::remove_cv_t<T> GetElement(std::span<T, N> array, int index) {
    if (InBounds(array, index)) return array[static_cast<size_t>(index)];
    warnOutOfBounds("array", index);
    return {};
  }
  template <class T, size_t N>
  static T GetElement(const std::array<T, N>& array, int index) {
    return GetElement(std::span<const T, N>(array), index);
  }
  template <class T, size_t N>
  static T GetElement(const T (&array)[N], int index) {
    return GetElement(std::span<const T, N>(array), index);
  }

  // ---- "list" flavour
  template <class T, class A>
  static bool InBounds(const std::vector<T, A>& list, int index) {
    return inRange(list.size(), index);
  }
  // The element, or T{} with the warning "list[7] is out of bounds!".
  template <class T, class A>
  static T GetElement(const std::vector<T, A>& list, int index) {
    if (InBounds(list, index)) return list[static_cast<size_t>(index)];
    warnOutOfBounds("list", index);
    return {};
  }

 private:
  static bool inRange(size_t size, int index) {
    return index >= 0 && size > 0 && static_cast<size_t>(index) < size;
  }
  static void warnOutOfBounds(const char* kind, int index);
};

}  // namespace el::content
