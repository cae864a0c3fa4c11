#pragma once
// A note on a behaviour's field for the content editor: the title of the group the field opens
// in the inspector, and whether the group takes every field after it. It has no effect when the
// app runs; a behaviour lists it beside the field it annotates:
//
//   static constexpr FoldoutAttribute kTuning{"Tuning", true};

#include <string_view>

namespace el::diagnostics {

struct FoldoutAttribute {
  std::string_view name;
  bool foldEverything = false;
  constexpr FoldoutAttribute(std::string_view name_, bool foldEverything_ = false)
      : name(name_), foldEverything(foldEverything_) {}
};

}  // namespace el::diagnostics
