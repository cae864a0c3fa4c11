// Animation clips and controllers as content: what a broken file reports (and that it never
// loads half), and how tracks are sampled between their keys.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"

namespace el {
namespace {

using nlohmann::json;

// Each problem ends in its own newline, so one substring search covers the whole list and a failed
// check prints one problem per line. An empty list gives an empty string.
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (auto& x : v) s += x + "\n";
  return s;
}

// A well-formed clip that each broken case changes in one place.
json goodClip() {
  // Parses a fresh document on every call, so a test can change its copy freely. The events stand
  // out of time order, 1.5 before 0.5: in the document events[0] is "Late", in the loaded clip it
  // is "Early".
  return json::parse(R"({
    "type": "AnimationClip", "name": "spin", "length": 2, "loop": true,
    "tracks": [
      {"path": "Wheel", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [360, 0, 0]}]},
      {"path": "Lamp", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 1, "value": true}]},
      {"path": "Lamp", "property": "color", "interpolation": "constant", "keys": [{"time": 0, "value": "#FF000080"}]}
    ],
    "events": [{"time": 1.5, "function": "Late"}, {"time": 0.5, "function": "Early", "int": 3}]
  })");
}

TEST(AnimationClipFile, AWellFormedClipLoadsWithItsEventsInTimeOrder) {
  std::vector<std::string> problems;
  auto clip = parseAnimationClip(goodClip(), problems);
  ASSERT_TRUE(clip) << joined(problems);
  EXPECT_EQ(clip->name, "spin");
  ASSERT_EQ(clip->events.size(), 2u);
  EXPECT_EQ(clip->events[0].function, "Early");
  // std::get throws when the variant holds another type, so this also checks that the argument was
  // stored as an int.
  EXPECT_EQ(std::get<int>(clip->events[0].argument), 3);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(clip->events[1].argument));
  ASSERT_EQ(clip->tracks.size(), 3u);
  // Values lie flat, one float per component, so index 3 is the fourth component of the first key:
  // hex 80 is 128, scaled to 128 / 255, about 0.502.
  EXPECT_FLOAT_EQ(clip->tracks[2].values[3], 128 / 255.0f);  // the colour's alpha
}

// One change to the good clip and the text it must cause. As null stands for removal, a case
// cannot put a JSON null into the document.
struct Broken {
  const char* what;
  const char* pointer;  // JSON pointer of the changed place
  json value;           // null: the key is removed
  const char* expect;   // part of the problem line
};

TEST(AnimationClipFile, EachBrokenPlaceIsNamedAndNothingLoads) {
  // Indices in the expected texts follow the document's order, not the sorted one: events[0] is
  // the event at 1.5. In "keys out of order" the second key gets time 0, the same as the first, so
  // equal times are refused as well. The last case turns the colour track of "Lamp" into a second
  // "active" track, and the later of the two is the one named.
  const std::vector<Broken> cases = {
      {"no length", "/length", nullptr, "length: expected the clip's length"},
      {"zero length", "/length", 0, "length: the length must be above 0"},
      {"no name", "/name", nullptr, "name: expected the clip's name"},
      {"event after the end", "/events/0/time", 2.5,
       "events[0].time: the time 2.5 is outside the clip (0 to 2 s)"},
      {"event before the start", "/events/1/time", -0.1,
       "events[1].time: the time -0.1 is outside the clip"},
      {"event without an operation", "/events/0/function", "",
       "events[0].function: expected the name"},
      {"event with two arguments", "/events/1/text", "x",
       "events[1]: an event carries at most one argument"},
      {"key after the end", "/tracks/0/keys/1/time", 3,
       "tracks[0].keys[1].time: the time 3 is outside"},
      {"keys out of order", "/tracks/0/keys/1/time", 0,
       "tracks[0].keys[1].time: keys must come in increasing time order"},
      {"vector of two", "/tracks/0/keys/0/value", json::array({1, 2}),
       "tracks[0].keys[0].value: expected a list of 3 numbers"},
      {"flag as a number", "/tracks/1/keys/0/value", 1,
       "tracks[1].keys[0].value: expected true or false"},
      {"colour misspelt", "/tracks/2/keys/0/value", "#GG0000",
       "tracks[2].keys[0].value: expected a colour"},
      {"unknown property", "/tracks/0/property", "spin",
       "tracks[0].property: expected one of position"},
      {"unknown interpolation", "/tracks/0/interpolation", "bezier",
       "tracks[0].interpolation: expected constant"},
      {"no keys", "/tracks/0/keys", json::array(),
       "tracks[0].keys: expected a list of at least one key"},
      {"no path", "/tracks/0/path", nullptr, "tracks[0].path: expected the path"},
      {"a misspelt field", "/tracks/0/intrpolation", "linear",
       "tracks[0].intrpolation: unknown field"},
      {"two tracks of one property", "/tracks/2/property", "active",
       "tracks[2]: a second track of the active of \"Lamp\""},
  };
  for (const Broken& c : cases) {
    json doc = goodClip();
    json::json_pointer p(c.pointer);
    // Removal goes through the parent, and p.back() is a text key, so a removed place must be a
    // member of an object. Assigning through the pointer creates a member that is not there yet,
    // which is how the "text" and "intrpolation" cases add their fields.
    if (c.value.is_null())
      doc.at(p.parent_pointer()).erase(p.back());
    else
      doc[p] = c.value;
    // Declared inside the loop so that a message from an earlier case cannot satisfy this one.
    std::vector<std::string> problems;
    EXPECT_FALSE(parseAnimationClip(doc, problems)) << c.what;
    // Searches for a part of the text only: further problems caused by the same change do not fail
    // the case.
    EXPECT_NE(joined(problems).find(c.expect), std::string::npos) << c.what << ": got\n"
                                                                  << joined(problems);
  }
}

TEST(AnimationClipFile, TheAssetReaderNamesTheFileAndEveryProblem) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / "anim_clip_test";
  fs::create_directories(root / "animations");
  registerPlatformTypes();
  {
    // Two separate mistakes in one file, so the checks below fail if reading ends at the first
    // one.
    json doc = goodClip();
    doc["length"] = -1;
    doc["events"][0]["time"] = "soon";
    // The unnamed stream is closed at the end of the statement, so the file is complete on disk
    // before the content reads it.
    std::ofstream(root / "animations/bad.json") << doc.dump();
    std::ofstream(root / "animations/notjson.json") << "{ \"type\": \"AnimationClip\", ";
  }
  Content content(root, "");
  std::string error;
  EXPECT_FALSE(content.asset("animations/bad.json", refTypeOf<AnimationClip>(), error));
  EXPECT_NE(error.find("the asset \"animations/bad.json\": length: the length must be above 0"),
            std::string::npos)
      << error;
  // The leading "; " shows that this problem was appended to the first one, within the same error
  // string.
  EXPECT_NE(error.find("; events[0].time: expected a number"), std::string::npos) << error;
  // Emptied so that text from the first file cannot meet the check on the second.
  error.clear();
  EXPECT_FALSE(content.asset("animations/notjson.json", refTypeOf<AnimationClip>(), error));
  EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
  // EXPECT checks do not leave the test, so the folder is removed even when one of them has
  // failed.
  fs::remove_all(root);
}

// ---------------------------------------------------------------- sampling

AnimationTrack track(Interpolation how, std::vector<float> times, std::vector<float> values) {
  AnimationTrack t;
  t.property = AnimProperty::Position;
  t.interpolation = how;
  t.times = std::move(times);
  // A position has three components per key, so each value is widened to x, 0, 0: {0, 10} becomes
  // 0, 0, 0, 10, 0, 0. The tests therefore read their result from out[0]. Times and values must be
  // equally long.
  for (float v : values) t.values.insert(t.values.end(), {v, 0, 0});
  return t;
}

TEST(AnimationTrackSampling, KeysAreHeldOutsideAndInterpolatedBetween) {
  // For Linear at 2, halfway between the keys at 1 and 3, the result is 10 + 0.5 * 20 = 20.
  // Constant gives 0 at 0.99 and 10 at 1: a key counts from exactly its own time.
  struct Case {
    Interpolation how;
    float t;
    float want;
  };
  // Keys (0, 0), (1, 10), (3, 30): a straight line, so the smooth curve runs on it too.
  const Case cases[] = {
      {Interpolation::Linear, -1, 0},      {Interpolation::Linear, 0.5f, 5},
      {Interpolation::Linear, 2, 20},      {Interpolation::Linear, 9, 30},
      {Interpolation::Constant, 0.99f, 0}, {Interpolation::Constant, 1, 10},
      {Interpolation::Constant, 2.9f, 10}, {Interpolation::Smooth, 0.5f, 5},
      {Interpolation::Smooth, 2.5f, 25},
  };
  for (const Case& c : cases) {
    AnimationTrack t = track(c.how, {0, 1, 3}, {0, 10, 30});
    float out[3];
    size_t hint = 0;
    t.sample(c.t, out, hint);
    EXPECT_NEAR(out[0], c.want, 1e-4) << "interpolation " << int(c.how) << " at " << c.t;
  }
}

TEST(AnimationTrackSampling, AWrongHintIsCorrectedAndSmoothPassesThroughItsKeys) {
  AnimationTrack t = track(Interpolation::Smooth, {0, 1, 2, 4}, {0, 4, 1, 9});
  float out[3];
  // Key indices run from 0 to 3, so 99 points past the end, and sampling has to cope with that
  // too.
  for (size_t hint : {size_t(0), size_t(2), size_t(3), size_t(99)}) {
    // sample writes the index it found back into its hint, so it works on a copy and the message
    // can still print the starting value.
    size_t h = hint;
    t.sample(2.0f, out, h);
    EXPECT_NEAR(out[0], 1, 1e-5) << "hint " << hint;
    // At exactly the time of key 2 the index is 2: the hint names the last key at or before the
    // sampled time.
    EXPECT_EQ(h, 2u);
    h = hint;
    t.sample(0.5f, out, h);
    EXPECT_EQ(h, 0u);
  }
  // Between keys 1 and 2 the curve leaves the straight line (it is not linear) but stays finite.
  size_t h = 0;
  // Keys 1 and 2 hold 4 and 1, so a straight line would give 2.5 at 1.5.
  t.sample(1.5f, out, h);
  EXPECT_GT(std::abs(out[0] - 2.5f), 0.05f);
}

TEST(AnimationTrackSampling, TheActiveFlagNeverBlends) {
  AnimationTrack t;
  t.property = AnimProperty::Active;
  t.interpolation = Interpolation::Smooth;
  t.times = {0, 1};
  t.values = {0, 1};
  float out[1];
  size_t h = 0;
  // Blending would give a fraction here. The flag must stay exactly 0 up to the next key, although
  // the track asks for Smooth.
  t.sample(0.9f, out, h);
  EXPECT_EQ(out[0], 0);
  t.sample(1.0f, out, h);
  EXPECT_EQ(out[0], 1);
}

// ---------------------------------------------------------------- controllers

TEST(AnimatorControllerFile, MistakesAcrossStatesAndParametersAreReported) {
  AnimationClip clip;
  AnimatorController c;
  c.parameters = {{"open", false}, {"open", true}};
  AnimatorLayer layer;
  layer.defaultState = "Missing";
  // The second state carries two mistakes, a repeated name and no clip, and both must be reported.
  // The first only needs a clip that is not null, so an empty one will do.
  layer.states = {{"Closed", &clip, 1}, {"Closed", nullptr, 1}};
  layer.transitions = {{"Nowhere", "Open", "shut", true}};
  // The layer is copied into the controller, so it has to be filled in before this line.
  c.layers = {layer};
  std::string all = joined(c.problems());
  for (const char* want :
       {"parameters[1].name: a second parameter \"open\"",
        "layers[0].states[1].name: a second state", "layers[0].states[1].clip: expected the clip",
        "layers[0].defaultState: no state \"Missing\"",
        "layers[0].transitions[0].from: no state \"Nowhere\"",
        "transitions[0].to: no state \"Open\"", "transitions[0].parameter: no parameter \"shut\""})
    EXPECT_NE(all.find(want), std::string::npos) << want << " in\n" << all;
}

}  // namespace
}  // namespace el
