// The content check of animation clips against the scenes that play them, on a small fixture:
// a track of a node the scene does not have, a colour track of a node without a renderer and an
// event no behaviour takes are each named with the clip's file and place, and nothing else is.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "tools/content/ClipChecks.h"

namespace el::tools {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> check(const fs::path& root) {
  Content c(root, "");
  setCurrentContent(&c);
  std::vector<std::string> lines;
  checkAnimationClips(c, root, [&](const std::string& l) { lines.push_back(l); });
  setCurrentContent(nullptr);
  return lines;
}

TEST(ClipChecks, TracksAndEventsMustFitTheNodeThatPlaysThem) {
  Log::setEcho(false);
  registerPlatformTypes();
  const fs::path root = fs::path(::testing::TempDir()) / "clip_checks";
  fs::remove_all(root);
  fs::create_directories(root / "scenes");
  fs::create_directories(root / "animations");
  std::ofstream(root / "animations/rig.json") << R"({"type": "AnimatorController",
      "layers": [{"name": "Base", "states": [{"name": "Go", "clip": "animations/go.json"}]}]})";
  std::ofstream(root / "animations/go.json")
      << R"({"type": "AnimationClip", "name": "go", "length": 1,
      "tracks": [
        {"path": "Arm", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]},
        {"path": "Arm/Hand", "property": "color", "keys": [{"time": 0, "value": "#FF0000"}]},
        {"path": "Leg", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}]},
        {"path": "Arm", "property": "color", "keys": [{"time": 0, "value": "#FF0000"}]}],
      "events": [{"time": 0.5, "function": "Play"}, {"time": 1, "function": "Explode"}]})";
  // "Rig" has all it needs but the leg, the arm's renderer and a taker of "Explode"; the
  // particle effect beside the animator takes "Play".
  std::ofstream(root / "scenes/Home.json") << R"({"nodes": [{"name": "Rig",
      "components": [{"type": "Animator", "controller": "animations/rig.json"}, {"type": "ParticleSystem"}],
      "children": [{"name": "Arm", "children": [{"name": "Hand", "components": [{"type": "MeshRenderer"}]}]}]}]})";
  std::ofstream(root / "scenes/build.json") << R"(["Home"])";
  const auto lines = check(root);
  std::string all;
  for (auto& l : lines) all += l + "\n";
  EXPECT_EQ(lines.size(), 3u) << all;
  EXPECT_NE(all.find("assets/animations/go.json: tracks[2]: \"Leg\" is not below \"Rig\" in "
                     "assets/scenes/Home.json"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("assets/animations/go.json: tracks[3]: \"Arm\" below \"Rig\" in "
                     "assets/scenes/Home.json has no "
                     "MeshRenderer"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("assets/animations/go.json: events[1]: no behaviour of \"Rig\" in "
                     "assets/scenes/Home.json takes "
                     "\"Explode\""),
            std::string::npos)
      << all;
  fs::remove_all(root);
}

}  // namespace
}  // namespace el::tools
