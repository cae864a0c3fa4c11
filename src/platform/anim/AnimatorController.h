#pragma once
// The states and layers an Animator plays, read from a JSON file under assets/:
//
//   { "type": "AnimatorController",
//     "parameters": [ {"name": "cutaway", "value": false} ],
//     "layers": [
//       { "name": "Base", "weight": 1, "defaultState": "FullMotion",
//         "states": [ {"name": "FullMotion", "clip": "animations/engine_action.json", "speed": 1}
//         ], "transitions": [ {"from": "Closed", "to": "Open", "parameter": "cutaway", "value":
//         true} ] } ] }
//
// Every layer plays one state at a time; later layers write over earlier ones, blended by their
// weight (0..1). A transition switches its layer from state `from` ("" for any state) to `to`,
// playing it from its start, as soon as the boolean parameter has the given value.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Asset.h"

namespace el {

struct AnimatorParameter {
  std::string name;
  bool value = false;
  void describe(Fields& f) {
    f("name", name);
    f("value", value);
  }
};

struct AnimatorState {
  std::string name;
  Ref<AnimationClip> clip;
  float speed = 1;
  void describe(Fields& f) {
    f("name", name);
    f("clip", clip);
    f("speed", speed);
  }
};

struct AnimatorTransition {
  std::string from;  // "" for any state
  std::string to;
  std::string parameter;
  bool value = true;
  void describe(Fields& f) {
    f("from", from);
    f("to", to);
    f("parameter", parameter);
    f("value", value);
  }
};

struct AnimatorLayer {
  std::string name;
  float weight = 1;
  std::string defaultState;  // "" for the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  void describe(Fields& f) {
    f("name", name);
    f("weight", weight);
    f("defaultState", defaultState);
    f("states", states);
    f("transitions", transitions);
  }
  // Index of the state named `name`, or -1.
  int stateIndex(std::string_view stateName) const;
};

class AnimatorController final : public Asset {
 public:
  static constexpr const char* kTypeName = "AnimatorController";
  const char* typeName() const override { return kTypeName; }

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  void describe(Fields& f) override {
    f("parameters", parameters);
    f("layers", layers);
  }
  // Problems that the fields alone do not show (a state without a clip, a transition to a state
  // that does not exist, ...), as "PLACE: WHAT".
  std::vector<std::string> problems() const;
};

std::unique_ptr<Asset> readAnimatorController(const std::filesystem::path& file,
                                              std::string& error);

}  // namespace el
