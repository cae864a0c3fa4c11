#pragma once
// A video clip asset; decoding and playing are a backend's business.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Asset.h"

namespace el {

class VideoClip final : public Asset {
 public:
  static constexpr const char* kTypeName = "VideoClip";
  const char* typeName() const override { return kTypeName; }
  std::string file;
};

// Any video file: its decoding is checked by the backend that plays it.
std::unique_ptr<Asset> readVideoClip(const std::filesystem::path& file, std::string& error);

}  // namespace el
