/*
 * Describes a scanner's part on top of its Component fields, and numbers a part list.
 */
#include "content/Part.h"

namespace el::content {

void Part::describe(Fields& f) {
  Component::describe(f);
  f("index", index);
  f("subcomponents", subcomponents);
  f("hasExplodedView", hasExplodedView);
}

std::string numberedPartName(size_t position, std::string_view detailName) {
  return std::to_string(position) + ": " + std::string(detailName);
}

void numberParts(std::vector<Part>& parts) {
  // The first part gets index 1 but the name "0: Piston". The name is rebuilt from the Detail, so
  // numbering again after a reorder does not pile up prefixes.
  for (size_t i = 0; i < parts.size(); ++i) {
    parts[i].index = static_cast<int>(i) + 1;
    if (parts[i].detail) parts[i].name = numberedPartName(i, parts[i].detail->name);
  }
}

}  // namespace el::content
