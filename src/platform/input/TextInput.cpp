/*
 * Routes committed text and edit keys to the one focused InputField and drops them when there is
 * none. Focus, composition and clipboard sit in one static State. The stored focus is checked
 * again at each use, and text being composed holds back edit keys but not type(). Clipboard calls
 * go to the backend's functions when set, otherwise to a string in memory.
 */
#include "platform/input/TextInput.h"

#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace el {

namespace {

struct State {
  Ref<InputField> focused;
  std::string composition;
  std::string clipboard;
  std::function<std::string()> getClipboard;
  std::function<void(const std::string&)> setClipboard;
};

State& state() {
  static State s;
  return s;
}

void deliverKey(std::string_view key) {
  InputField* f = TextInput::focused();
  // While an input method composes, the keys are its own.
  if (!f || !state().composition.empty()) return;
  f->key(key, TextInput::ctrlHeld(), TextInput::shiftHeld());
}

}  // namespace

void TextInput::type(std::string_view utf8) {
  if (InputField* f = focused()) f->insert(utf8);
}

void TextInput::keyPressed(std::string_view key) { deliverKey(key); }
void TextInput::keyRepeated(std::string_view key) { deliverKey(key); }

void TextInput::setComposition(std::string text) { state().composition = std::move(text); }
const std::string& TextInput::composition() { return state().composition; }

// A stored field that is gone or no longer focused counts as none, even though the record still
// holds it.
InputField* TextInput::focused() {
  InputField* f = state().focused.get();
  return f && f->isFocused() ? f : nullptr;
}

void TextInput::setFocused(InputField* field) {
  State& s = state();
  if (s.focused.get() == field) return;
  InputField* before = s.focused.get();
  // The new field is recorded before the old one is deactivated, so focused() no longer names the
  // old one while its edit ends. A leftover composition would make deliverKey ignore the new
  // field's keys.
  s.focused = field;
  s.composition.clear();
  // Only one field takes typing: the one that had it ends its edit.
  if (before && before->isFocused()) before->DeactivateInputField();
}

Rect TextInput::caretRect() {
  InputField* f = focused();
  RectTransform* r = f ? rectOf(f->node()) : nullptr;
  return r ? r->screenRect() : Rect{};
}

std::string TextInput::clipboardText() {
  State& s = state();
  return s.getClipboard ? s.getClipboard() : s.clipboard;
}

void TextInput::setClipboardText(const std::string& text) {
  State& s = state();
  if (s.setClipboard)
    s.setClipboard(text);
  else
    s.clipboard = text;
}

void TextInput::setClipboard(std::function<std::string()> get,
                             std::function<void(const std::string&)> set) {
  state().getClipboard = std::move(get);
  state().setClipboard = std::move(set);
}

bool TextInput::ctrlHeld() {
  return Input::GetKey("left ctrl") || Input::GetKey("right ctrl") || Input::GetKey("left gui") ||
         Input::GetKey("right gui");
}

bool TextInput::shiftHeld() { return Input::GetKey("left shift") || Input::GetKey("right shift"); }

// The backend's clipboard functions stay in place; only the text in memory is cleared.
void TextInput::reset() {
  State& s = state();
  s.focused.reset();
  s.composition.clear();
  s.clipboard.clear();
}

}  // namespace el
