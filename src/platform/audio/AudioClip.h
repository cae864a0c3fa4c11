#pragma once
// A sound clip asset (WAV or OGG under assets/). Its length is known as soon as it is loaded;
// samples are decoded by the backend that plays it.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Asset.h"

namespace el {

class AudioClip final : public Asset {
 public:
  static constexpr const char* kTypeName = "AudioClip";
  const char* typeName() const override { return kTypeName; }

  std::string file;   // absolute path
  double length = 0;  // seconds
  int sampleRate = 0;
  int channels = 0;
  std::string name() const;  // file name without extension
};

// Reads a clip's header (RIFF/WAVE PCM, or Ogg Vorbis) for its length.
std::unique_ptr<Asset> readAudioClip(const std::filesystem::path& file, std::string& error);

}  // namespace el
