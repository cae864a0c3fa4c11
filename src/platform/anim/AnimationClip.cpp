/*
 * Reads animation clips from JSON and samples their tracks. readAnimationClip loads the file and
 * parseAnimationClip walks through it with a Reader, which adds each problem and its place to one
 * list and mostly carries on, so a single pass can report several mistakes. A clip is returned
 * only when that list did not grow. Keys are stored flat, width() floats to a key, in strictly
 * increasing time order, and the segment search in sample() relies on that order.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/assets/Content.h"

namespace el {

using nlohmann::json;

// The number of floats one key takes up in a track's flat value list. Position, rotation and scale
// share the default of 3, so a new property of another width needs its own case.
int propertyWidth(AnimProperty p) {
  switch (p) {
    case AnimProperty::Active:
      return 1;
    case AnimProperty::Color:
      return 4;
    default:
      return 3;
  }
}

// The reader compares a track's `property` field with these names, so changing one changes which
// files are accepted.
const char* propertyName(AnimProperty p) {
  switch (p) {
    case AnimProperty::Position:
      return "position";
    case AnimProperty::Rotation:
      return "rotation";
    case AnimProperty::Scale:
      return "scale";
    case AnimProperty::Active:
      return "active";
    case AnimProperty::Color:
      return "color";
  }
  return "?";
}

// ---------------------------------------------------------------- sampling

namespace {

// Slope at key i for the smooth curve: the chord of its neighbours (one-sided at the ends).
float slope(const AnimationTrack& t, size_t i, int c) {
  const int w = t.width();
  const size_t n = t.times.size();
  // At either end the key itself takes the place of the missing neighbour. With keys at 0, 1 and 3
  // s, the first slope spans 0 to 1, the middle one 0 to 3 and the last one 1 to 3.
  size_t a = i > 0 ? i - 1 : i, b = i + 1 < n ? i + 1 : i;
  float dt = t.times[b] - t.times[a];
  if (dt <= 0) return 0;
  return (t.values[b * w + c] - t.values[a * w + c]) / dt;
}

}  // namespace

// `hint` carries the last segment from call to call, so steady forward playback rarely needs the
// binary search; a hint beyond the last segment counts as 0. `out` needs room for width() floats
// and stays untouched when the track has no keys. Times before the first key or after the last
// hold that key's value.
void AnimationTrack::sample(float t, float* out, size_t& hint) const {
  const int w = width();
  const size_t n = times.size();
  if (n == 0) return;
  if (n == 1 || t <= times[0]) {
    std::copy_n(values.data(), w, out);
    hint = 0;
    return;
  }
  if (t >= times[n - 1]) {
    std::copy_n(values.data() + (n - 1) * w, w, out);
    // No segment starts at the last key, so the next search begins at segment 0, which suits a
    // clip that loops back to its start.
    hint = n - 1;
    return;
  }
  // The segment [times[i], times[i + 1]) holding t: the hint or its successor usually is.
  size_t i = hint < n - 1 ? hint : 0;
  if (!(times[i] <= t && t < times[i + 1])) {
    if (i + 2 < n && times[i + 1] <= t && t < times[i + 2]) {
      ++i;
    } else {
      // upper_bound finds the first key later than t, and the key before it opens the segment: for
      // times 0, 1 and 2.5 and t = 1 it finds index 2, so i is 1. The end checks above ensure that
      // both keys exist.
      auto it = std::upper_bound(times.begin(), times.end(), t);
      i = static_cast<size_t>(it - times.begin()) - 1;
    }
  }
  hint = i;
  const float* a = values.data() + i * w;
  const float* b = a + w;
  const float t0 = times[i], t1 = times[i + 1];
  const float span = t1 - t0;
  const float u = span > 0 ? (t - t0) / span : 0;
  // The active flag never blends: it holds the earlier key's value.
  if (interpolation == Interpolation::Constant || property == AnimProperty::Active) {
    std::copy_n(a, w, out);
    return;
  }
  if (interpolation == Interpolation::Linear) {
    for (int c = 0; c < w; ++c) out[c] = a[c] + (b[c] - a[c]) * u;
    return;
  }
  // Cubic Hermite with the neighbours' chords as slopes.
  const float u2 = u * u, u3 = u2 * u;
  // h00 and h01 weigh the two key values, h10 and h11 the slopes; slopes are per second, so they
  // are multiplied by span. At u = 0.5 the weights h00, h10, h01 and h11 are 0.5, 0.125, 0.5 and
  // -0.125.
  const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2,
              h11 = u3 - u2;
  for (int c = 0; c < w; ++c)
    out[c] = h00 * a[c] + h10 * span * slope(*this, i, c) + h01 * b[c] +
             h11 * span * slope(*this, i + 1, c);
}

// ---------------------------------------------------------------- reading

namespace {

// A length as a person wrote it: 3.2, not 3.2000000476837158.
std::string seconds(float s) {
  std::ostringstream o;
  o << s;
  return o.str();
}

// Checks the parts of a clip's JSON and fills the clip from them. It keeps a reference to the
// caller's problem list, so it must not outlive that list. The helpers report through fail() and
// return false, and the caller decides whether to go on.
struct Reader {
  std::vector<std::string>& problems;
  void fail(const std::string& place, const std::string& what) {
    problems.push_back(place + ": " + what);
  }

  bool number(const json& v, float& out, const std::string& place) {
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
      fail(place, "expected a number");
      return false;
    }
    out = v.get<float>();
    return true;
  }

  // A key's value into `out` (width floats); false with a problem when it does not fit.
  bool value(const json& v, AnimProperty p, float* out, const std::string& place) {
    switch (p) {
      case AnimProperty::Active:
        if (!v.is_boolean()) {
          fail(place, "expected true or false");
          return false;
        }
        out[0] = v.get<bool>() ? 1.0f : 0.0f;
        return true;
      case AnimProperty::Color:
        if (v.is_string()) {
          std::string s = v.get<std::string>();
          // Checking the digits here means std::stoi below never meets text that it would throw
          // on.
          if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // "#FF8000" gives 1, 128 / 255 (about 0.502) and 0; its 7 characters hold no fourth
            // pair, so alpha becomes 1.
            for (int c = 0; c < 4; ++c)
              out[c] = c * 2 + 1 < static_cast<int>(s.size())
                           ? std::stoi(s.substr(c * 2 + 1, 2), nullptr, 16) / 255.0f
                           : 1.0f;
            return true;
          }
        } else if (v.is_array() && v.size() == 4 &&
                   std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_number(); })) {
          for (int c = 0; c < 4; ++c) out[c] = v[c].get<float>();
          return true;
        }
        fail(place, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\" or [r, g, b, a]");
        return false;
      default:
        if (v.is_array() && v.size() == 3 && std::all_of(v.begin(), v.end(), [](const json& x) {
              return x.is_number() && std::isfinite(x.get<double>());
            })) {
          for (int c = 0; c < 3; ++c) out[c] = v[c].get<float>();
          return true;
        }
        fail(place, "expected a list of 3 numbers");
        return false;
    }
  }

  // Reports keys that are not in `known`, so a misspelt optional field does not pass unnoticed
  // with its default in force. `place` is empty at the top level, where the key's name stands
  // alone.
  void unknownKeys(const json& obj, std::initializer_list<const char*> known,
                   const std::string& place) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
      if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
        fail(place.empty() ? it.key() : place + "." + it.key(), "unknown field");
  }

  // Key times are checked against `length`, so the clip's length has to be read before its tracks.
  // A track with some rejected keys is still added, but the recorded problem makes
  // parseAnimationClip drop the whole clip.
  void track(const json& j, float length, AnimationClip& clip, const std::string& place) {
    if (!j.is_object()) {
      fail(place, "expected a track object");
      return;
    }
    unknownKeys(j, {"path", "property", "interpolation", "keys"}, place);
    AnimationTrack t;
    if (auto p = j.find("path"); p == j.end() || !p->is_string()) {
      fail(place + ".path", "expected the path of the animated node (\"\" for the node itself)");
    } else {
      t.path = p->get<std::string>();
    }
    bool propertyOk = false;
    if (auto p = j.find("property"); p != j.end() && p->is_string()) {
      std::string s = p->get<std::string>();
      for (AnimProperty candidate :
           {AnimProperty::Position, AnimProperty::Rotation, AnimProperty::Scale,
            AnimProperty::Active, AnimProperty::Color})
        if (s == propertyName(candidate)) {
          t.property = candidate;
          propertyOk = true;
        }
    }
    if (!propertyOk)
      fail(place + ".property", "expected one of position, rotation, scale, active, color");
    if (auto p = j.find("interpolation"); p != j.end()) {
      std::string s = p->is_string() ? p->get<std::string>() : "";
      if (s == "constant")
        t.interpolation = Interpolation::Constant;
      else if (s == "linear")
        t.interpolation = Interpolation::Linear;
      else if (s == "smooth")
        t.interpolation = Interpolation::Smooth;
      else
        fail(place + ".interpolation", "expected constant, linear or smooth");
    }
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty()) {
      fail(place + ".keys", "expected a list of at least one key");
      return;
    }
    // The property decides the form and width of a value, so without one the keys cannot be
    // checked.
    if (!propertyOk) return;
    const int w = t.width();
    for (size_t i = 0; i < keys->size(); ++i) {
      const json& k = (*keys)[i];
      std::string at = place + ".keys[" + std::to_string(i) + "]";
      if (!k.is_object()) {
        fail(at, "expected a key {\"time\": SECONDS, \"value\": VALUE}");
        continue;
      }
      unknownKeys(k, {"time", "value"}, at);
      float time = 0;
      // Four floats hold the widest property, a colour; only the first w of them are stored.
      float v[4] = {};
      auto tj = k.find("time");
      auto vj = k.find("value");
      // Time and value are checked separately, so a key with both wrong yields two problems. Only
      // a key with both right reaches the lists, which keeps exactly w floats in `values` for each
      // entry in `times`.
      bool ok = true;
      if (tj == k.end()) {
        fail(at + ".time", "expected the key's time in seconds");
        ok = false;
      } else if (!number(*tj, time, at + ".time")) {
        ok = false;
      } else if (time < 0 || time > length + 1e-6f) {
        fail(at + ".time",
             "the time " + tj->dump() + " is outside the clip (0 to " + seconds(length) + " s)");
        ok = false;
      } else if (!t.times.empty() && time <= t.times.back()) {
        // The comparison is with the last accepted key, and an equal time fails too, so no segment
        // has a span of zero. Times 0, 2, 1, 3 give one problem, at the 1, because 3 is still
        // compared with 2.
        fail(at + ".time", "keys must come in increasing time order");
        ok = false;
      }
      if (vj == k.end()) {
        fail(at + ".value", "expected the key's value");
        ok = false;
      } else if (!value(*vj, t.property, v, at + ".value")) {
        ok = false;
      }
      if (!ok) continue;
      t.times.push_back(time);
      t.values.insert(t.values.end(), v, v + w);
    }
    clip.tracks.push_back(std::move(t));
  }

  void event(const json& j, float length, AnimationClip& clip, const std::string& place) {
    if (!j.is_object()) {
      fail(place, "expected an event object");
      return;
    }
    unknownKeys(j, {"time", "function", "int", "float", "text", "bool"}, place);
    AnimationEvent e;
    auto tj = j.find("time");
    if (tj == j.end()) {
      fail(place + ".time", "expected the event's time in seconds");
    } else if (number(*tj, e.time, place + ".time") && (e.time < 0 || e.time > length + 1e-6f)) {
      fail(place + ".time",
           "the time " + tj->dump() + " is outside the clip (0 to " + seconds(length) + " s)");
    }
    if (auto f = j.find("function");
        f == j.end() || !f->is_string() || f->get<std::string>().empty()) {
      fail(place + ".function", "expected the name of the operation to call");
    } else {
      e.function = f->get<std::string>();
    }
    // Counts the argument fields present, even those of the wrong type, because the event has room
    // for one argument and a second would overwrite the first.
    int args = 0;
    if (auto a = j.find("int"); a != j.end()) {
      ++args;
      if (a->is_number_integer())
        e.argument = a->get<int>();
      else
        fail(place + ".int", "expected an integer");
    }
    if (auto a = j.find("float"); a != j.end()) {
      ++args;
      float f = 0;
      if (number(*a, f, place + ".float")) e.argument = f;
    }
    if (auto a = j.find("text"); a != j.end()) {
      ++args;
      if (a->is_string())
        e.argument = a->get<std::string>();
      else
        fail(place + ".text", "expected a text");
    }
    if (auto a = j.find("bool"); a != j.end()) {
      ++args;
      if (a->is_boolean())
        e.argument = a->get<bool>();
      else
        fail(place + ".bool", "expected true or false");
    }
    if (args > 1) fail(place, "an event carries at most one argument (int, float, text or bool)");
    clip.events.push_back(std::move(e));
  }
};

}  // namespace

// `problems` may already hold entries from earlier work; they are kept and do not count against
// this clip, since only growth beyond `before` makes the result null.
std::unique_ptr<AnimationClip> parseAnimationClip(const json& doc,
                                                  std::vector<std::string>& problems) {
  const size_t before = problems.size();
  Reader r{problems};
  if (!doc.is_object()) {
    r.fail("(file)", "expected an object with \"type\": \"AnimationClip\"");
    return nullptr;
  }
  r.unknownKeys(doc, {"type", "name", "length", "loop", "tracks", "events"}, "");
  auto clip = std::make_unique<AnimationClip>();
  if (auto n = doc.find("name"); n == doc.end() || !n->is_string() || n->get<std::string>().empty())
    r.fail("name", "expected the clip's name");
  else
    clip->name = n->get<std::string>();
  if (auto l = doc.find("length"); l == doc.end()) {
    r.fail("length", "expected the clip's length in seconds");
  } else if (r.number(*l, clip->length, "length") && !(clip->length > 0)) {
    r.fail("length", "the length must be above 0 seconds");
    // Tracks and events are still checked against the length, so a positive value spares keys up
    // to 1 s a second complaint that they lie outside the clip.
    clip->length = 1;
  }
  if (auto l = doc.find("loop"); l != doc.end()) {
    if (l->is_boolean())
      clip->loop = l->get<bool>();
    else
      r.fail("loop", "expected true or false");
  }
  if (auto ts = doc.find("tracks"); ts != doc.end()) {
    if (!ts->is_array())
      r.fail("tracks", "expected a list of tracks");
    else
      for (size_t i = 0; i < ts->size(); ++i)
        r.track((*ts)[i], clip->length, *clip, "tracks[" + std::to_string(i) + "]");
  }
  // Two tracks writing one property of one node would fight over it.
  std::set<std::pair<std::string, int>> seen;
  for (size_t i = 0; i < clip->tracks.size(); ++i) {
    const auto& t = clip->tracks[i];
    // insert() returns false in `second` when the same path and property are already in the set.
    if (!seen.insert({t.path, static_cast<int>(t.property)}).second)
      r.fail("tracks[" + std::to_string(i) + "]", std::string("a second track of the ") +
                                                      propertyName(t.property) + " of \"" + t.path +
                                                      "\"");
  }
  if (auto es = doc.find("events"); es != doc.end()) {
    if (!es->is_array())
      r.fail("events", "expected a list of events");
    else
      for (size_t i = 0; i < es->size(); ++i)
        r.event((*es)[i], clip->length, *clip, "events[" + std::to_string(i) + "]");
  }
  // Unlike keys, events may be listed in any order. The stable sort keeps events of equal time in
  // the order of the file.
  std::stable_sort(
      clip->events.begin(), clip->events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  if (problems.size() != before) return nullptr;
  return clip;
}

std::unique_ptr<Asset> readAnimationClip(const std::filesystem::path& file, std::string& error) {
  json doc;
  if (!readContentJson(file, doc, error)) return nullptr;
  std::vector<std::string> problems;
  auto clip = parseAnimationClip(doc, problems);
  if (!clip) {
    error.clear();
    // The separator goes before each problem but the first, so two problems read "a; b".
    for (size_t i = 0; i < problems.size(); ++i) error += (i ? "; " : "") + problems[i];
  }
  return clip;
}

}  // namespace el
