/*
 * Edits one UTF-8 string through two byte offsets, caret_ and anchor_, which are equal when
 * nothing is selected. Typing, pasting and deleting meet in replaceSelection(), which applies the
 * character limit and moves the caret; changed() then refreshes the label and tells the listeners.
 * These edits need focus, gained by a touch or ActivateInputField() and given up through
 * DeactivateInputField(), which raises onEndEdit.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/TextInput.h"
#include "platform/input/Touch.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Utf8Text.h"

namespace el {

namespace {
constexpr double kBlinkHalfPeriod = 0.53;  // seconds on, then off

double now() { return Runtime::current() ? Runtime::current()->unscaledTime : 0.0; }

// Start of the line `pos` is on, and the end (its line break, or the text's end).
size_t lineStart(const std::string& s, size_t pos) {
  // Position 0 is handled apart because pos - 1 would wrap. Searching from pos - 1 keeps a caret
  // that stands on a line break on the line which that break ends.
  if (pos == 0) return 0;
  size_t p = s.rfind('\n', pos - 1);
  return p == std::string::npos ? 0 : p + 1;
}
size_t lineEnd(const std::string& s, size_t pos) {
  size_t p = s.find('\n', pos);
  return p == std::string::npos ? s.size() : p;
}
}  // namespace

void TextEvent::invoke(const std::string& value) const {
  // Copies: a listener may change the listeners of this very event.
  auto bound_ = bound;
  auto listeners = listeners_;
  // Bound calls run first with their own stored argument; only the listeners added by code receive
  // the text.
  for (auto& b : bound_) b.invoke();
  for (auto& l : listeners) l(value);
}

void InputField::describe(Fields& f) {
  f("textComponent", textComponent);
  f("placeholder", placeholder);
  f("text", text);
  f("multiLine", multiLine);
  f("characterLimit", characterLimit);
  f("interactable", interactable);
  f("onValueChanged", onValueChanged);
  f("onEndEdit", onEndEdit);
}

void InputField::describeMethods(Methods& m) {
  m("ActivateInputField", this, &InputField::ActivateInputField);
  m("DeactivateInputField", this, &InputField::DeactivateInputField);
}

void InputField::onLoaded() {
  if (characterLimit < 0) characterLimit = 0;
  // Text from content gets the same cleaning and limit as in setText(), and the caret is pulled
  // back if the text became shorter than its offset.
  text = utf8::cleanTyped(text, multiLine);
  if (characterLimit > 0)
    text = std::string(utf8::firstCharacters(text, static_cast<size_t>(characterLimit)));
  caret_ = anchor_ = std::min(caret_, text.size());
  syncLabel();
}

void InputField::onDisable() { DeactivateInputField(); }

void InputField::onDestroy() {
  // Drops the shared focus pointer so that it does not outlive the field. No onEndEdit is raised
  // here.
  if (TextInput::focused() == this) TextInput::setFocused(nullptr);
  focused_ = false;
}

// Replaces the text and puts the caret at its end without raising onValueChanged; only edits that
// go through changed() raise it.
void InputField::setText(const std::string& t) {
  std::string cleaned = utf8::cleanTyped(t, multiLine);
  if (characterLimit > 0)
    cleaned = std::string(utf8::firstCharacters(cleaned, static_cast<size_t>(characterLimit)));
  text = std::move(cleaned);
  caret_ = anchor_ = text.size();
  syncLabel();
}

bool InputField::canEdit() const {
  return interactable && isActiveAndEnabled() && groupsInteractable(node());
}

void InputField::ActivateInputField() {
  if (!canEdit()) return;
  // Activating a field that already has focus keeps its caret and selection and just restarts the
  // blink.
  if (!focused_) {
    focused_ = true;
    caret_ = anchor_ = text.size();
  }
  lastMove_ = now();
  TextInput::setFocused(this);
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before onEndEdit runs, so a listener that deactivates the field again returns early
  // and the event is not raised twice.
  focused_ = false;
  anchor_ = caret_;
  if (TextInput::focused() == nullptr) TextInput::setFocused(nullptr);
  onEndEdit.invoke(text);
}

// ---------------------------------------------------------------- edits

void InputField::changed() {
  lastMove_ = now();
  // The label is updated first, so listeners find it showing the new text.
  syncLabel();
  onValueChanged.invoke(text);
}

// Expects text that is already cleaned. An empty view deletes the selection, which is how
// backspace, delete and cut work.
void InputField::replaceSelection(std::string_view cleaned) {
  size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  std::string_view add = cleaned;
  if (characterLimit > 0) {
    // Selected characters do not count, since they are about to go: with a limit of 10, 8
    // characters and 3 of them selected, kept is 5 and 5 more fit.
    size_t kept =
        utf8::codePointCount(text) - utf8::codePointCount(std::string_view(text).substr(a, b - a));
    size_t room = kept >= static_cast<size_t>(characterLimit)
                      ? 0
                      : static_cast<size_t>(characterLimit) - kept;
    add = utf8::firstCharacters(add, room);
  }
  // Nothing to add and nothing to remove, as when the field is full: no event is raised.
  if (add.empty() && a == b) return;
  text.replace(a, b - a, add);
  caret_ = anchor_ = a + add.size();
  changed();
}

void InputField::insert(std::string_view typed) {
  if (!focused_ || !canEdit()) return;
  std::string cleaned = utf8::cleanTyped(typed, multiLine);
  // Without this return, input that cleans down to nothing would delete the selection.
  if (cleaned.empty()) return;
  replaceSelection(cleaned);
}

void InputField::backspace(bool word) {
  if (!focused_ || !canEdit()) return;
  if (!hasSelection()) {
    if (caret_ == 0) return;
    // Selects the character or word before the caret, so that the deletion takes the same path as
    // one of a selection.
    anchor_ = caret_;
    caret_ = word ? utf8::previousWord(text, caret_) : utf8::previousBoundary(text, caret_);
  }
  replaceSelection({});
}

void InputField::deleteForward(bool word) {
  if (!focused_ || !canEdit()) return;
  if (!hasSelection()) {
    if (caret_ >= text.size()) return;
    anchor_ = caret_;
    caret_ = word ? utf8::nextWord(text, caret_) : utf8::nextBoundary(text, caret_);
  }
  replaceSelection({});
}

std::string InputField::selectedText() const {
  size_t a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  return text.substr(a, b - a);
}

void InputField::copy() const {
  if (hasSelection()) TextInput::setClipboardText(selectedText());
}

void InputField::cut() {
  // Checked before copying, so a field that cannot be edited leaves the clipboard alone. copy()
  // itself needs only a selection.
  if (!hasSelection() || !focused_ || !canEdit()) return;
  copy();
  replaceSelection({});
}

void InputField::paste() {
  if (!focused_ || !canEdit()) return;
  std::string cleaned = utf8::cleanTyped(TextInput::clipboardText(), multiLine);
  if (!cleaned.empty()) replaceSelection(cleaned);
}

void InputField::selectAll() {
  anchor_ = 0;
  caret_ = text.size();
  lastMove_ = now();
}

void InputField::setCaret(size_t pos, bool extend) {
  pos = std::min(pos, text.size());
  // Onto a character boundary: never inside a code point or before a combining mark.
  if (pos < text.size() && pos > 0)
    pos = utf8::previousBoundary(text, utf8::nextBoundary(text, pos));
  caret_ = pos;
  if (!extend) anchor_ = pos;
  lastMove_ = now();
}

void InputField::moveLine(int direction, bool select) {
  // Lines are the text's own line breaks: the same column on the line above or below.
  size_t start = lineStart(text, caret_);
  // The column counts code points, not bytes, so it keeps its meaning on a line whose characters
  // have other byte lengths.
  size_t column = utf8::codePointCount(std::string_view(text).substr(start, caret_ - start));
  size_t from;
  if (direction < 0) {
    if (start == 0) return setCaret(0, select);
    // start - 1 is the break ending the line above. In "ab\ncd" with the caret at 4, start is 3
    // and the column 1; from becomes 0 and the caret lands at 1, after "a".
    from = lineStart(text, start - 1);
  } else {
    size_t end = lineEnd(text, caret_);
    if (end == text.size()) return setCaret(text.size(), select);
    from = end + 1;
  }
  std::string_view line = std::string_view(text).substr(from, lineEnd(text, from) - from);
  setCaret(from + utf8::byteOffset(line, column), select);
}

void InputField::key(std::string_view name, bool ctrl, bool shift) {
  if (!focused_ || !canEdit()) return;
  if (name == "backspace") return backspace(ctrl);
  if (name == "delete") {
    if (shift && !ctrl) return cut();
    return deleteForward(ctrl);
  }
  if (name == "left" || name == "right") {
    bool left = name == "left";
    if (hasSelection() && !shift) {
      // An arrow without shift collapses the selection to its side.
      return setCaret(left ? std::min(caret_, anchor_) : std::max(caret_, anchor_));
    }
    size_t to =
        left ? (ctrl ? utf8::previousWord(text, caret_) : utf8::previousBoundary(text, caret_))
             : (ctrl ? utf8::nextWord(text, caret_) : utf8::nextBoundary(text, caret_));
    return setCaret(to, shift);
  }
  if (name == "home") return setCaret(ctrl ? 0 : lineStart(text, caret_), shift);
  if (name == "end") return setCaret(ctrl ? text.size() : lineEnd(text, caret_), shift);
  if (name == "up" || name == "down") {
    // With one line there is nowhere to move up or down, so the caret goes to the start or the
    // end.
    if (!multiLine) return setCaret(name == "up" ? 0 : text.size(), shift);
    return moveLine(name == "up" ? -1 : 1, shift);
  }
  if (name == "return" || name == "keypad enter") {
    // Goes past the cleaning step, but the character limit still applies.
    if (multiLine) return replaceSelection("\n");
    return DeactivateInputField();
  }
  // Ends the edit and keeps the text as typed; nothing is restored.
  if (name == "escape") return DeactivateInputField();
  if (name == "insert") {
    if (shift) return paste();
    if (ctrl) return copy();
    return;
  }
  if (!ctrl) return;  // letters arrive as typed text
  if (name == "a") return selectAll();
  if (name == "c") return copy();
  if (name == "x") return cut();
  if (name == "v") return paste();
}

// ---------------------------------------------------------------- caret for drawing

size_t InputField::caretIndex() const { return utf8::codePointIndex(text, caret_); }
// Offsets are bytes inside the class; these getters turn them into code point indexes.
size_t InputField::selectionStartIndex() const {
  return utf8::codePointIndex(text, std::min(caret_, anchor_));
}
size_t InputField::selectionEndIndex() const {
  return utf8::codePointIndex(text, std::max(caret_, anchor_));
}

bool InputField::caretVisible() const {
  if (!focused_) return false;
  double t = now() - lastMove_;
  // Counted from the last move or edit, so the caret shows at once: it is on at 0.2 s, off at 0.6
  // s and on again at 1.1 s. A negative time counts as 0.
  return std::fmod(std::max(0.0, t), 2 * kBlinkHalfPeriod) < kBlinkHalfPeriod;
}

// ---------------------------------------------------------------- every frame

void InputField::syncLabel() {
  if (Label* l = textComponent.get()) {
    // Keeps typed markup from being read as formatting.
    l->richText = false;
    if (l->text != text) l->text = text;
  }
  if (Node* p = placeholder.get()) {
    bool show = text.empty();
    if (p->activeSelf() != show) p->setActive(show);
  }
}

bool InputField::pressedInside(bool& pressedOutside) const {
  pressedOutside = false;
  RectTransform* r = rectOf(node());
  if (!r) return false;
  const Rect area = r->screenRect();
  int began = 0;
  bool inside = false;
  for (const Touch& t : Touches::all()) {
    if (t.phase != TouchPhase::Began) continue;
    ++began;
    // One finger inside is enough, even when others land outside.
    if (area.contains(t.position)) inside = true;
  }
  // Fingers that land together are a gesture (a pinch), not a tap beside the field.
  pressedOutside = began == 1 && !inside;
  return inside;
}

void InputField::onFrame() {
  // Also picks up text assigned straight to the public member, which does not pass through
  // setText().
  syncLabel();
  bool outside = false;
  bool inside = pressedInside(outside);
  if (inside && !focused_)
    ActivateInputField();
  else if (outside && focused_)
    DeactivateInputField();
  // Catches a field that was locked while in use, by its own switch or by a canvas group above it.
  if (focused_ && !canEdit()) DeactivateInputField();
}

}  // namespace el
