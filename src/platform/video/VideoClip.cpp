#include "platform/video/VideoClip.h"

namespace el {

std::unique_ptr<Asset> readVideoClip(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (std::filesystem::file_size(file, ec) == 0 || ec) {
    error = "an empty or unreadable video file";
    return nullptr;
  }
  auto v = std::make_unique<VideoClip>();
  v->file = file.string();
  return v;
}

}  // namespace el
