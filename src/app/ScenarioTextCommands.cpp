// Scenario commands for text fields, hold buttons and scroll views: typing into a field, ending
// its edit, the clipboard, holding a button for a time, and turning the mouse wheel over a view.
// Each acts in the next frame's event step, as the keyboard and the pointer would.

#include <cmath>
#include <cstdlib>

#include "app/App.h"
#include "app/ScenarioRunner.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/TextInput.h"
#include "platform/store/Settings.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace el::app {

namespace {

using R = ScenarioRunner;
using A = const std::vector<Token>&;

// Finds the node by its path, then its component of class T. A null result leaves the reason in
// `f`, so a command can return false straight away. `type` is only the class name shown in that
// message.
template <class T>
T* behaviourAt(const std::string& path, const char* type, std::string& f) {
  Node* n = findNode(path);
  if (!n) {
    f = "no node \"" + path + "\" in the active scene or among the persistent nodes";
    return nullptr;
  }
  T* c = n->getComponent<T>();
  if (!c) f = "the node \"" + path + "\" has no " + type;
  return c;
}

// A number of seconds in (0, 600], written plainly.
bool seconds(const Token& t, double& out, std::string& f) {
  char* end = nullptr;
  // A quoted or empty token becomes NAN without calling strtod, so `end` stays null; isfinite then
  // fails first in the test below and `end` is not looked at.
  double d = t.quoted || t.text.empty() ? NAN : std::strtod(t.text.c_str(), &end);
  // strtod stops at the first character it can't read, so `end` must reach the end of the token:
  // "2.5" passes, "2.5s" stops at the s and is refused. strtod also reads "inf" and "nan", which
  // isfinite turns away.
  if (!std::isfinite(d) || end != t.text.c_str() + t.text.size() || d <= 0 || d > 600) {
    f = "\"" + t.text + "\" is not a number of seconds (above 0, at most 600)";
    return false;
  }
  out = d;
  return true;
}

// The value of a hex digit in either case ('b' gives 11), or -1 for another character; unescape
// tests for -1 before it combines two digits.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text of `type`: \n, \r, \t, \\ and \xHH stand for the bytes they name, so a script can
// type line breaks, control characters and bytes that are no UTF-8.
bool unescape(const std::string& in, std::string& out, std::string& f) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    // A backslash at the very end is kept as it is, which also keeps the read of the next
    // character below inside the text.
    if (in[i] != '\\' || i + 1 == in.size()) {
      out += in[i];
      continue;
    }
    char c = in[++i];
    if (c == 'n')
      out += '\n';
    else if (c == 'r')
      out += '\r';
    else if (c == 't')
      out += '\t';
    else if (c == '\\')
      out += '\\';
    else if (c == 'x' && i + 2 < in.size() && hexDigit(in[i + 1]) >= 0 &&
             hexDigit(in[i + 2]) >= 0) {
      // The first digit is the high half: \x41 gives 4 * 16 + 1 = 65, the letter A. Both digits
      // are required; \x4 followed by the end of the text is reported as an unknown escape.
      out += static_cast<char>(hexDigit(in[i + 1]) * 16 + hexDigit(in[i + 2]));
      // Skips the two digits; the loop's own step then moves past the second one.
      i += 2;
    } else {
      f = std::string("unknown escape \\") + c + " (known: \\n \\r \\t \\\\ \\xHH)";
      return false;
    }
  }
  return true;
}

// Queues `fn` for the next frame's event step; a runtime must be current. Nothing happens until a
// frame runs, so the commands call runFrames right after it.
void post(std::function<void()> fn) { Runtime::current()->post(std::move(fn)); }

}  // namespace

// Most commands here share one shape: check the arguments, find the component, post the action,
// run a frame so that it has taken effect before the next script line. "clipboard set" and "expect
// lines" run no frame, as they act or compare at once.
void registerTextCommands() {
  R::addCommand(
      "type",
      [](R& r, A a, std::string& f) {
        if (a.size() != 2 || !a[1].quoted) {
          f = "expected: type PATH \"TEXT\"";
          return false;
        }
        auto* field = behaviourAt<InputField>(a[0].text, "InputField", f);
        if (!field) return false;
        // Checked before posting because the posted function has no way to fail the command.
        if (!field->isActiveAndEnabled() || !field->interactable) {
          f = "the field \"" + a[0].text +
              "\" cannot take typing: it is hidden, disabled or not interactable";
          return false;
        }
        std::string text;
        if (!unescape(a[1].text, text, f)) return false;
        // A Ref and not the bare pointer goes into the posted function: the field may be destroyed
        // before that step comes, and then nothing is typed.
        Ref<InputField> ref(field);
        post([ref, text] {
          if (!ref) return;
          // TextInput::type names no field, so this one needs the focus first. A field that
          // already has it is not activated again.
          if (!ref->isFocused()) ref->ActivateInputField();
          TextInput::type(text);
        });
        return r.runFrames(1, f);
      },
      "type PATH \"TEXT\": focuses the text field and types TEXT (\\n \\t \\xHH allowed) in the "
      "next "
      "frame's event step; then keys (key press backspace, left, ...) edit it");

  R::addCommand(
      "end edit",
      [](R& r, A a, std::string& f) {
        if (a.size() != 1) {
          f = "expected: end edit PATH";
          return false;
        }
        auto* field = behaviourAt<InputField>(a[0].text, "InputField", f);
        if (!field) return false;
        Ref<InputField> ref(field);
        post([ref] {
          if (ref) ref->DeactivateInputField();
        });
        return r.runFrames(1, f);
      },
      "end edit PATH: the text field stops taking typing (its end-of-edit event runs)");

  R::addCommand(
      "clipboard set",
      [](R&, A a, std::string& f) {
        if (a.size() != 1 || !a[0].quoted) {
          f = "expected: clipboard set \"TEXT\"";
          return false;
        }
        std::string text;
        if (!unescape(a[0].text, text, f)) return false;
        TextInput::setClipboardText(text);
        return true;
      },
      "clipboard set \"TEXT\": puts TEXT on the clipboard (ctrl+v pastes it)");

  // ---- hold buttons
  auto holdButton = [](A a, size_t args, const char* form, std::string& f) -> HoldButton* {
    // The count includes the path and is checked before a[0] is read. Null is returned with `f`
    // set in each failing case, including a missing button, where behaviourAt has filled it.
    if (a.size() != args) {
      f = std::string("expected: ") + form;
      return nullptr;
    }
    auto* b = behaviourAt<HoldButton>(a[0].text, "HoldButton", f);
    if (b && !b->isActiveAndEnabled()) {
      f = "the hold button \"" + a[0].text + "\" is hidden or disabled";
      return nullptr;
    }
    return b;
  };
  // The three hold commands capture holdButton by copy, since they are called after this function
  // has returned.
  R::addCommand(
      "hold down",
      [holdButton](R& r, A a, std::string& f) {
        HoldButton* b = holdButton(a, 1, "hold down PATH", f);
        if (!b) return false;
        Ref<HoldButton> ref(b);
        post([ref] {
          if (ref) ref->press();
        });
        return r.runFrames(1, f);
      },
      "hold down PATH: presses a hold button (its hold runs from this frame on) and runs a frame");

  R::addCommand(
      "hold up",
      [holdButton](R& r, A a, std::string& f) {
        // The button must still be active and enabled here, so a script can't let go of one that
        // was hidden while held.
        HoldButton* b = holdButton(a, 1, "hold up PATH", f);
        if (!b) return false;
        Ref<HoldButton> ref(b);
        post([ref] {
          if (ref) ref->release();
        });
        return r.runFrames(1, f);
      },
      "hold up PATH: lets a held button go (its release runs) and runs that frame");

  R::addCommand(
      "hold",
      [holdButton](R& r, A a, std::string& f) {
        HoldButton* b = holdButton(a, 2, "hold PATH SECONDS", f);
        double s;
        // `b` is tested first: after a wrong argument count a[1] may not exist. `s` is set only
        // when seconds() returns true.
        if (!b || !seconds(a[1], s, f)) return false;
        Ref<HoldButton> ref(b);
        post([ref] {
          if (ref) ref->press();
        });
        // The hold runs in every frame of that time, the press's included.
        long n = std::max(1L, std::lround(s / r.app().frameTime()));
        // The time is rounded to whole frames, at least one: with frames of 0.02 s, 0.5 s runs 25
        // frames, and 0.001 s rounds to 0 and is raised to 1. If the app quits during them, no
        // release is posted.
        if (!r.runFrames(n, f)) return false;
        // Posted only after the n frames have run, so the release falls in frame n + 1 and does
        // not shorten the hold.
        post([ref] {
          if (ref) ref->release();
        });
        return r.runFrames(1, f);
      },
      "hold PATH SECONDS: holds a hold button for that long (its hold runs every frame), then lets "
      "it go in the next frame");

  // ---- texts of several lines
  R::addCommand(
      "expect lines",
      [](R&, A a, std::string& f) {
        const char* form = "expect lines PATH \"LINE\"... | expect lines pref KEY \"LINE\"...";
        std::string got, what;
        size_t first;
        // The stored-text form needs an unquoted pref, a key and at least one line. With only two
        // arguments, or with "pref" in quotes, the word is taken as a node path.
        if (a.size() >= 3 && !a[0].quoted && a[0].text == "pref") {
          // Tested separately so that an absent key is not mistaken for a stored empty text.
          if (!Prefs::HasKey(a[1].text)) {
            f = "expected \"" + a[1].text + "\" stored, found it absent";
            return false;
          }
          got = Prefs::GetString(a[1].text);
          what = "the stored \"" + a[1].text + "\"";
          first = 2;
        } else if (a.size() >= 2) {
          Node* n = findNode(a[0].text);
          Label* l = n ? n->getComponent<Label>() : nullptr;
          if (!l) {
            f = "no label at \"" + a[0].text + "\"";
            return false;
          }
          got = l->text;
          what = "the label's text";
          first = 1;
        } else {
          f = std::string("expected: ") + form;
          return false;
        }
        std::string want;
        // Lines are joined with a line break between them and none at the end: "a" "b" wants a,
        // break, b. A text that ends in a break needs a last "" argument. Escapes are not decoded
        // here, so \n in an argument stays two characters.
        for (size_t i = first; i < a.size(); ++i) want += (i > first ? "\n" : "") + a[i].text;
        if (got == want) return true;
        std::string shown;
        // Each line break is shown as a closing and an opening quote, so the text found reads like
        // the arguments of this command: "a" "b".
        for (char c : got) shown += c == '\n' ? std::string("\" \"") : std::string(1, c);
        f = "expected " + what + " in lines, found \"" + shown + "\"";
        return false;
      },
      "expect lines PATH \"LINE\"... (or: expect lines pref KEY \"LINE\"...): a label's text, or a "
      "stored "
      "text, is these lines");

  // ---- scroll views
  R::addCommand(
      "scroll",
      [](R& r, A a, std::string& f) {
        if (a.size() != 2) {
          f = "expected: scroll PATH NOTCHES";
          return false;
        }
        auto* view = behaviourAt<ScrollView>(a[0].text, "ScrollView", f);
        if (!view) return false;
        char* end = nullptr;
        double notches = std::strtod(a[1].text.c_str(), &end);
        // The whole token must be a number, as in seconds(), but zero and negative values pass, up
        // to 1000 either way.
        if (a[1].quoted || a[1].text.empty() || end != a[1].text.c_str() + a[1].text.size() ||
            !std::isfinite(notches) || std::fabs(notches) > 1000) {
          f = "\"" + a[1].text + "\" is not a number of wheel notches";
          return false;
        }
        // The viewport is preferred; a view without one is aimed at through its own node's rect.
        RectTransform* rect = view->viewport ? view->viewport.get() : rectOf(view->node());
        if (!rect) {
          f = "the scroll view \"" + a[0].text + "\" has no rect to turn the wheel over";
          return false;
        }
        // The centre is worked out now and captured by value, so the posted function needs no Ref
        // to the view.
        Vec2 at = rect->screenRect().center();
        float n = static_cast<float>(notches);
        post([at, n] {
          // The pointer is moved in the same step as the wheel, so that the wheel turns with the
          // pointer over this view.
          Input::setMousePosition(at);
          Input::addAxis("Mouse ScrollWheel", n);
        });
        return r.runFrames(1, f);
      },
      "scroll PATH NOTCHES: turns the mouse wheel over the scroll view (positive: away from you, "
      "showing what is above) and runs a frame");
}

}  // namespace el::app
