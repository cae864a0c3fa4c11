#pragma once
// The check of animation clips against the scenes that play them: every track's node is below
// the animator's node (a colour track's node has a MeshRenderer), and every event's operation is
// offered by some behaviour on the animator's node (where the event is called unless code binds
// it elsewhere). Times outside a clip are refused when the clip is read.

#include <filesystem>

#include "tools/content/PartChecks.h"

namespace el {
class Content;
}

namespace el::tools {

void checkAnimationClips(Content& content, const std::filesystem::path& root, const Report& report);

}  // namespace el::tools
