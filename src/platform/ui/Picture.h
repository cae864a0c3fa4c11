#pragma once
// A picture asset (PNG under assets/). The size is read from the file; pixels are the
// renderer's business and are loaded by the backend that draws them.

#include "platform/core/Asset.h"

namespace el {

class Picture final : public Asset {
 public:
  static constexpr const char* kTypeName = "Picture";
  const char* typeName() const override { return kTypeName; }
  int width = 0, height = 0;
  std::string file;  // absolute path of the PNG
};

}  // namespace el
