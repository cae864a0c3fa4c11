/*
 * Reads described fields from JSON and writes them out again, through two implementations of the
 * Fields visitor. A describe callback names the fields; Reader looks each one up in the frame on
 * top of its stack and checks it before storing it, while Writer puts it into the container on top
 * of its own stack. Begin and end calls move those stacks, so they must stay paired. Copying
 * chains the two, Writer first and then Reader, with the references carried beside the JSON. Wrong
 * content becomes an entry in an error list, and the field keeps its earlier value.
 */
#include "platform/assets/JsonFields.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/Component.h"

namespace el {

using nlohmann::json;

namespace {

constexpr const char* kFloatRange = " between -3.4e38 and 3.4e38";

// A value as quoted in a message: its JSON, cut to 40 characters. Only what is shown is written
// out, and without recursion: a wrong value may be huge, or nested far deeper than a stack allows.
std::string describeJson(const json& v) {
  constexpr size_t kShown = 40;
  auto text = [](const std::string& t) {
    // The cut may fall inside a UTF-8 sequence; the broken end is not shown anyway.
    return json(t.substr(0, kShown)).dump(-1, ' ', false, json::error_handler_t::replace);
  };
  // One container whose closing bracket is still to be written; a stack of these replaces
  // recursion. The flag first holds back the comma before the first entry.
  struct Open {
    const json* j;
    json::const_iterator it;
    bool first = true;
  };
  std::vector<Open> open;
  std::string s;
  const json* next = &v;
  // Each pass writes at most one value's opening or one closing bracket, so a huge document stops
  // shortly after 40 characters.
  while (s.size() <= kShown) {
    if (next) {
      if (next->is_object() || next->is_array()) {
        s += next->is_object() ? '{' : '[';
        open.push_back({next, next->cbegin()});
      } else {
        s += next->is_string() ? text(next->get_ref<const std::string&>()) : next->dump();
      }
      next = nullptr;
    }
    if (open.empty()) break;
    Open& top = open.back();
    if (top.it == top.j->cend()) {
      s += top.j->is_object() ? '}' : ']';
      open.pop_back();
      continue;
    }
    if (!top.first) s += ',';
    top.first = false;
    if (top.j->is_object()) s += text(top.it.key()) + ':';
    next = &*top.it;
    ++top.it;
  }
  // A text of 50 letters is cut to 40, gains two quotes and reaches 42, so it ends here as 37
  // characters and three dots.
  if (s.size() > kShown) s = s.substr(0, kShown - 3) + "...";
  return s;
}

// ---------------------------------------------------------------- reader

class Reader final : public Fields {
 public:
  // The resolver and the error list are kept by reference and must outlive the reader. Ignored
  // keys are marked as used at once, which keeps checkUnknown quiet about them in the top object
  // only.
  Reader(const json& top, std::string place, const RefResolver& resolve,
         std::vector<std::string>& errors, const std::vector<std::string>& ignored,
         const RecordDefaults& defaults)
      : resolve_(resolve), defaults_(defaults), errors_(errors) {
    frames_.push_back({&top, std::move(place), {}, true});
    for (auto& k : ignored) frames_.back().used.insert(k);
    if (!top.is_object()) fail(frames_.back().place, "expected an object of fields", top);
  }
  // The top object has no endRecord, so its unknown keys are checked here, after every field has
  // been visited.
  void finish() { checkUnknown(frames_.back()); }

  // An absent field leaves the target as it was. The type of the pointer in the variant picks the
  // read overload.
  void prim(const char* name, Prim p) override {
    const json* v = value(name);
    if (!v) return;
    std::string where = placeOf(name);
    std::visit([&](auto* ptr) { read(*v, *ptr, where); }, p);
  }

  // Stores the position of the matching name, compared with its case: with names "Left" and
  // "Right", "Right" gives 1. Anything else, a number included, is an error and leaves the value
  // alone.
  void enumeration(const char* name, int& value_,
                   std::span<const std::string_view> names) override {
    const json* v = value(name);
    if (!v) return;
    if (v->is_string()) {
      auto s = v->get<std::string>();
      for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == s) {
          value_ = static_cast<int>(i);
          return;
        }
    }
    std::string expected = "one of";
    for (auto& n : names) expected += " \"" + std::string(n) + "\"";
    fail(placeOf(name), "expected " + expected, *v);
  }

  // Three outcomes differ: an absent field keeps the reference, null or an empty text clears it,
  // and one that cannot be resolved keeps it and adds an error.
  void ref(const char* name, RefBase& r, const RefType& type) override {
    const json* v = value(name);
    if (!v) return;
    if (v->is_null() || (v->is_string() && v->get<std::string>().empty())) {
      r.reset();
      return;
    }
    std::string err;
    Object* o = resolve_ ? resolve_(*v, type, err) : nullptr;
    if (!o) {
      if (err.empty()) err = std::string("cannot refer to ") + type.name + " here";
      errors_.push_back(placeOf(name) + ": " + err);
      return;
    }
    r.setObject(o);
  }

  // A false return has pushed no frame, so endRecord must not follow it.
  bool beginRecord(const char* name) override {
    const json* v = value(name);
    if (!v || v->is_null()) return false;  // null: an empty slot, the record keeps its defaults
    if (!v->is_object()) {
      fail(placeOf(name), "expected an object", *v);
      return false;
    }
    frames_.push_back({v, placeOf(name), {}, true});
    // The defaults serve this record's direct fields only; a nested record asks for its own. The
    // returned object must stay alive until endRecord.
    if (defaults_) frames_.back().defaults = defaults_(*v);
    return true;
  }
  void endRecord() override {
    checkUnknown(frames_.back());
    frames_.pop_back();
  }

  size_t beginList(const char* name, size_t size) override {
    const json* v = value(name);
    if (v && !v->is_array()) {
      fail(placeOf(name), "expected a list", *v);
      v = nullptr;
    }
    // An absent list keeps its elements; they are visited against no JSON and stay as they are.
    frames_.push_back({v, placeOf(name), {}, false});
    // The JSON decides the count when it has a list: three entries give 3 whatever size was
    // passed, and an empty list gives 0. Without a list the caller's size comes back.
    return v ? v->size() : size;
  }
  // The element's frame answers only to a null name, with the element itself. An object in a list
  // is therefore opened with beginRecord(nullptr), and its fields get places such as
  // "buttons[2].label". The push may move the frames, so the list reference must not be used after
  // it.
  void beginElement(size_t index) override {
    Frame& list = frames_.back();
    const json* e = list.j ? &(*list.j)[index] : nullptr;
    frames_.push_back({e, list.place + "[" + std::to_string(index) + "]", {}, false, true});
  }
  void endElement() override { frames_.pop_back(); }
  void endList() override { frames_.pop_back(); }

 private:
  struct Frame {
    const json* j;
    std::string place;
    std::set<std::string> used;
    bool isObject;
    bool isElement = false;
    const json* defaults = nullptr;  // where fields the record does not set come from
  };

  // The JSON value of a named field of the current object, or the current element itself.
  const json* value(const char* name) {
    Frame& f = frames_.back();
    if (!f.j) return nullptr;
    if (!name) return f.isElement ? f.j : nullptr;
    if (!f.isObject || !f.j->is_object()) return nullptr;
    auto it = f.j->find(name);
    if (it == f.j->end()) {
      if (!f.defaults) return nullptr;
      // Fields found in the defaults are not marked as used, since only the record's own keys are
      // checked. An own field wins even when it is null.
      auto d = f.defaults->find(name);
      return d == f.defaults->end() ? nullptr : &*d;
    }
    // Marked before the value is checked, so a field of the wrong type is reported once and not
    // also as unknown.
    f.used.insert(name);
    return &*it;
  }
  std::string placeOf(const char* name) const {
    const Frame& f = frames_.back();
    if (!name) return f.place;
    return f.place.empty() ? std::string(name) : f.place + "." + name;
  }
  void fail(const std::string& where, const std::string& what, const json& found) {
    errors_.push_back(where + ": " + what + ", found " + describeJson(found));
  }
  // Reports the keys that no visit asked for, so it must run after the last field of the object.
  void checkUnknown(const Frame& f) {
    if (!f.j || !f.j->is_object()) return;
    for (auto it = f.j->begin(); it != f.j->end(); ++it)
      if (!f.used.count(it.key()))
        errors_.push_back((f.place.empty() ? it.key() : f.place + "." + it.key()) +
                          ": unknown field");
  }

  bool number(const json& v, double& out, const std::string& where) {
    if (!v.is_number()) {
      fail(where, "expected a number", v);
      return false;
    }
    out = v.get<double>();
    return true;
  }
  // Needs exactly n numbers. On failure the first entries of out may already be filled, so callers
  // use it only after a true result.
  bool floats(const json& v, float* out, size_t n, const std::string& where) {
    if (!v.is_array() || v.size() != n) {
      fail(where, "expected a list of " + std::to_string(n) + " numbers", v);
      return false;
    }
    for (size_t i = 0; i < n; ++i) {
      if (!v[i].is_number() || !fitsFloat(v[i])) {
        fail(where, "expected a list of " + std::to_string(n) + " numbers" + kFloatRange, v);
        return false;
      }
      out[i] = v[i].get<float>();
    }
    return true;
  }
  void read(const json& v, bool& out, const std::string& where) {
    if (v.is_boolean())
      out = v.get<bool>();
    else
      fail(where, "expected true or false", v);
  }
  void read(const json& v, int& out, const std::string& where) {
    // Unsigned values are tested first because nlohmann counts them as integers too:
    // 18446744073709551615 read as a signed 64-bit number would become -1 and pass. A value such
    // as 3.0 is a float in JSON and is refused.
    if (v.is_number_unsigned() ? v.get<std::uint64_t>() <= INT_MAX
                               : v.is_number_integer() && v.get<std::int64_t>() >= INT_MIN &&
                                     v.get<std::int64_t>() <= INT_MAX)
      out = v.get<int>();
    else if (v.is_number_integer())
      fail(where,
           "expected an integer from " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX),
           v);
    else
      fail(where, "expected an integer", v);
  }
  void read(const json& v, float& out, const std::string& where) {
    double d;
    if (!number(v, d, where)) return;
    // The range is checked before the cast, because converting a double outside a float's range is
    // undefined.
    if (fitsFloat(v))
      out = static_cast<float>(d);
    else
      fail(where, std::string("expected a number") + kFloatRange, v);
  }
  void read(const json& v, double& out, const std::string& where) { number(v, out, where); }
  void read(const json& v, std::string& out, const std::string& where) {
    if (v.is_string())
      out = v.get<std::string>();
    else
      fail(where, "expected a text", v);
  }
  void read(const json& v, Vec2& out, const std::string& where) {
    float f[2];
    if (floats(v, f, 2, where)) out = {f[0], f[1]};
  }
  void read(const json& v, Vec3& out, const std::string& where) {
    float f[3];
    if (floats(v, f, 3, where)) out = {f[0], f[1], f[2]};
  }
  void read(const json& v, Quat& out, const std::string& where) {
    float f[3];  // content writes rotations as Euler angles in degrees
    if (floats(v, f, 3, where)) out = Quat::euler({f[0], f[1], f[2]});
  }
  void read(const json& v, Color& out, const std::string& where) {
    if (v.is_string()) {
      auto s = v.get<std::string>();
      // Having only hex digits after the '#' also guarantees that stoi below has digits to convert
      // and does not throw.
      if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
          s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
        // Takes two hex digits to the range 0 to 1: "#FF8000" gives 1, about 0.502 and 0, with
        // alpha 1 because there is no fourth pair.
        auto byte = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
        out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
        return;
      }
      fail(where, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\" or [r, g, b, a]", v);
      return;
    }
    float f[4];
    if (floats(v, f, 4, where)) out = {f[0], f[1], f[2], f[3]};
  }

  const RefResolver& resolve_;
  RecordDefaults defaults_;
  std::vector<std::string>& errors_;
  std::vector<Frame> frames_;
};

// ---------------------------------------------------------------- writer

class Writer final : public Fields {
 public:
  // With `refs` set, references are recorded there and written as {"$ref": n} (for copies).
  explicit Writer(std::vector<RefBase>* refs = nullptr) : refs_(refs) { stack_.push_back(&root_); }
  // The stack holds this member's address from construction on, so a Writer must not be copied or
  // moved.
  json root_ = json::object();

  void prim(const char* name, Prim p) override {
    json v;
    std::visit([&](auto* ptr) { v = write(*ptr); }, p);
    put(name, std::move(v));
  }
  // An index outside the names has no text to stand for it, so the bare number is written.
  void enumeration(const char* name, int& value, std::span<const std::string_view> names) override {
    if (value >= 0 && static_cast<size_t>(value) < names.size())
      put(name, std::string(names[value]));
    else
      put(name, value);
  }
  void ref(const char* name, RefBase& r, const RefType& type) override {
    if (refs_) {
      if (!r.object()) {
        put(name, nullptr);
        return;
      }
      refs_->push_back(r);
      // The number is the position of the entry just added, so the first reference that is set
      // becomes {"$ref": 0}. Empty ones are written as null and take no position.
      put(name, json{{"$ref", refs_->size() - 1}});
      return;
    }
    put(name, refToJson(r.object(), type.kind));
  }
  bool beginRecord(const char* name) override {
    // The stack keeps pointers into the JSON tree. They stay valid because only the innermost
    // container grows while it is open; its parent gets no new entry until it is popped.
    stack_.push_back(&put(name, json::object()));
    return true;
  }
  void endRecord() override { stack_.pop_back(); }
  size_t beginList(const char* name, size_t size) override {
    stack_.push_back(&put(name, json::array()));
    return size;
  }
  // Elements need no level of their own: with the array on top of the stack, put appends each
  // value to it.
  void beginElement(size_t) override {}
  void endElement() override {}
  void endList() override { stack_.pop_back(); }

 private:
  // Inside a list the name is ignored and the value appended; in an object a repeated name
  // replaces the earlier value. The returned reference lets records and lists be opened in place.
  json& put(const char* name, json v) {
    json& top = *stack_.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return top.back();
    }
    json& slot = top[name ? name : "?"];
    slot = std::move(v);
    return slot;
  }
  static json write(bool v) { return v; }
  static json write(int v) { return v; }
  static json write(float v) { return v; }
  static json write(double v) { return v; }
  static json write(const std::string& v) { return v; }
  static json write(Vec2 v) { return {v.x, v.y}; }
  static json write(Vec3 v) { return {v.x, v.y, v.z}; }
  // Must match the angle order and unit that Quat::euler takes in Reader. Copies pass through this
  // form too, so a copied rotation is rebuilt from its angles.
  static json write(Quat q) {
    Vec3 e = q.eulerAngles();
    return {e.x, e.y, e.z};
  }
  static json write(Color c) { return {c.r, c.g, c.b, c.a}; }

  std::vector<RefBase>* refs_;
  std::vector<json*> stack_;
};

}  // namespace

bool fitsFloat(const json& v) {
  if (!v.is_number()) return false;
  // Only numbers stored as floating point can be too large; the biggest unsigned integer is about
  // 1.8e19.
  if (!v.is_number_float()) return true;  // every 64-bit integer is within a float's range
  double d = v.get<double>();
  return std::isfinite(d) && std::fabs(d) <= FLT_MAX;
}

json refToJson(const Object* o, RefKind kind) {
  if (!o) return nullptr;
  switch (kind) {
    case RefKind::Node:
      // The cast is unchecked, so the kind Node may be passed only with an object that is a Node.
      return static_cast<const Node*>(o)->path();
    case RefKind::Component: {
      auto* c = dynamic_cast<const Component*>(o);
      // A component that is on no node has no path, so it is written as null, like an empty
      // reference.
      if (!c || !c->node()) return nullptr;
      return json{{"node", c->node()->path()}, {"type", c->typeName()}};
    }
    case RefKind::Asset: {
      auto* a = dynamic_cast<const Asset*>(o);
      return a ? json(a->assetPath()) : json(nullptr);
    }
  }
  return nullptr;
}

void readFields(const json& object, const std::function<void(Fields&)>& describe,
                const std::string& place, const RefResolver& resolve,
                std::vector<std::string>& errors, const std::vector<std::string>& ignoredKeys,
                const RecordDefaults& defaults) {
  Reader r(object, place, resolve, errors, ignoredKeys, defaults);
  // The constructor has already reported the wrong type; returning here leaves the fields
  // untouched and avoids a second round of errors.
  if (!object.is_object()) return;
  describe(r);
  r.finish();
}

json writeFields(const std::function<void(Fields&)>& describe) {
  Writer w;
  describe(w);
  // A member is not moved implicitly on return; without the move the whole tree would be copied.
  return std::move(w.root_);
}

// Writes the source to a temporary JSON tree and reads that into the target. The objects behind
// references stay in refs, and the tree holds only their positions, so no path has to be looked
// up.
void copyFields(const std::function<void(Fields&)>& describeFrom,
                const std::function<void(Fields&)>& describeTo,
                const std::function<Object*(Object*)>& mapRef) {
  std::vector<RefBase> refs;
  Writer w(&refs);
  describeFrom(w);
  std::vector<std::string> errors;
  // Turns a position back into its object: {"$ref": 1} gives the second recorded reference, passed
  // through mapRef when there is one.
  RefResolver resolve = [&](const json& v, const RefType&, std::string&) -> Object* {
    size_t i = v.at("$ref").get<size_t>();
    Object* o = i < refs.size() ? refs[i].object() : nullptr;
    return mapRef && o ? mapRef(o) : o;
  };
  Reader r(w.root_, "", resolve, errors, {}, {});
  describeTo(r);
}

}  // namespace el
