#pragma once
// A mesh of the engine model with an id; nothing reads it.

#include <string>
#include <vector>

#include "content/EngineInfo.h"
#include "platform/core/Fields.h"
#include "platform/core/Node.h"

namespace el::content {

struct EngineMeshPart {
  std::string name;
  int id = 0;
  Ref<Node> mesh;
  std::vector<EngineInfo> info;  // run-time only: EngineInfo is not stored

  void describe(Fields& f);
};

}  // namespace el::content
