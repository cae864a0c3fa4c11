/*
 * Builds the scenes of the build list one after another and compares the clips their animators
 * play with the nodes and behaviours really present. checkAnimationClips makes each scene and
 * passes its animators to checkAnimator, which goes from controller to layers, states and clips,
 * then through a clip's tracks and events. Nothing is returned: findings leave through the report
 * callback, and one set of seen clips is shared by the whole run.
 */
#include "tools/content/ClipChecks.h"

#include <set>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/assets/Content.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"

namespace el::tools {

namespace {

void checkAnimator(Animator& animator, const std::string& sceneFile, std::set<std::string>& seen,
                   const Report& report) {
  const AnimatorController* controller = animator.controller.get();
  if (!controller) return;
  Node* owner = animator.node();
  // The scene file is part of this text and so of the key in `seen`: a clip on the same node path
  // in two scenes is checked in both.
  const std::string who = "\"" + owner->path() + "\" in " + sceneFile;
  for (const AnimatorLayer& layer : controller->layers)
    for (const AnimatorState& state : layer.states) {
      const AnimationClip* clip = state.clip.get();
      if (!clip) continue;
      // One report per clip and animating node, however many states play the clip.
      if (!seen.insert(clip->assetPath() + "|" + who).second) continue;
      const std::string file = "assets/" + clip->assetPath();
      for (size_t i = 0; i < clip->tracks.size(); ++i) {
        const AnimationTrack& t = clip->tracks[i];
        const std::string place = "tracks[" + std::to_string(i) + "]";
        // An empty track path means the animator's own node; other paths are looked up from there.
        Node* target = t.path.empty() ? owner : owner->find(t.path);
        if (!target) {
          report(file + ": " + place + ": \"" + t.path + "\" is not below " + who);
          continue;
        }
        if (t.property == AnimProperty::Color && !target->getComponent<MeshRenderer>())
          report(file + ": " + place + ": \"" + t.path + "\" below " + who +
                 " has no MeshRenderer to colour");
      }
      for (size_t i = 0; i < clip->events.size(); ++i) {
        const AnimationEvent& e = clip->events[i];
        bool taken = false;
        // The animator itself does not count as a taker, so an event only it could answer is
        // reported.
        for (auto& c : owner->components())
          if (c.get() != &animator && methodsOf(*c).find(e.function)) taken = true;
        if (!taken)
          report(file + ": events[" + std::to_string(i) + "]: no behaviour of " + who +
                 " takes \"" + e.function + "\"");
      }
    }
}

}  // namespace

void checkAnimationClips(Content& content, const std::filesystem::path&, const Report& report) {
  std::set<std::string> seen;
  const std::vector<std::string> scenes = content.buildList();
  for (size_t i = 0; i < scenes.size(); ++i) {
    Scene scene(scenes[i], static_cast<int>(i));
    if (!content.buildScene(scenes[i], scene)) continue;  // the scenes check says why
    const std::string file = "assets/scenes/" + scenes[i] + ".json";
    for (Animator* a : scene.findComponents<Animator>(true)) checkAnimator(*a, file, seen, report);
  }
}

}  // namespace el::tools
