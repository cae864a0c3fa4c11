#pragma once
// A clip of keyframed node properties and of events at clip times, read from a JSON file under
// assets/ (usually assets/animations/):
//
//   { "type": "AnimationClip", "name": "engineAction", "length": 3.2, "loop": true,
//     "tracks": [
//       { "path": "Crankshaft", "property": "rotation", "interpolation": "linear",
//         "keys": [ {"time": 0, "value": [0, 0, 0]}, {"time": 3.2, "value": [720, 0, 0]} ] },
//       { "path": "Spark", "property": "active", "keys": [ {"time": 0, "value": false} ] },
//       { "path": "Chamber", "property": "color", "keys": [ {"time": 0, "value": "#5DA9E9"} ] } ],
//     "events": [ {"time": 0.8, "function": "HalfStroke"}, {"time": 1, "function": "Stroke", "int":
//     2} ] }
//
// `path` names a node below the animated node (names joined by '/'; "" is that node itself).
// Properties: "position", "scale" (local, [x, y, z]), "rotation" (local Euler angles in degrees,
// interpolated angle by angle so 0 to 720 turns twice), "active" (true / false, held from key to
// key) and "color" (the MeshRenderer's colour, "#RRGGBB[AA]" or [r, g, b, a]). Interpolation:
// "constant" (each key holds until the next), "linear", or "smooth" (a cubic through the keys).
// Key times are seconds from 0 to `length`, in increasing order; an event may carry one argument
// ("int", "float", "text" or "bool") for the operation it calls.

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"

namespace el {

enum class AnimProperty { Position, Rotation, Scale, Active, Color };
enum class Interpolation { Constant, Linear, Smooth };

// Floats one key of a property takes: 3 for vectors and angles, 1 for the active flag, 4 for a
// colour.
int propertyWidth(AnimProperty p);
const char* propertyName(AnimProperty p);

struct AnimationTrack {
  std::string path;
  AnimProperty property = AnimProperty::Position;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<float> times;   // seconds, increasing
  std::vector<float> values;  // width() floats a key

  int width() const { return propertyWidth(property); }
  size_t keyCount() const { return times.size(); }
  // The value at `t` seconds (held before the first key and after the last) into `out`, which
  // has room for width() floats. `hint` is the key the last call found; it speeds up calls with
  // times close to the previous one and is corrected when it is wrong.
  void sample(float t, float* out, size_t& hint) const;
};

// An event of a clip: at `time` seconds the animator calls `function` by name. The object
// parameter, when set (by code: events bound to a component), is the component called;
// otherwise every component of the animated node that offers the operation is.
struct AnimationEvent {
  float time = 0;
  std::string function;
  Methods::Arg argument;
  Ref<Component> objectParameter;
};

class AnimationClip final : public Asset {
 public:
  static constexpr const char* kTypeName = "AnimationClip";
  const char* typeName() const override { return kTypeName; }

  std::string name;
  float length = 1;  // seconds, > 0
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  // in time order
};

// Builds a clip from its JSON; every problem is appended to `problems` as "PLACE: WHAT" and the
// clip is null when there was any.
std::unique_ptr<AnimationClip> parseAnimationClip(const nlohmann::json& doc,
                                                  std::vector<std::string>& problems);

// The asset reader: the file's problems come joined by "; ".
std::unique_ptr<Asset> readAnimationClip(const std::filesystem::path& file, std::string& error);

}  // namespace el
