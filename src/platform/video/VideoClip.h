#pragma once
// A video clip asset; decoding and playing are a backend's business.

#include <string>

#include "platform/core/Asset.h"

namespace el {

class VideoClip final : public Asset {
 public:
  static constexpr const char* kTypeName = "VideoClip";
  const char* typeName() const override { return kTypeName; }
  std::string file;
};

}  // namespace el
