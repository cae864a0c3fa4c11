#pragma once
// Typing into text fields. At most one InputField takes typing at a time (the focused one);
// backends and scripts hand it what the keyboard produced, at the frame's event step:
//
//   - committed text (after the input method composed it): type("é");
//   - edit keys: every key press reaches keyPressed through Input::setKey, and a backend calls
//     keyRepeated for the auto-repeat of a held key;
//   - the text being composed by an input method (shown by the method itself); while it is not
//     empty, edit keys belong to the input method and the field ignores them.
//
// Backends start and stop their platform's text input when wanted() changes, and place the
// input method's window at caretRect(). The clipboard is the backend's, or one in memory.

#include <functional>
#include <string>
#include <string_view>

#include "platform/math/Math.h"

namespace el {

class InputField;

class TextInput {
 public:
  // ---- fed by backends and scripts
  static void type(std::string_view utf8);
  static void keyPressed(std::string_view key);
  static void keyRepeated(std::string_view key);
  static void setComposition(std::string text);
  static const std::string& composition();

  // ---- the field that takes typing
  static InputField* focused();
  static void setFocused(InputField* field);  // InputField calls it; null: none
  static bool wanted() { return focused() != nullptr; }
  // Screen rect (pixels from the lower-left corner) of the focused field, empty without one.
  static Rect caretRect();

  // ---- clipboard
  static std::string clipboardText();
  static void setClipboardText(const std::string& text);
  // A backend's clipboard; empty functions go back to the one in memory.
  static void setClipboard(std::function<std::string()> get,
                           std::function<void(const std::string&)> set);

  // Whether a ctrl (or, on a Mac keyboard, command) key and a shift key are held now.
  static bool ctrlHeld();
  static bool shiftHeld();

  static void reset();
};

}  // namespace el
