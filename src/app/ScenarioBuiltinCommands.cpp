// The built-in commands of the scenario language: scenes, time, clicks and keys, stored keys,
// state dumps and expectations. Sections: values | helpers of the commands | commands.

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/App.h"
#include "app/Numbers.h"
#include "app/ScenarioRunner.h"
#include "platform/assets/Content.h"
#include "platform/assets/JsonFields.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/PointerEvents.h"
#include "platform/input/Touch.h"
#include "platform/store/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace el::app {

using nlohmann::json;

namespace {

// ---------------------------------------------------------------- values

// A VALUE of a script: an integer, a decimal, true, false or a quoted text.
struct Value {
  // Tells which of the other fields holds the value: number for Int and Decimal, flag for Bool,
  // text for Text. It has no default, so a Value declared bare may be read only after parseValue
  // has returned true.
  enum Kind { Int, Decimal, Bool, Text } kind;
  double number = 0;
  bool flag = false;
  std::string text;
  // Writes the value as a failure message shows it. An Int goes through long long so that 1000000
  // prints as it was typed; a Decimal uses the stream's default six significant digits, so
  // 0.1234567 prints as 0.123457.
  std::string show() const {
    switch (kind) {
      case Int:
        return std::to_string(static_cast<long long>(number));
      case Decimal: {
        std::ostringstream s;
        s << number;
        return s.str();
      }
      case Bool:
        return flag ? "true" : "false";
      case Text:
        return "\"" + text + "\"";
    }
    return "";
  }
};

// Turns one token into a typed Value by its spelling. On failure it returns false and leaves v as
// it was, so callers must not read v then.
bool parseValue(const Token& t, Value& v, std::string& failure) {
  if (t.quoted) {
    // Quotes are looked at before the spelling, so "12" and "true" in quotes stay texts and are
    // not taken for a number or a flag.
    v = {Value::Text, 0, false, t.text};
    return true;
  }
  if (t.text == "true" || t.text == "false") {
    v = {Value::Bool, 0, t.text == "true", {}};
    return true;
  }
  // Integers up to 2^53, so that they compare exactly as decimals.
  constexpr long long kExact = 1LL << 53;
  // Only the characters decide here: -7 is integral, while 3.0, 1e3 and +5 go to the decimal
  // parser. A malformed 1-2 also counts as integral and is left to parseWhole to judge.
  bool integral = !t.text.empty() && t.text.find_first_not_of("-0123456789") == std::string::npos;
  long long i;
  double d;
  // One parser runs, chosen by integral, and fills either i or d; the other stays unset. The line
  // that builds v tests the same flag, so it reads the one that was filled.
  if (integral ? parseWhole(t.text, -kExact, kExact, "an integer", i, failure)
               : parseDecimal(t.text, -DBL_MAX, DBL_MAX, "a decimal", d, failure)) {
    v = {integral ? Value::Int : Value::Decimal, integral ? static_cast<double>(i) : d, false, {}};
    return true;
  }
  // The general message replaces the parser's own only when the text has a character no number
  // has, as in abc. A text such as 1e999 is made of number characters, so it keeps what
  // parseDecimal wrote.
  if (!integral && t.text.find_first_not_of("-+.0123456789eE") != std::string::npos)
    failure =
        "\"" + t.text + "\" is not a value (an integer, a decimal, true, false or a quoted text)";
  return false;
}

// An integer VALUE that is to be stored in an int.
bool intValue(const Token& t, const char* what, int& out, std::string& failure) {
  // Parses the token again with the limits of int instead of narrowing a Value's double.
  // 3000000000 is a valid Value but is refused here, and out stays untouched.
  long long v;
  if (!parseWhole(t.text, INT_MIN, INT_MAX, what, v, failure)) return false;
  out = static_cast<int>(v);
  return true;
}

std::string showJson(const json& j) {
  // Floats go through a stream with six significant digits, because dump() would show a widened
  // float in full: 0.1f appears as 0.1 and not as 0.10000000149011612.
  if (j.is_number_float()) {
    std::ostringstream s;
    s << j.get<double>();
    return s.str();
  }
  return j.dump();
}

// Compares a value found (as JSON) with an expected VALUE; decimals within 0.001.
bool matches(const json& found, const Value& want) {
  // The expected kind fixes which JSON type may match, so the text "1" does not equal the number
  // 1. Int and Decimal share one test: a field of 2.0 matches 2, and a float 0.1f, a little off as
  // a double, matches 0.1. A NaN matches nothing, since the comparison is then false.
  switch (want.kind) {
    case Value::Int:
    case Value::Decimal:
      return found.is_number() && std::fabs(found.get<double>() - want.number) <= 0.001;
    case Value::Bool:
      return found.is_boolean() && found.get<bool>() == want.flag;
    case Value::Text:
      return found.is_string() && found.get<std::string>() == want.text;
  }
  return false;
}

// ---------------------------------------------------------------- helpers of the commands

bool needArgs(const std::vector<Token>& a, size_t n, const char* form, std::string& failure) {
  // Commands call this before they index the argument list, so their a[0], a[1] and so on exist.
  // The count must be exact; commands with an optional argument test the size themselves.
  if (a.size() == n) return true;
  failure = std::string("expected: ") + form;
  return false;
}

Node* nodeAt(const std::string& path, std::string& failure) {
  // The failure text is written only when the node is missing, so a caller can return false at
  // once on null.
  Node* n = findNode(path);
  if (!n) failure = "no node \"" + path + "\" in the active scene or among the persistent nodes";
  return n;
}

// Looks at the spelling alone, so a quoted "true" is accepted here, whereas parseValue would make
// a text of it.
bool parseBool(const Token& t, bool& out, std::string& failure) {
  if (t.text == "true" || t.text == "false") {
    out = t.text == "true";
    return true;
  }
  failure = "expected true or false, not \"" + t.text + "\"";
  return false;
}

// Finds a component by its exact type name, not by a base type. When a node has several of that
// type, the first in the node's order wins; one that is waiting to be destroyed is passed over.
Component* componentNamed(Node* n, const std::string& type) {
  for (auto& c : n->components())
    if (type == c->typeName() && !c->destroyPending()) return c.get();
  return nullptr;
}

// Walks a field path such as "buttons[2]" or "language[1].name" into a JSON dump.
const json* fieldAt(const json& root, const std::string& path) {
  // The result points into root, so root must outlive it. For language[1].name the loop takes the
  // key language, then index 1, then skips the dot and takes the key name. An empty path gives
  // root itself, and a step that does not fit the JSON's shape gives null.
  const json* cur = &root;
  size_t i = 0;
  while (i < path.size()) {
    // The dot only separates steps. After a trailing dot i equals the size, where a std::string
    // yields a null character, so the code goes on with an empty key that is looked up like the
    // others.
    if (path[i] == '.') ++i;
    if (path[i] == '[') {
      size_t close = path.find(']', i);
      if (close == std::string::npos || !cur->is_array()) return nullptr;
      long long idx;
      std::string ignored;
      // The text between the brackets must be a whole number from 0 up and below the array's size;
      // [-1] and [x] are refused. The parser's message is dropped, because the commands report the
      // whole path as an unknown field.
      if (!parseWhole(path.substr(i + 1, close - i - 1), 0, LLONG_MAX, "an index", idx, ignored) ||
          static_cast<size_t>(idx) >= cur->size())
        return nullptr;
      cur = &(*cur)[idx];
      i = close + 1;
      // Going back to the loop test lets a path end at the bracket or go on with another one, as
      // in a[1][2].
      continue;
    }
    size_t stop = path.find_first_of(".[", i);
    std::string key = path.substr(i, stop == std::string::npos ? std::string::npos : stop - i);
    // The key is tested before it is indexed, because operator[] on a const JSON object requires
    // the key to be there.
    if (!cur->is_object() || !cur->contains(key)) return nullptr;
    cur = &(*cur)[key];
    i = stop == std::string::npos ? path.size() : stop;
  }
  return cur;
}

// PATH and Behaviour.NAME: the behaviour of that type on the node, with NAME in `name`.
Component* behaviourAt(const Token& path, const Token& dotted, const char* form, std::string& name,
                       std::string& failure) {
  Node* n = nodeAt(path.text, failure);
  if (!n) return nullptr;
  auto dot = dotted.text.find('.');
  // Both sides of the dot must have text, so .size and Button. are refused. The split is at the
  // first dot: Panel.colors.normal gives the type Panel and the name colors.normal, which fieldAt
  // can walk further.
  if (dot == std::string::npos || dot == 0 || dot + 1 == dotted.text.size()) {
    failure = std::string("expected ") + form + ", not \"" + dotted.text + "\"";
    return nullptr;
  }
  Component* c = componentNamed(n, dotted.text.substr(0, dot));
  if (!c) failure = "the node \"" + path.text + "\" has no " + dotted.text.substr(0, dot);
  // The name is set even when the component was not found, so callers must test the returned
  // pointer and not the name.
  name = dotted.text.substr(dot + 1);
  return c;
}

// References in a value given to a field, written as state dumps write them: a node's path, a
// component as its node's path (with its type where needed), an asset as its path under assets/.
Object* resolveLive(const json& v, const RefType& type, std::string& err) {
  // Assets are looked up by path in the current content, so both a string and a loaded content are
  // needed; without either, the reference fails with a message and null.
  if (type.kind == RefKind::Asset) {
    Content* content = currentContent();
    if (v.is_string() && content) return content->asset(v.get<std::string>(), type, err);
    err = std::string("expected the path of a ") + type.name + " asset";
    return nullptr;
  }
  std::string path, wantType;
  if (v.is_string()) {
    path = v.get<std::string>();
  } else if (v.is_object() && v.contains("node") && v["node"].is_string()) {
    // Besides a plain path, the form {"node": "A/B", "type": "Button"} is accepted. The type is
    // optional and serves to tell apart several components on one node that the reference would
    // accept.
    path = v["node"].get<std::string>();
    if (auto t = v.find("type"); t != v.end() && t->is_string()) wantType = t->get<std::string>();
  } else {
    err = std::string("expected a node path for a ") + type.name;
    return nullptr;
  }
  Node* n = findNode(path);
  if (!n) {
    err = "no node \"" + path + "\"";
    return nullptr;
  }
  // A node reference is finished once the path is found. A component reference goes on to take the
  // first component that the field's type accepts, that is not about to be destroyed and that has
  // the named type, if one was given.
  if (type.kind == RefKind::Node) return n;
  for (auto& c : n->components())
    if (type.accepts(c.get()) && !c->destroyPending() &&
        (wantType.empty() || wantType == c->typeName()))
      return c.get();
  err = "the node \"" + path + "\" has no " + (wantType.empty() ? type.name : wantType);
  return nullptr;
}

// Makes the JSON that set field puts in place of the old value. An Int leaves as a JSON integer,
// so 3 is stored as 3 and not as 3.0.
json jsonOf(const Value& v) {
  switch (v.kind) {
    case Value::Int:
      return json(static_cast<long long>(v.number));
    case Value::Decimal:
      return json(v.number);
    case Value::Bool:
      return json(v.flag);
    case Value::Text:
      return json(v.text);
  }
  return json();
}

// Compares a vector's axes with a VALUE; `what` names the vector in the failure.
bool axesMatch(Vec3 got, const std::vector<int>& axes, const Value& want, const std::string& what,
               std::string& failure) {
  // The listed axes, given as 0, 1 and 2 for x, y and z, must each match the one VALUE. A scale of
  // (1, 1, 2) against 1 fails on z, and the message then shows the whole vector; with a single
  // axis it shows just that number.
  const float xyz[3] = {got.x, got.y, got.z};
  bool ok = true;
  for (int i : axes) ok = ok && matches(json(xyz[i]), want);
  if (ok) return true;
  std::ostringstream s;
  if (axes.size() == 1)
    s << xyz[axes[0]];
  else
    s << "(" << got.x << ", " << got.y << ", " << got.z << ")";
  failure = "expected " + what + " " + want.show() + ", found " + s.str();
  return false;
}

// A finger taps the screen: it touches and lifts at the point in one event step, as a quick
// click of the mouse does, so the press goes through the very hit test the pointer uses.
void tapAt(Vec2 p) {
  // One finger number ties the four calls into one gesture. The press reaches both Touches and
  // PointerEvents before either gets the release, and the lift is at the same point, so the
  // gesture has no movement.
  constexpr int kFinger = 0;
  Touches::press(kFinger, p);
  PointerEvents::press(kFinger, p);
  Touches::release(kFinger);
  PointerEvents::release(kFinger, p);
}

bool onScreen(Vec2 p) {
  Runtime* rt = Runtime::current();
  // The lower edges belong to the screen and the upper ones do not: on a width of 800, x = 799.5
  // is on the screen and x = 800 is off.
  return p.x >= 0 && p.y >= 0 && p.x < rt->screenWidth && p.y < rt->screenHeight;
}

std::string showPoint(Vec2 p) {
  std::ostringstream s;
  s << "(" << p.x << ", " << p.y << ")";
  return s.str();
}

json dumpNode(Node* n) {
  // Describes one level of the tree: components in full, children by name only. To see a child's
  // fields, dump it by its own path.
  json j;
  j["name"] = n->name();
  j["path"] = n->path();
  j["activeSelf"] = n->activeSelf();
  j["activeInHierarchy"] = n->activeInHierarchy();
  Vec3 p = n->localPosition();
  j["localPosition"] = {p.x, p.y, p.z};
  json comps = json::array();
  for (auto& c : n->components()) {
    Component* cp = c.get();
    // The fields come from the same describe that expect field and set field use, so the names in
    // a dump are the ones to write there. The type and enabled keys are set afterwards and replace
    // described fields of the same name.
    json cj = writeFields([cp](Fields& f) { cp->describe(f); });
    cj["type"] = cp->typeName();
    cj["enabled"] = cp->enabled();
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  json kids = json::array();
  for (auto& ch : n->children()) kids.push_back(ch->name());
  j["children"] = std::move(kids);
  return j;
}

}  // namespace

// ---------------------------------------------------------------- commands

// The virtual camera's commands (ScenarioCameraCommands.cpp).
void registerCameraCommands();
// Animation, particle, transform, audio-progress and development commands
// (ScenarioMotionCommands.cpp).
void registerMotionCommands();
// Text fields, hold buttons and scroll views (ScenarioTextCommands.cpp).
void registerTextCommands();
// The assembly game's commands (ScenarioGameCommands.cpp).
void registerGameCommands();
// The legacy scan screen's commands (ScenarioLegacyCommands.cpp).
void registerLegacyCommands();
// Models clear of the panels, and the mouse wheel (ScenarioLayoutCommands.cpp).
void registerLayoutCommands();

void registerBuiltinCommands() {
  // Makes a second call do nothing, so each command is registered once in the process however
  // often setup runs.
  static bool done = false;
  if (done) return;
  done = true;
  using R = ScenarioRunner;
  using A = const std::vector<Token>&;
  registerArCommands();
  registerCameraCommands();
  registerMotionCommands();
  registerTextCommands();
  registerScreenCommands();
  registerGameCommands();
  registerLegacyCommands();
  registerLayoutCommands();

  R::addCommand(
      "scene",
      [](R&, A a, std::string& f) {
        if (!needArgs(a, 1, "scene NAME", f)) return false;
        // The load happens within the command itself, not in a posted event step, and no frame is
        // run here; scripts that need the scene to have run must add frames or wait.
        if (!Runtime::current()->loadNow(a[0].text)) {
          f = "the scene \"" + a[0].text + "\" could not be loaded (see the log)";
          return false;
        }
        return true;
      },
      "scene NAME: loads a scene at once, between two frames");

  R::addCommand(
      "wait",
      [](R& r, A a, std::string& f) {
        double s;
        if (!needArgs(a, 1, "wait SECONDS", f) ||
            !parseDecimal(a[0].text, 0, kMaxWaitSeconds, "a number of seconds", s, f))
          return false;
        // Rounds up, so at a frame time of 0.02 s a wait of 0.05 s gives 2.5 and runs 3 frames.
        // The small subtraction absorbs division error: a quotient of 6.0000000001 gives 6 frames,
        // not 7. A wait of 0 comes to 0 frames.
        long n = static_cast<long>(std::ceil(s / r.app().frameTime() - 1e-6));
        return r.runFrames(std::max(n, 0L), f);
      },
      "wait SECONDS: runs frames until that much simulated time has passed (at most 600 s)");

  R::addCommand(
      "frames",
      [](R& r, A a, std::string& f) {
        long long n;
        if (!needArgs(a, 1, "frames N", f) ||
            !parseWhole(a[0].text, 0, kMaxFrames, "a number of frames", n, f))
          return false;
        // The limit was checked on the long long, so the narrowing to long loses nothing.
        return r.runFrames(static_cast<long>(n), f);
      },
      "frames N: runs N frames (at most 100000)");

  R::addCommand(
      "click",
      [](R& r, A a, std::string& f) {
        if (a.size() < 1 || a.size() > 2) {
          f = "expected: click PATH [N]";
          return false;
        }
        long times = 1;
        if (a.size() == 2) {
          const std::string& t = a[1].text;
          // At most four digits are let through before strtol runs, so the number cannot overflow.
          // The assignment to times is the last test in the chain: 007 gives 7 clicks, and 0 is
          // refused for being below 1.
          if (a[1].quoted || t.empty() || t.size() > 4 ||
              t.find_first_not_of("0123456789") != std::string::npos ||
              (times = std::strtol(t.c_str(), nullptr, 10)) < 1) {
            f = "\"" + t + "\" is not a number of clicks (1 to 9999)";
            return false;
          }
        }
        Node* n = nodeAt(a[0].text, f);
        if (!n) return false;
        auto* b = n->getComponent<Button>();
        if (!b) {
          f = "the node \"" + a[0].text + "\" has no Button";
          return false;
        }
        // Refuses a button that cannot react before a frame is spent on it. Things may still
        // change until the event step, so the posted code looks at the button and the hit test
        // again.
        if (!b->isActiveAndEnabled() || !b->interactable) {
          f = "the button \"" + a[0].text +
              "\" cannot be clicked: it is hidden, disabled or not interactable";
          return false;
        }
        // The posted step takes the centre from this rect and dereferences it without a test of
        // its own, so a button without one must be turned away here.
        if (!rectOf(n)) {
          f = "the button \"" + a[0].text + "\" has no RectTransform: it is nowhere on the screen";
          return false;
        }
        // Pressed where a person would press it, at its centre as the screen shows it in the event
        // step: whatever is on top there takes the press.
        Ref<Button> ref(b);
        std::string path = a[0].text;
        // The posted step reports through this reference, so it has to run while the command is
        // still on the stack. A text left empty counts as success after the frame.
        std::string missed;
        Runtime::current()->post([ref, path, times, &missed] {
          // The reference is tested first because something that runs earlier in the frame may
          // have destroyed the button since the command looked it up.
          if (!ref) {
            missed = "the button \"" + path + "\" was gone before its click";
            return;
          }
          Vec2 p = screenCentre(*rectOf(ref->node()));
          // Tested before the hit test so that the message can name the position; otherwise it
          // would only say that nothing takes a press there.
          if (!onScreen(p)) {
            missed =
                "the button \"" + path + "\" is off the screen: its centre is at " + showPoint(p);
            return;
          }
          // The button that the hit test finds must be this very one. If it is not, the topmost
          // target is fetched just to explain why: none at all, the button or a child of it that
          // did not lead to the button, or another node, which is named by its path.
          if (buttonAt(p) != ref.get()) {
            Node* top = raycastTargetAt(p);
            std::string why =
                !top ? "nothing takes a press there"
                : top == ref->node() || top->isChildOf(ref->node())
                    ? "it is on top, but it or a canvas group above it is not interactable"
                    : "\"" + top->path() + "\" is on top there";
            missed = "the button \"" + path + "\" cannot be pressed at its centre " + showPoint(p) +
                     ": " + why;
            return;
          }
          // The point is worked out once for all the taps. If the first tap moves or hides the
          // button, the later ones still land at the old centre and press whatever is there by
          // then.
          for (long i = 0; i < times; ++i) tapAt(p);
        });
        // A button may quit the app; expectations may follow, as after `quit`.
        if (!r.runFrames(1, f) && !Runtime::current()->quitRequested()) return false;
        if (missed.empty()) return true;
        f = missed;
        return false;
      },
      "click PATH [N]: presses a button at its centre through the pointer's hit test, N times (1) "
      "in "
      "the next frame's event step, and runs that frame; fails when another target is on top "
      "there");

  R::addCommand(
      "tap",
      [](R& r, A a, std::string& f) {
        if (!needArgs(a, 2, "tap X Y", f)) return false;
        Vec2 p;
        for (int i = 0; i < 2; ++i) {
          char* end = nullptr;
          double v = std::strtod(a[i].text.c_str(), &end);
          // strtod stops at the first character it cannot use, so end must reach the end of the
          // text: 12px is refused. It also reads inf and nan, hence the test for a finite number.
          // A point outside the screen is not refused here, unlike in click.
          if (a[i].quoted || a[i].text.empty() || end != a[i].text.c_str() + a[i].text.size() ||
              !std::isfinite(v)) {
            f = "\"" + a[i].text + "\" is not a number of pixels";
            return false;
          }
          (i == 0 ? p.x : p.y) = static_cast<float>(v);
        }
        Runtime::current()->post([p] { tapAt(p); });
        return r.runFrames(1, f) || Runtime::current()->quitRequested();
      },
      "tap X Y: a finger touches and lifts at pixels (X, Y) from the lower-left corner in the next "
      "frame's event step, pressing what the pointer would there; runs that frame");

  R::addCommand(
      "pref set",
      [](R&, A a, std::string& f) {
        if (!needArgs(a, 2, "pref set KEY VALUE", f)) return false;
        Value v;
        if (!parseValue(a[1], v, f)) return false;
        int i;
        // The order of the branches keeps the right message. For 3000000000 intValue fails and
        // writes its own text, and the next Int branch returns with it; without that branch the
        // last one would overwrite it with the message about types. Decimals and flags end in that
        // last branch.
        if (v.kind == Value::Text)
          Prefs::SetString(a[0].text, v.text);
        else if (v.kind == Value::Int && intValue(a[1], "a stored integer", i, f))
          Prefs::SetInt(a[0].text, i);
        else if (v.kind == Value::Int)
          return false;
        else {
          f = "a stored value is an integer or a text";
          return false;
        }
        return true;
      },
      "pref set KEY VALUE: stores an integer or a quoted text");

  R::addCommand(
      "pref delete",
      [](R&, A a, std::string& f) {
        if (!needArgs(a, 1, "pref delete KEY", f)) return false;
        // There is no test that the key exists, so deleting an absent key also counts as success.
        Prefs::DeleteKey(a[0].text);
        return true;
      },
      "pref delete KEY: deletes a stored key");

  // Builds both key commands from one body. The flag is captured by value, because the factory's
  // parameter is gone by the time a script runs the command.
  auto keyCommand = [](bool down) {
    return [down](R& r, A a, std::string& f) {
      if (!needArgs(a, 1, down ? "key down NAME" : "key up NAME", f)) return false;
      std::string name = a[0].text;
      Runtime::current()->post([name, down] { Input::setKey(name, down); });
      return r.runFrames(1, f);
    };
  };
  R::addCommand("key down", keyCommand(true),
                "key down NAME: presses a key (\"escape\" is the back key) and runs a frame");
  R::addCommand("key up", keyCommand(false), "key up NAME: releases a key and runs a frame");
  R::addCommand(
      "key press",
      [](R& r, A a, std::string& f) {
        if (!needArgs(a, 1, "key press NAME", f)) return false;
        std::string name = a[0].text;
        // Press and release are posted in separate frames, so the key stays down through one whole
        // frame before it goes up. If the first frame fails, the command stops and the release is
        // not posted.
        Runtime::current()->post([name] { Input::setKey(name, true); });
        if (!r.runFrames(1, f)) return false;
        Runtime::current()->post([name] { Input::setKey(name, false); });
        return r.runFrames(1, f);
      },
      "key press NAME: presses and releases a key over two frames");

  R::addCommand(
      "call",
      [](R& r, A a, std::string& f) {
        if (a.size() < 2 || a.size() > 3) {
          f = "expected: call PATH Behaviour.Operation [ARGUMENT]";
          return false;
        }
        Node* n = nodeAt(a[0].text, f);
        if (!n) return false;
        auto dot = a[1].text.find('.');
        if (dot == std::string::npos) {
          f = "expected Behaviour.Operation, not \"" + a[1].text + "\"";
          return false;
        }
        Component* c = componentNamed(n, a[1].text.substr(0, dot));
        if (!c) {
          f = "the node \"" + a[0].text + "\" has no " + a[1].text.substr(0, dot);
          return false;
        }
        Methods::Arg arg;
        if (a.size() == 3) {
          Value v;
          if (!parseValue(a[2], v, f)) return false;
          int i;
          double d;
          // Picks the argument's type by the kind of the VALUE: text, int, float or bool. An
          // integer beyond int or a decimal beyond float, such as 1e300, fails its parser, falls
          // through to the last branch and returns with the message that parser wrote.
          if (v.kind == Value::Text)
            arg = v.text;
          else if (v.kind == Value::Int && intValue(a[2], "an integer argument", i, f))
            arg = i;
          else if (v.kind == Value::Decimal &&
                   parseDecimal(a[2].text, -FLT_MAX, FLT_MAX, "a decimal argument", d, f))
            arg = static_cast<float>(d);
          else if (v.kind == Value::Bool)
            arg = v.flag;
          else
            return false;
        }
        // The call happens later, in the event step, where the component may be gone. The step
        // tests the reference before it uses it, so a destroyed component makes the command fail
        // instead of being called.
        Ref<Component> ref(c);
        std::string method = a[1].text.substr(dot + 1);
        bool ok = true;
        Runtime::current()->post(
            [ref, method, arg, &ok] { ok = ref && callMethod(*ref, method, arg); });
        if (!r.runFrames(1, f)) return false;
        if (!ok) f = "the operation " + a[1].text + " could not be called (see the log)";
        return ok;
      },
      "call PATH Behaviour.Operation [ARGUMENT]: calls an operation by name in the next frame's "
      "event step");

  R::addCommand(
      "pause",
      [](R& r, A a, std::string& f) {
        bool v;
        if (!needArgs(a, 1, "pause true|false", f) || !parseBool(a[0], v, f)) return false;
        Runtime::current()->post([v] { Runtime::current()->pause(v); });
        return r.runFrames(1, f);
      },
      "pause true|false: the app is paused or resumes (as when sent to the background)");

  R::addCommand(
      "focus",
      [](R& r, A a, std::string& f) {
        bool v;
        if (!needArgs(a, 1, "focus true|false", f) || !parseBool(a[0], v, f)) return false;
        Runtime::current()->post([v] { Runtime::current()->focus(v); });
        return r.runFrames(1, f);
      },
      "focus true|false: the app gains or loses focus");

  R::addCommand(
      "resize",
      [](R& r, A a, std::string& f) {
        long long lw, lh;
        if (!needArgs(a, 2, "resize WIDTH HEIGHT", f) ||
            !parseWhole(a[0].text, 16, 16384, "a screen width in pixels", lw, f) ||
            !parseWhole(a[1].text, 16, 16384, "a screen height in pixels", lh, f))
          return false;
        // Both sizes were held to 16 to 16384 above, so they fit an int unchanged.
        int w = static_cast<int>(lw), h = static_cast<int>(lh);
        Runtime::current()->post([w, h] { Runtime::current()->setScreenSize(w, h); });
        return r.runFrames(1, f);
      },
      "resize WIDTH HEIGHT: the screen changes size (16 to 16384 pixels each)");

  R::addCommand(
      "quit",
      [](R& r, A a, std::string& f) {
        if (!needArgs(a, 0, "quit", f)) return false;
        Runtime::current()->requestQuit();
        // The frame is run directly and not through runFrames, which can report failure once a
        // quit is requested, as click and tap allow for. Here the quit is the wanted result, so
        // the command succeeds.
        r.app().frame();
        return true;
      },
      "quit: the app quits (its quit path runs); expectations may follow");

  R::addCommand(
      "log clear",
      [](R&, A a, std::string& f) {
        if (!needArgs(a, 0, "log clear", f)) return false;
        Log::clear();
        return true;
      },
      "log clear: forgets the log so far (for expectations about what comes next)");

  R::addCommand(
      "dump",
      [](R& r, A a, std::string& f) {
        if (!needArgs(a, 1, "dump PATH", f)) return false;
        Node* n = nodeAt(a[0].text, f);
        if (!n) return false;
        r.out() << dumpNode(n).dump(2) << "\n";
        return true;
      },
      "dump PATH: prints the node and its behaviours' fields as JSON");

  // ---- expectations

  R::addCommand(
      "expect text",
      [](R&, A a, std::string& f) {
        if (!needArgs(a, 2, "expect text PATH \"TEXT\"", f)) return false;
        Node* n = nodeAt(a[0].text, f);
        if (!n) return false;
        auto* l = n->getComponent<Label>();
        if (!l) {
          f = "the node \"" + a[0].text + "\" has no Label";
          return false;
        }
        // Either form will do: a label holding <b>Go</b> matches both that text and plain Go. The
        // failure message shows the text with its tags.
        if (l->text == a[1].text || l->plain() == a[1].text) return true;
        f = "expected the text \"" + a[1].text + "\", found \"" + l->text + "\"";
        return false;
      },
      "expect text PATH \"TEXT\": a label's text (with or without its rich-text tags)");

  R::addCommand(
      "expect active",
      [](R&, A a, std::string& f) {
        bool want;
        if (!needArgs(a, 2, "expect active PATH true|false", f) || !parseBool(a[1], want, f))
          return false;
        // Uses findNode and not nodeAt, since a missing node is an answer here and not an error:
        // it passes when inactive is expected. The message still tells missing apart from
        // inactive.
        Node* n = findNode(a[0].text);
        bool found = n && n->activeInHierarchy();
        if (found == want) return true;
        f = std::string("expected \"") + a[0].text + "\" to be " + (want ? "active" : "inactive") +
            ", found it " + (n ? (found ? "active" : "inactive") : "missing");
        return false;
      },
      "expect active PATH true|false: whether a node is active in the tree (a missing node is "
      "inactive)");

  R::addCommand(
      "expect rect",
      [](R&, A a, std::string& f) {
        if (!needArgs(a, 3, "expect rect PATH x|y|width|height|right VALUE", f)) return false;
        Node* n = nodeAt(a[0].text, f);
        if (!n) return false;
        auto* rt = rectOf(n);
        if (!rt) {
          f = "the node \"" + a[0].text + "\" has no RectTransform";
          return false;
        }
        Value v;
        if (!parseValue(a[2], v, f)) return false;
        const std::string& what = a[1].text;
        double got;
        if (what == "x")
          got = rt->anchoredPosition().x;
        else if (what == "y")
          got = rt->anchoredPosition().y;
        else if (what == "width")
          got = rt->size().x;
        else if (what == "height")
          got = rt->size().y;
        else if (what == "right")
          got = rt->offsetMax().x;
        else {
          f = "expected x, y, width, height or right, not \"" + what + "\"";
          return false;
        }
        // A quoted text or true is parsed without complaint as the VALUE but cannot match a
        // number, so it ends in the mismatch message below.
        if (matches(json(got), v)) return true;
        f = "expected " + what + " " + v.show() + ", found " + showJson(json(got));
        return false;
      },
      "expect rect PATH x|y|width|height|right VALUE: anchored position, size or right offset");

  R::addCommand(
      "expect pref",
      [](R&, A a, std::string& f) {
        if (!needArgs(a, 2, "expect pref KEY VALUE|absent", f)) return false;
        const std::string& key = a[0].text;
        bool has = Prefs::HasKey(key);
        // Only the bare word absent asks for a missing key; in quotes it is compared with the
        // stored text like other texts.
        if (!a[1].quoted && a[1].text == "absent") {
          if (!has) return true;
          f = "expected \"" + key + "\" absent, found " + std::to_string(Prefs::GetInt(key)) +
              " / \"" + Prefs::GetString(key) + "\"";
          return false;
        }
        Value v;
        if (!parseValue(a[1], v, f)) return false;
        // Presence is settled before a getter is called, so what the getter returns for a missing
        // key is not mistaken for a stored value.
        if (!has) {
          f = "expected \"" + key + "\" = " + v.show() + ", found it absent";
          return false;
        }
        // The expected kind chooses the getter: a quoted text reads the string, everything else
        // the integer. Expecting true therefore fails, since a number is not a flag.
        json got = v.kind == Value::Text ? json(Prefs::GetString(key)) : json(Prefs::GetInt(key));
        if (matches(got, v)) return true;
        f = "expected \"" + key + "\" = " + v.show() + ", found " + showJson(got);
        return false;
      },
      "expect pref KEY VALUE|absent: a stored key");

  R::addCommand(
      "expect log",
      [](R&, A a, std::string& f) {
        if (!needArgs(a, 1, "expect log \"PART OF A LINE\"", f)) return false;
        if (Log::contains(a[0].text)) return true;
        f = "no log line contains \"" + a[0].text + "\"";
        return false;
      },
      "expect log \"PART OF A LINE\": some log line so far contains the text");

  R::addCommand(
      "expect nolog",
      [](R&, A a, std::string& f) {
        if (!needArgs(a, 1, "expect nolog \"PART OF A LINE\"", f)) return false;
        // Walks the lines itself rather than asking Log::contains, so that the failure can quote
        // the line that matched.
        for (auto& l : Log::lines())
          if (l.text.find(a[0].text) != std::string::npos) {
            f = "a log line contains \"" + a[0].text + "\": " + l.text;
            return false;
          }
        return true;
      },
      "expect nolog \"PART OF A LINE\": no log line so far contains the text");

  R::addCommand(
      "expect scene",
      [](R&, A a, std::string& f) {
        if (!needArgs(a, 1, "expect scene \"NAME\"", f)) return false;
        std::string got = SceneManager::activeSceneName();
        if (got == a[0].text) return true;
        f = "expected the scene \"" + a[0].text + "\", found \"" + got + "\"";
        return false;
      },
      "expect scene \"NAME\": the active scene");

  R::addCommand(
      "expect field",
      [](R&, A a, std::string& f) {
        if (!needArgs(a, 3, "expect field PATH Behaviour.field VALUE", f)) return false;
        Node* n = nodeAt(a[0].text, f);
        if (!n) return false;
        auto dot = a[1].text.find('.');
        if (dot == std::string::npos) {
          f = "expected Behaviour.field, not \"" + a[1].text + "\"";
          return false;
        }
        Component* c = componentNamed(n, a[1].text.substr(0, dot));
        if (!c) {
          f = "the node \"" + a[0].text + "\" has no " + a[1].text.substr(0, dot);
          return false;
        }
        // The dump is kept in a local because the pointer from fieldAt leads into it and is still
        // read for the comparison and the message.
        json all = writeFields([c](Fields& fl) { c->describe(fl); });
        const json* got = fieldAt(all, a[1].text.substr(dot + 1));
        if (!got) {
          f = std::string(c->typeName()) + " has no field \"" + a[1].text.substr(dot + 1) + "\"";
          return false;
        }
        Value v;
        if (!parseValue(a[2], v, f)) return false;
        // Only numbers, flags and texts can match. A field that is a list or an object fails as a
        // whole, so the path has to lead down to a single value inside it.
        if (matches(*got, v)) return true;
        f = "expected " + a[1].text + " = " + v.show() + ", found " + showJson(*got);
        return false;
      },
      "expect field PATH Behaviour.field VALUE: a behaviour's field (\"buttons[1]\", \"a.b\" reach "
      "inside)");

  R::addCommand(
      "expect enabled",
      [](R&, A a, std::string& f) {
        bool want;
        if (!needArgs(a, 3, "expect enabled PATH Behaviour true|false", f) ||
            !parseBool(a[2], want, f))
          return false;
        Node* n = nodeAt(a[0].text, f);
        if (!n) return false;
        Component* c = componentNamed(n, a[1].text);
        if (!c) {
          f = "the node \"" + a[0].text + "\" has no " + a[1].text;
          return false;
        }
        if (c->enabled() == want) return true;
        // The two flags differ at this point, so the state found is the opposite of the one wanted
        // and both words can be taken from want.
        f = "expected the " + a[1].text + " on \"" + a[0].text + "\" " +
            (want ? "enabled" : "disabled") + ", found it " + (want ? "disabled" : "enabled");
        return false;
      },
      "expect enabled PATH Behaviour true|false: whether a behaviour is enabled (its own flag)");

  R::addCommand(
      "expect invoking",
      [](R&, A a, std::string& f) {
        const char* form = "expect invoking PATH Behaviour.Operation true|false";
        bool want;
        std::string method;
        if (!needArgs(a, 3, form, f) || !parseBool(a[2], want, f)) return false;
        Component* c = behaviourAt(a[0], a[1], "Behaviour.Operation", method, f);
        if (!c) return false;
        if (c->isInvoking(method) == want) return true;
        f = "expected " + a[1].text +
            (want ? " to be scheduled by name, found no call"
                  : " not to be scheduled, found a call");
        return false;
      },
      "expect invoking PATH Behaviour.Operation true|false: whether a call of the operation by "
      "name is "
      "scheduled");

  auto vectorCommand = [](bool position) {
    return [position](R&, A a, std::string& f) {
      const char* form = position ? "expect position PATH [local|world] x|y|z VALUE"
                                  : "expect scale PATH [local|world] VALUE";
      // The number of arguments without the optional space word: PATH, axis and VALUE for a
      // position, PATH and VALUE for a scale. One more means that a[1] must be local or world.
      const size_t plain = position ? 3 : 2;
      if (a.size() != plain && a.size() != plain + 1) {
        f = std::string("expected: ") + form;
        return false;
      }
      bool world = false;
      if (a.size() == plain + 1) {
        if (a[1].quoted || (a[1].text != "world" && a[1].text != "local")) {
          f = "expected local or world, not \"" + a[1].text + "\"";
          return false;
        }
        world = a[1].text == "world";
      }
      Node* n = nodeAt(a[0].text, f);
      if (!n) return false;
      Value v;
      // The VALUE, and later the axis, are counted from the end, so the optional word does not
      // shift them: in both A x 1 and A world x 1 the last is the VALUE and the one before it the
      // axis.
      if (!parseValue(a.back(), v, f)) return false;
      std::string space = world ? "world " : "local ";
      if (!position) {
        Vec3 s = world ? n->lossyScale() : n->localScale();
        // Each of the three axes has to match the single VALUE, so this form can only confirm a
        // uniform scale.
        return axesMatch(s, {0, 1, 2}, v, space + "scale", f);
      }
      const std::string& axis = a[a.size() - 2].text;
      int i = axis == "x" ? 0 : axis == "y" ? 1 : axis == "z" ? 2 : -1;
      if (i < 0 || a[a.size() - 2].quoted) {
        f = "expected x, y or z, not \"" + axis + "\"";
        return false;
      }
      return axesMatch(world ? n->position() : n->localPosition(), {i}, v, space + axis, f);
    };
  };
  R::addCommand(
      "expect position", vectorCommand(true),
      "expect position PATH [local|world] x|y|z VALUE: a node's position on one axis, in its "
      "parent (local, the default) or in the world");
  R::addCommand(
      "expect scale", vectorCommand(false),
      "expect scale PATH [local|world] VALUE: a node's scale on every axis, its own (local, the "
      "default) or with its parents' (world)");

  // ---- changing state between frames (no frame runs)

  R::addCommand(
      "set field",
      [](R&, A a, std::string& f) {
        if (!needArgs(a, 3, "set field PATH Behaviour.field VALUE", f)) return false;
        std::string field;
        Component* c = behaviourAt(a[0], a[1], "Behaviour.field", field, f);
        if (!c) return false;
        Value v;
        if (!parseValue(a[2], v, f)) return false;
        // Written as a state dump shows the field, then read back as a scene file sets it, so the
        // value is checked and converted by the field's own type.
        auto describe = [c](Fields& fl) { c->describe(fl); };
        json all = writeFields(describe);
        // The cast is allowed because all is a local that is not const. The lookup adds nothing,
        // so a value can replace an existing element but not extend a list: index 5 in a list of 3
        // is reported as no such field.
        json* slot = const_cast<json*>(fieldAt(all, field));
        if (!slot) {
          f = std::string(c->typeName()) + " has no field \"" + field + "\"";
          return false;
        }
        *slot = jsonOf(v);
        // Cuts the path down to its first key: language[1].name gives language, and a plain name
        // stays whole, since substr takes the rest when no separator is found.
        std::string top = field.substr(0, field.find_first_of(".["));
        std::vector<std::string> errors;
        // Only the top field is handed over, but with its full content: setting buttons[1] reads
        // the other buttons back too. Their references stand in the dump as paths, which
        // resolveLive turns into live objects again.
        readFields(json{{top, all[top]}}, describe, c->typeName(), resolveLive, errors);
        if (!errors.empty()) {
          f = "the field cannot take " + v.show() + ": " + errors.front();
          return false;
        }
        // Reached only when the read gave no errors, so the component is told of a load once its
        // field has been taken.
        c->onLoaded();
        return true;
      },
      "set field PATH Behaviour.field VALUE: sets a behaviour's field as a scene file would "
      "(\"buttons[1]\", "
      "\"a.b\" reach inside); runs no frame");

  R::addCommand(
      "set rect",
      [](R&, A a, std::string& f) {
        if (!needArgs(a, 3, "set rect PATH x|y|width|height VALUE", f)) return false;
        Node* n = nodeAt(a[0].text, f);
        if (!n) return false;
        RectTransform* rt = rectOf(n);
        if (!rt) {
          f = "the node \"" + a[0].text + "\" has no RectTransform";
          return false;
        }
        Value v;
        if (!parseValue(a[2], v, f)) return false;
        // Needed because number is 0 for a text or a flag: without this test, true would silently
        // move or size the rect to 0.
        if (v.kind != Value::Int && v.kind != Value::Decimal) {
          f = "a rect takes a number, not " + v.show();
          return false;
        }
        float x = static_cast<float>(v.number);
        const std::string& what = a[1].text;
        // The setters take both axes at once, so the current pair is read first and the axis that
        // is not named is passed back as it was.
        Vec2 pos = rt->anchoredPosition(), size = rt->size();
        if (what == "x")
          rt->setAnchoredPosition({x, pos.y});
        else if (what == "y")
          rt->setAnchoredPosition({pos.x, x});
        else if (what == "width")
          rt->setSizeWithCurrentAnchors({x, size.y});
        else if (what == "height")
          rt->setSizeWithCurrentAnchors({size.x, x});
        else {
          f = "expected x, y, width or height, not \"" + what + "\"";
          return false;
        }
        return true;
      },
      "set rect PATH x|y|width|height VALUE: moves a rect (anchored position) or sizes it along "
      "its "
      "anchors; runs no frame");
}

}  // namespace el::app
