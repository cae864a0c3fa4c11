#pragma once
// One language's texts of an EngineMeshPart. Never stored in content (it has no field
// description on purpose); nothing reads it.

#include <string>

#include "platform/audio/AudioClip.h"

namespace el::content {

struct EngineInfo {
  std::string name;
  std::string description;
  int language = 0;
  Ref<AudioClip> nameVO;
  Ref<AudioClip> descriptionVO;
};

}  // namespace el::content
