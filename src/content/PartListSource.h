#pragma once
// What EngineDataTransfer needs of a coded-marker scanner: its part list. The scanner behaviour
// implements this next to el::Component.

#include <vector>

#include "content/Part.h"

namespace el::content {

class PartListSource {
 public:
  virtual ~PartListSource() = default;
  virtual const std::vector<Part>& partList() const = 0;
};

}  // namespace el::content
