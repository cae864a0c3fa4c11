#include "app/ScenarioRunner.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "platform/assets/JsonFields.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/store/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace el::app {

using nlohmann::json;

namespace {

struct Entry {
  ScenarioRunner::Command run;
  std::string help;
};
std::map<std::string, Entry>& commands() {
  static std::map<std::string, Entry> c;
  return c;
}

// ---------------------------------------------------------------- values

// A VALUE of a script: an integer, a decimal, true, false or a quoted text.
struct Value {
  enum Kind { Int, Decimal, Bool, Text } kind;
  double number = 0;
  bool flag = false;
  std::string text;
  std::string show() const {
    switch (kind) {
      case Int: return std::to_string(static_cast<long long>(number));
      case Decimal: {
        std::ostringstream s;
        s << number;
        return s.str();
      }
      case Bool: return flag ? "true" : "false";
      case Text: return "\"" + text + "\"";
    }
    return "";
  }
};

bool parseValue(const Token& t, Value& v, std::string& failure) {
  if (t.quoted) {
    v = {Value::Text, 0, false, t.text};
    return true;
  }
  if (t.text == "true" || t.text == "false") {
    v = {Value::Bool, 0, t.text == "true", {}};
    return true;
  }
  char* end = nullptr;
  double d = std::strtod(t.text.c_str(), &end);
  if (!t.text.empty() && end == t.text.c_str() + t.text.size()) {
    bool integral = t.text.find_first_of(".eE") == std::string::npos;
    v = {integral ? Value::Int : Value::Decimal, d, false, {}};
    return true;
  }
  failure = "\"" + t.text + "\" is not a value (an integer, a decimal, true, false or a quoted text)";
  return false;
}

std::string showJson(const json& j) {
  if (j.is_number_float()) {
    std::ostringstream s;
    s << j.get<double>();
    return s.str();
  }
  return j.dump();
}

// Compares a value found (as JSON) with an expected VALUE; decimals within 0.001.
bool matches(const json& found, const Value& want) {
  switch (want.kind) {
    case Value::Int:
    case Value::Decimal:
      return found.is_number() && std::fabs(found.get<double>() - want.number) <= 0.001;
    case Value::Bool: return found.is_boolean() && found.get<bool>() == want.flag;
    case Value::Text: return found.is_string() && found.get<std::string>() == want.text;
  }
  return false;
}

// ---------------------------------------------------------------- helpers of the commands

bool needArgs(const std::vector<Token>& a, size_t n, const char* form, std::string& failure) {
  if (a.size() == n) return true;
  failure = std::string("expected: ") + form;
  return false;
}

Node* nodeAt(const std::string& path, std::string& failure) {
  Node* n = findNode(path);
  if (!n) failure = "no node \"" + path + "\" in the active scene or among the persistent nodes";
  return n;
}

bool parseBool(const Token& t, bool& out, std::string& failure) {
  if (t.text == "true" || t.text == "false") {
    out = t.text == "true";
    return true;
  }
  failure = "expected true or false, not \"" + t.text + "\"";
  return false;
}

Component* componentNamed(Node* n, const std::string& type) {
  for (auto& c : n->components())
    if (type == c->typeName() && !c->destroyPending()) return c.get();
  return nullptr;
}

// Walks a field path such as "buttons[2]" or "language[1].name" into a JSON dump.
const json* fieldAt(const json& root, const std::string& path) {
  const json* cur = &root;
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '.') ++i;
    if (path[i] == '[') {
      size_t close = path.find(']', i);
      if (close == std::string::npos || !cur->is_array()) return nullptr;
      size_t idx = std::strtoul(path.substr(i + 1, close - i - 1).c_str(), nullptr, 10);
      if (idx >= cur->size()) return nullptr;
      cur = &(*cur)[idx];
      i = close + 1;
      continue;
    }
    size_t stop = path.find_first_of(".[", i);
    std::string key = path.substr(i, stop == std::string::npos ? std::string::npos : stop - i);
    if (!cur->is_object() || !cur->contains(key)) return nullptr;
    cur = &(*cur)[key];
    i = stop == std::string::npos ? path.size() : stop;
  }
  return cur;
}

json dumpNode(Node* n) {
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

// ---------------------------------------------------------------- tokens

bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    if (c == '"') {
      std::string text;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          text += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          text += line[i++];
        }
      }
      if (!closed) {
        error = "a text in double quotes is not closed";
        return false;
      }
      out.push_back({text, true});
      continue;
    }
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    out.push_back({line.substr(start, i - start), false});
  }
  return true;
}

// ---------------------------------------------------------------- runner

ScenarioRunner::ScenarioRunner(App& app, std::ostream& out) : app_(app), out_(out) { registerBuiltinCommands(); }

void ScenarioRunner::addCommand(const std::string& name, Command cmd, std::string help) {
  commands()[name] = {std::move(cmd), std::move(help)};
}

bool ScenarioRunner::runFrames(long n, std::string& failure) {
  for (long i = 0; i < n; ++i) {
    if (!app_.frame()) {
      failure = "the app has quit";
      return false;
    }
  }
  return true;
}

int ScenarioRunner::runFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << path << ": cannot be read\n";
    return 2;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return runText(ss.str(), path);
}

int ScenarioRunner::runText(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0, count = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::vector<Token> toks;
    std::string failure;
    auto fail = [&](const std::string& why) {
      out_ << name << ":" << lineNo << ": " << line << "\n  " << why << "\n";
      out_.flush();
      return 1;
    };
    if (!tokenize(line, toks, failure)) return fail(failure);
    if (toks.empty()) continue;
    auto& table = commands();
    auto it = table.end();
    size_t used = 1;
    if (toks.size() >= 2 && !toks[0].quoted && !toks[1].quoted)
      it = table.find(toks[0].text + " " + toks[1].text), used = 2;
    if (it == table.end()) it = table.find(toks[0].text), used = 1;
    if (it == table.end() || toks[0].quoted) return fail("unknown command \"" + toks[0].text + "\"");
    std::vector<Token> args(toks.begin() + static_cast<long>(used), toks.end());
    if (!it->second.run(*this, args, failure)) return fail(failure);
    ++count;
  }
  out_ << name << ": passed (" << count << " commands)\n";
  return 0;
}

// ---------------------------------------------------------------- built-in commands

// The virtual camera's commands (ScenarioCameraCommands.cpp).
void registerCameraCommands();

void registerBuiltinCommands() {
  static bool done = false;
  if (done) return;
  done = true;
  using R = ScenarioRunner;
  using A = const std::vector<Token>&;
  registerArCommands();
  registerCameraCommands();
  registerScreenCommands();
  registerTextCommands();

  R::addCommand("scene", [](R&, A a, std::string& f) {
    if (!needArgs(a, 1, "scene NAME", f)) return false;
    if (!Runtime::current()->loadNow(a[0].text)) {
      f = "the scene \"" + a[0].text + "\" could not be loaded (see the log)";
      return false;
    }
    return true;
  }, "scene NAME: loads a scene at once, between two frames");

  R::addCommand("wait", [](R& r, A a, std::string& f) {
    if (!needArgs(a, 1, "wait SECONDS", f)) return false;
    char* end = nullptr;
    double s = std::strtod(a[0].text.c_str(), &end);
    if (end != a[0].text.c_str() + a[0].text.size() || s < 0) {
      f = "\"" + a[0].text + "\" is not a number of seconds";
      return false;
    }
    long n = static_cast<long>(std::ceil(s / r.app().frameTime() - 1e-6));
    return r.runFrames(n, f);
  }, "wait SECONDS: runs frames until that much simulated time has passed");

  R::addCommand("frames", [](R& r, A a, std::string& f) {
    if (!needArgs(a, 1, "frames N", f)) return false;
    long n = std::strtol(a[0].text.c_str(), nullptr, 10);
    if (n < 0 || a[0].text.find_first_not_of("0123456789") != std::string::npos) {
      f = "\"" + a[0].text + "\" is not a number of frames";
      return false;
    }
    return r.runFrames(n, f);
  }, "frames N: runs N frames");

  R::addCommand("click", [](R& r, A a, std::string& f) {
    if (!needArgs(a, 1, "click PATH", f)) return false;
    Node* n = nodeAt(a[0].text, f);
    if (!n) return false;
    auto* b = n->getComponent<Button>();
    if (!b) {
      f = "the node \"" + a[0].text + "\" has no Button";
      return false;
    }
    if (!b->isActiveAndEnabled() || !b->interactable) {
      f = "the button \"" + a[0].text + "\" cannot be clicked: it is hidden, disabled or not interactable";
      return false;
    }
    Ref<Button> ref(b);
    Runtime::current()->post([ref] {
      if (ref) ref->click();
    });
    return r.runFrames(1, f);
  }, "click PATH: clicks a button (in the next frame's event step) and runs that frame");

  R::addCommand("pref set", [](R&, A a, std::string& f) {
    if (!needArgs(a, 2, "pref set KEY VALUE", f)) return false;
    Value v;
    if (!parseValue(a[1], v, f)) return false;
    if (v.kind == Value::Text) Prefs::SetString(a[0].text, v.text);
    else if (v.kind == Value::Int) Prefs::SetInt(a[0].text, static_cast<int>(v.number));
    else {
      f = "a stored value is an integer or a text";
      return false;
    }
    return true;
  }, "pref set KEY VALUE: stores an integer or a quoted text");

  R::addCommand("pref delete", [](R&, A a, std::string& f) {
    if (!needArgs(a, 1, "pref delete KEY", f)) return false;
    Prefs::DeleteKey(a[0].text);
    return true;
  }, "pref delete KEY: deletes a stored key");

  auto keyCommand = [](bool down) {
    return [down](R& r, A a, std::string& f) {
      if (!needArgs(a, 1, down ? "key down NAME" : "key up NAME", f)) return false;
      std::string name = a[0].text;
      Runtime::current()->post([name, down] { Input::setKey(name, down); });
      return r.runFrames(1, f);
    };
  };
  R::addCommand("key down", keyCommand(true), "key down NAME: presses a key (\"escape\" is the back key) and runs a frame");
  R::addCommand("key up", keyCommand(false), "key up NAME: releases a key and runs a frame");
  R::addCommand("key press", [](R& r, A a, std::string& f) {
    if (!needArgs(a, 1, "key press NAME", f)) return false;
    std::string name = a[0].text;
    Runtime::current()->post([name] { Input::setKey(name, true); });
    if (!r.runFrames(1, f)) return false;
    Runtime::current()->post([name] { Input::setKey(name, false); });
    return r.runFrames(1, f);
  }, "key press NAME: presses and releases a key over two frames");

  R::addCommand("call", [](R& r, A a, std::string& f) {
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
      if (v.kind == Value::Text) arg = v.text;
      else if (v.kind == Value::Int) arg = static_cast<int>(v.number);
      else if (v.kind == Value::Decimal) arg = static_cast<float>(v.number);
      else arg = v.flag;
    }
    Ref<Component> ref(c);
    std::string method = a[1].text.substr(dot + 1);
    bool ok = true;
    Runtime::current()->post([ref, method, arg, &ok] { ok = ref && callMethod(*ref, method, arg); });
    if (!r.runFrames(1, f)) return false;
    if (!ok) f = "the operation " + a[1].text + " could not be called (see the log)";
    return ok;
  }, "call PATH Behaviour.Operation [ARGUMENT]: calls an operation by name in the next frame's event step");

  R::addCommand("pause", [](R& r, A a, std::string& f) {
    bool v;
    if (!needArgs(a, 1, "pause true|false", f) || !parseBool(a[0], v, f)) return false;
    Runtime::current()->post([v] { Runtime::current()->pause(v); });
    return r.runFrames(1, f);
  }, "pause true|false: the app is paused or resumes (as when sent to the background)");

  R::addCommand("focus", [](R& r, A a, std::string& f) {
    bool v;
    if (!needArgs(a, 1, "focus true|false", f) || !parseBool(a[0], v, f)) return false;
    Runtime::current()->post([v] { Runtime::current()->focus(v); });
    return r.runFrames(1, f);
  }, "focus true|false: the app gains or loses focus");

  R::addCommand("resize", [](R& r, A a, std::string& f) {
    if (!needArgs(a, 2, "resize WIDTH HEIGHT", f)) return false;
    int w = std::atoi(a[0].text.c_str()), h = std::atoi(a[1].text.c_str());
    if (w < 16 || h < 16) {
      f = "a screen is at least 16x16";
      return false;
    }
    Runtime::current()->post([w, h] { Runtime::current()->setScreenSize(w, h); });
    return r.runFrames(1, f);
  }, "resize WIDTH HEIGHT: the screen changes size");

  R::addCommand("quit", [](R& r, A a, std::string& f) {
    if (!needArgs(a, 0, "quit", f)) return false;
    Runtime::current()->requestQuit();
    r.app().frame();
    return true;
  }, "quit: the app quits (its quit path runs); expectations may follow");

  R::addCommand("log clear", [](R&, A a, std::string& f) {
    if (!needArgs(a, 0, "log clear", f)) return false;
    Log::clear();
    return true;
  }, "log clear: forgets the log so far (for expectations about what comes next)");

  R::addCommand("dump", [](R& r, A a, std::string& f) {
    if (!needArgs(a, 1, "dump PATH", f)) return false;
    Node* n = nodeAt(a[0].text, f);
    if (!n) return false;
    r.out() << dumpNode(n).dump(2) << "\n";
    return true;
  }, "dump PATH: prints the node and its behaviours' fields as JSON");

  // ---- expectations

  R::addCommand("expect text", [](R&, A a, std::string& f) {
    if (!needArgs(a, 2, "expect text PATH \"TEXT\"", f)) return false;
    Node* n = nodeAt(a[0].text, f);
    if (!n) return false;
    auto* l = n->getComponent<Label>();
    if (!l) {
      f = "the node \"" + a[0].text + "\" has no Label";
      return false;
    }
    if (l->text == a[1].text || l->plain() == a[1].text) return true;
    f = "expected the text \"" + a[1].text + "\", found \"" + l->text + "\"";
    return false;
  }, "expect text PATH \"TEXT\": a label's text (with or without its rich-text tags)");

  R::addCommand("expect active", [](R&, A a, std::string& f) {
    bool want;
    if (!needArgs(a, 2, "expect active PATH true|false", f) || !parseBool(a[1], want, f)) return false;
    Node* n = findNode(a[0].text);
    bool found = n && n->activeInHierarchy();
    if (found == want) return true;
    f = std::string("expected \"") + a[0].text + "\" to be " + (want ? "active" : "inactive") + ", found it " +
        (n ? (found ? "active" : "inactive") : "missing");
    return false;
  }, "expect active PATH true|false: whether a node is active in the tree (a missing node is inactive)");

  R::addCommand("expect rect", [](R&, A a, std::string& f) {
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
    if (what == "x") got = rt->anchoredPosition().x;
    else if (what == "y") got = rt->anchoredPosition().y;
    else if (what == "width") got = rt->size().x;
    else if (what == "height") got = rt->size().y;
    else if (what == "right") got = rt->offsetMax().x;
    else {
      f = "expected x, y, width, height or right, not \"" + what + "\"";
      return false;
    }
    if (matches(json(got), v)) return true;
    f = "expected " + what + " " + v.show() + ", found " + showJson(json(got));
    return false;
  }, "expect rect PATH x|y|width|height|right VALUE: anchored position, size or right offset");

  R::addCommand("expect pref", [](R&, A a, std::string& f) {
    if (!needArgs(a, 2, "expect pref KEY VALUE|absent", f)) return false;
    const std::string& key = a[0].text;
    bool has = Prefs::HasKey(key);
    if (!a[1].quoted && a[1].text == "absent") {
      if (!has) return true;
      f = "expected \"" + key + "\" absent, found " + std::to_string(Prefs::GetInt(key)) + " / \"" +
          Prefs::GetString(key) + "\"";
      return false;
    }
    Value v;
    if (!parseValue(a[1], v, f)) return false;
    if (!has) {
      f = "expected \"" + key + "\" = " + v.show() + ", found it absent";
      return false;
    }
    json got = v.kind == Value::Text ? json(Prefs::GetString(key)) : json(Prefs::GetInt(key));
    if (matches(got, v)) return true;
    f = "expected \"" + key + "\" = " + v.show() + ", found " + showJson(got);
    return false;
  }, "expect pref KEY VALUE|absent: a stored key");

  R::addCommand("expect log", [](R&, A a, std::string& f) {
    if (!needArgs(a, 1, "expect log \"PART OF A LINE\"", f)) return false;
    if (Log::contains(a[0].text)) return true;
    f = "no log line contains \"" + a[0].text + "\"";
    return false;
  }, "expect log \"PART OF A LINE\": some log line so far contains the text");

  R::addCommand("expect nolog", [](R&, A a, std::string& f) {
    if (!needArgs(a, 1, "expect nolog \"PART OF A LINE\"", f)) return false;
    for (auto& l : Log::lines())
      if (l.text.find(a[0].text) != std::string::npos) {
        f = "a log line contains \"" + a[0].text + "\": " + l.text;
        return false;
      }
    return true;
  }, "expect nolog \"PART OF A LINE\": no log line so far contains the text");

  R::addCommand("expect scene", [](R&, A a, std::string& f) {
    if (!needArgs(a, 1, "expect scene \"NAME\"", f)) return false;
    std::string got = SceneManager::activeSceneName();
    if (got == a[0].text) return true;
    f = "expected the scene \"" + a[0].text + "\", found \"" + got + "\"";
    return false;
  }, "expect scene \"NAME\": the active scene");

  R::addCommand("expect field", [](R&, A a, std::string& f) {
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
    json all = writeFields([c](Fields& fl) { c->describe(fl); });
    const json* got = fieldAt(all, a[1].text.substr(dot + 1));
    if (!got) {
      f = std::string(c->typeName()) + " has no field \"" + a[1].text.substr(dot + 1) + "\"";
      return false;
    }
    Value v;
    if (!parseValue(a[2], v, f)) return false;
    if (matches(*got, v)) return true;
    f = "expected " + a[1].text + " = " + v.show() + ", found " + showJson(*got);
    return false;
  }, "expect field PATH Behaviour.field VALUE: a behaviour's field (\"buttons[1]\", \"a.b\" reach inside)");
}

std::string commandHelp() {
  registerBuiltinCommands();
  std::string s;
  for (auto& [name, e] : commands()) s += "  " + e.help + "\n";
  return s;
}

}  // namespace el::app
