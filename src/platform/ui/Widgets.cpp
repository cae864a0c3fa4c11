/*
 * Carries the logic behind canvas groups, labels and buttons. Group alpha and interactability are
 * found by walking up the parents at each call. Rich text is parsed into runs of one colour and
 * weight; the character count and a label's cut-off text both come from those runs, so recognised
 * tags do not count as characters. A click passes the enabled and group checks, then runs the
 * event's bound calls and after them its listeners. A bound call finds its component by reference
 * or, failing that, by remembered path and type.
 */
#include <cctype>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"

namespace el {

// ---------------------------------------------------------------- canvas groups

float effectiveAlpha(const Node* n) {
  // Nested groups multiply: 0.5 inside 0.5 gives 0.25. The node's own group counts too, a disabled
  // one is skipped, and a null node gives 1.
  float a = 1;
  for (; n; n = n->parent())
    if (auto* g = n->getComponent<CanvasGroup>(); g && g->enabled()) a *= g->alpha;
  return a;
}

// One enabled group with interactable off, on the node or an ancestor, is enough to block it; an
// inner group cannot switch it back on.
bool groupsInteractable(const Node* n) {
  for (; n; n = n->parent())
    if (auto* g = n->getComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
      return false;
  return true;
}

// ---------------------------------------------------------------- rich text

namespace {
bool parseHexColor(std::string_view v, Color& out) {
  if (v.empty() || v[0] != '#') return false;
  v.remove_prefix(1);
  if (v.size() != 6 && v.size() != 8) return false;
  for (char c : v)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  auto byte = [&](size_t i) {
    // The two digits are copied because strtol needs a terminated string, which a view does not
    // promise.
    return std::strtol(std::string(v.substr(i, 2)).c_str(), nullptr, 16) / 255.0f;
  };
  out = {byte(0), byte(2), byte(4), v.size() == 8 ? byte(6) : 1.0f};
  return true;
}

bool namedColor(std::string_view v, Color& out) {
  static const struct {
    const char* name;
    Color c;
  } table[] = {{"black", {0, 0, 0}},      {"white", {1, 1, 1}},         {"red", {1, 0, 0}},
               {"green", {0, 0.5f, 0}},   {"blue", {0, 0, 1}},          {"yellow", {1, 1, 0}},
               {"orange", {1, 0.65f, 0}}, {"grey", {0.5f, 0.5f, 0.5f}}, {"lime", {0, 1, 0}},
               {"cyan", {0, 1, 1}}};
  for (auto& e : table)
    if (v == e.name) {
      out = e.c;
      return true;
    }
  return false;
}
}  // namespace

// Colours form a stack with base at the bottom, so a surplus closing tag leaves base in place;
// bold is a nesting depth that stops at 0. Each recognised tag that changes the style first
// flushes the text before it in the old style. A tag left open runs to the end of the text.
std::vector<TextRun> parseRichText(const std::string& text, Color base, bool richText) {
  std::vector<TextRun> runs;
  std::vector<Color> colors{base};
  int bold = 0;
  std::string cur;
  auto flush = [&] {
    if (cur.empty()) return;
    TextRun r{cur, colors.back(), bold > 0};
    // Text on both sides of an empty tag pair joins into one run, so neighbouring runs differ in
    // colour or weight.
    if (!runs.empty() && runs.back().color == r.color && runs.back().bold == r.bold)
      runs.back().text += cur;
    else
      runs.push_back(std::move(r));
    cur.clear();
  };
  for (size_t i = 0; i < text.size();) {
    if (richText && text[i] == '<') {
      size_t close = text.find('>', i);
      if (close != std::string::npos) {
        std::string_view tag(text.data() + i + 1, close - i - 1);
        bool handled = true;
        Color c;
        if (tag == "b") {
          flush();
          ++bold;
        } else if (tag == "/b") {
          flush();
          if (bold > 0) --bold;
        } else if (tag.rfind("color=", 0) == 0) {
          std::string_view v = tag.substr(6);
          if (v.size() >= 2 && (v.front() == '"' || v.front() == '\''))
            v = v.substr(1, v.size() - 2);
          if (parseHexColor(v, c) || namedColor(v, c)) {
            flush();
            colors.push_back(c);
          } else {
            handled = false;
          }
        } else if (tag == "/color") {
          flush();
          if (colors.size() > 1) colors.pop_back();
        } else {
          handled = false;
        }
        if (handled) {
          i = close + 1;
          continue;
        }
      }
    }
    // An unknown tag, a bad colour or a missing '>' stays as text. Only the '<' is taken here and
    // the scan goes on right after it, so a real tag further on is still found.
    cur += text[i++];
  }
  flush();
  return runs;
}

std::string plainText(const std::string& text, bool richText) {
  std::string out;
  for (auto& r : parseRichText(text, Color{}, richText)) out += r.text;
  return out;
}

namespace {
// Counts the bytes that do not continue a code point. visibleRuns cuts by the same rule, so a
// limit equal to visibleCharacterCount shows the whole text.
int codePoints(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
}  // namespace

int visibleCharacterCount(const std::string& text, bool richText) {
  return codePoints(plainText(text, richText));
}

std::vector<TextRun> Label::visibleRuns() const {
  auto runs = parseRichText(text, color, richText);
  if (maxVisibleCharacters < 0) return runs;
  int left = maxVisibleCharacters;
  std::vector<TextRun> out;
  for (auto& r : runs) {
    if (left <= 0) break;
    int n = codePoints(r.text);
    if (n <= left) {
      out.push_back(r);
      left -= n;
      continue;
    }
    size_t bytes = 0;
    // Stops at the lead byte of the first code point left out: for "h", a two-byte letter and "y"
    // with left = 2, bytes ends at 3.
    for (int k = 0; bytes < r.text.size(); ++bytes) {
      if ((static_cast<unsigned char>(r.text[bytes]) & 0xC0) == 0x80)
        continue;  // inside a code point
      if (k++ == left) break;
    }
    out.push_back({r.text.substr(0, bytes), r.color, r.bold});
    left = 0;
  }
  return out;
}

// ---------------------------------------------------------------- buttons

namespace {

// The node at `path` under `list` that is not being destroyed.
Node* liveNodeAt(const std::vector<std::unique_ptr<Node>>& list, std::string_view path) {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto& n : list) {
    if (n->name() != head || n->destroyPending()) continue;
    if (slash == std::string_view::npos) return n.get();
    // Siblings may share a name: when the rest of the path is not under this one, the search goes
    // on with the next.
    if (Node* found = liveNodeAt(n->children(), path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace

// When the target is already gone the earlier path and type stay, so resolve can still search by
// them.
void BoundCall::remember() {
  Component* c = target.get();
  if (!c || c->dying() || !c->node()) return;
  targetPath_ = c->node()->path();
  targetType_ = c->typeName();
}

// A live reference wins over the path. The path finds a component of the same type on a node that
// now stands in the old one's place; the result is not stored, so the search repeats at each call.
Component* BoundCall::resolve() const {
  Component* c = target.get();
  if (c && !c->dying()) return c;
  Runtime* rt = Runtime::current();
  if (targetPath_.empty() || !rt) return nullptr;
  // As paths are looked up everywhere: the active scene first, then the persistent nodes.
  for (Scene* s : {rt->activeScene(), rt->persistentScene()}) {
    Node* n = s ? liveNodeAt(s->roots(), targetPath_) : nullptr;
    if (!n) continue;
    for (auto& other : n->components())
      if (targetType_ == other->typeName() && !other->dying()) return other.get();
  }
  return nullptr;
}

bool BoundCall::invoke() const {
  Component* c = resolve();
  if (!c) {
    Log::warning("A bound call to " + method + " has no target");
    return false;
  }
  Methods::Arg a;
  switch (argumentType) {
    case ArgType::None:
      break;
    case ArgType::Text:
      a = argument;
      break;
    case ArgType::Int:
      // Text that is not a number gives 0 here and with atof, and the call is still made.
      a = std::atoi(argument.c_str());
      break;
    case ArgType::Float:
      a = static_cast<float>(std::atof(argument.c_str()));
      break;
    case ArgType::Bool:
      a = argument == "true" || argument == "1";
      break;
  }
  return callMethod(*c, method, a);
}

void ClickEvent::invoke() const {
  // Copies: a listener may clear or add listeners of this very event.
  auto bound_ = bound;
  auto listeners = listeners_;
  for (auto& b : bound_) b.invoke();
  for (auto& l : listeners) l();
}

// True means that the event ran, not that its bound calls found their targets: their results are
// dropped.
bool Button::click() {
  if (!isActiveAndEnabled() || !interactable || !groupsInteractable(node())) return false;
  onClick.invoke();
  return true;
}

}  // namespace el
