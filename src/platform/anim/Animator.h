#pragma once
// Plays the states of an AnimatorController on the nodes below its own node: every frame each
// layer's state advances by the frame's scaled time times `speed` (0 freezes the animation) and
// the state's speed, the events the playback passed are called in time order, and the pose of
// every layer is written to the animated nodes. Looping states go on cycle after cycle; others
// hold their last pose.
//
// Events. Playing a state from a time calls the events at exactly that time too; afterwards an
// event is called when the playback moves past its time. When an event's operation sets the
// speed to 0, the playback stops at the event's time (the pose is the one of that instant) and
// the later events of the frame wait; when it plays another state, the new state stands.
//
// The events an animator calls are its own copies of its clips' events: code may bind them to a
// component (objectParameter) without touching the clip, which other animators share.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace el {

class MeshRenderer;

class Animator final : public Component {
  EL_TYPE(Animator)

 public:
  Ref<AnimatorController> controller;
  float speed = 1;

  void describe(Fields& f) override {
    f("controller", controller);
    f("speed", speed);
  }
  void describeMethods(Methods& m) override;
  void onCreate() override;
  void onFrame() override;

  // Plays `state` on `layer`: from `normalizedTime` (0 the start, 1 the end of the clip's first
  // cycle) when given, else from its start unless it is the state that plays already (which then
  // goes on).
  void play(std::string_view state, int layer = 0, std::optional<float> normalizedTime = {});
  // Content binding: plays a state on layer 0 as play(state) does.
  void Play(std::string state) { play(state); }

  bool hasParameter(std::string_view name);
  // A boolean parameter; false (with a warning) when there is none of that name.
  bool getBool(std::string_view name);
  void setBool(std::string_view name, bool value);

  struct StateInfo {
    std::string_view name;      // empty when the layer plays nothing
    double time = 0;            // seconds played, counting every cycle
    double normalizedTime = 0;  // time / length: 2.5 is the middle of the third cycle
    float length = 0;
    bool loop = false;
  };
  int layerCount();
  StateInfo currentState(int layer = 0);

  // The clip of the state a layer plays, with this animator's copies of its events.
  struct BoundClip {
    const AnimationClip* clip = nullptr;
    std::vector<AnimationEvent> events;
  };
  std::span<BoundClip> currentClips(int layer = 0);

  // Advances every layer by `dt` seconds of scaled time and writes the pose (onFrame does it
  // with the frame's time).
  void update(double dt);
  // Raised after every pose written, for behaviours that follow animated nodes.
  Event<> evaluated;

 private:
  struct Slot {
    Ref<Node> node;
    Ref<MeshRenderer> renderer;
    AnimProperty property;
    float rest[4] = {};
    float value[4] = {};
    Quat restRotation, rotation;
  };
  struct TrackBinding {
    int slot;
    const AnimationTrack* track;
    size_t hint = 0;
  };
  struct StateRuntime {
    const AnimatorState* def = nullptr;
    BoundClip bound;
    std::vector<TrackBinding> tracks;
  };
  struct LayerRuntime {
    const AnimatorLayer* def = nullptr;
    std::vector<StateRuntime> states;
    int current = -1;
    double time = 0;
    bool fromStart = true;         // the events at `time` itself are still due
    std::uint64_t generation = 0;  // counts plays, so an event that plays can be told apart
  };

  bool bind();
  int slotFor(Node* n, AnimProperty p);
  void enter(LayerRuntime& layer, int state, double time);
  void transitions(LayerRuntime& layer);
  void advance(LayerRuntime& layer, double dt);
  // Calls the events between `from` and `to`; false when one of them stopped or replaced the
  // playback (the layer's time is then already set).
  bool callEvents(LayerRuntime& layer, double from, double to, bool inclusive);
  void call(AnimationEvent& e, const AnimationClip& clip);
  void evaluate();
  double rate(const LayerRuntime& layer) const;

  const AnimatorController* bound_ = nullptr;
  std::vector<Slot> slots_;
  std::vector<LayerRuntime> layers_;
  std::vector<std::pair<std::string, bool>> parameters_;
  std::vector<std::string> reported_;  // warnings given once
};

}  // namespace el
