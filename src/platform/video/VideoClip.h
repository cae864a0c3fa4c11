#pragma once
// A video clip asset; decoding and playing are a backend's business.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Asset.h"

namespace el {

class Content;

class VideoClip final : public Asset {
 public:
  static constexpr const char* kTypeName = "VideoClip";
  const char* typeName() const override { return kTypeName; }
  std::string file;
};

// Any video file: its decoding is checked by the backend that plays it.
std::unique_ptr<Asset> readVideoClip(const std::filesystem::path& file, std::string& error);

// `clip` as made for the language whose folder is `language` ("ms"): the clip of the same name
// in that folder beside it ("videos/ms/piston.mp4" for "videos/piston.mp4"), looked up in the
// content's roots like any asset. When there is none `clip` itself, with an info line saying
// which clip plays instead (a warning when the other clip is there but cannot be read). An empty
// `language`, a null `clip` or one not loaded from the content give `clip`.
const VideoClip* videoClipInLanguage(Content& content, const VideoClip* clip,
                                     const std::string& language);

}  // namespace el
