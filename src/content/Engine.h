#pragma once
// An engine asset with no fields of its own; kept so content that names it still loads.

#include "platform/core/Asset.h"

namespace el::content {

class Engine final : public Asset {
 public:
  static constexpr const char* kTypeName = "Engine";
  const char* typeName() const override { return kTypeName; }
};

}  // namespace el::content
