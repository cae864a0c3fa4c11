#pragma once
// A text field the learner types into: caret, selection, backspace and delete, arrows (by
// character, by word with ctrl, line start and end, lines up and down in a multi-line field),
// copy, cut and paste, a placeholder shown while it is empty, and two events: onValueChanged
// after every edit the learner makes, onEndEdit when the field stops taking typing.
//
// The text is always valid UTF-8 without control characters (a line break only in a multi-line
// field): what is typed, pasted or set is cleaned first (Utf8Text.h). `characterLimit` (code
// points, 0 for none) cuts what would go past it. Setting the text from code (setText) tells
// nobody: the events are for the learner's edits only, so a behaviour that shows a stored
// answer does not store it again under another key.
//
// A touch or click that begins on the field focuses it (caret at the end); one that begins
// elsewhere, Enter in a single-line field, Escape, and the field being disabled end the edit.
// The label in `textComponent` shows the text (rich text off, so typed tags stay text); the
// desktop renderer draws the caret and the selection over it and scrolls it to keep the caret
// in view.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Button.h"

namespace el {

class Label;

// Operations bound in content, and code listeners that get the text.
class TextEvent {
 public:
  std::vector<BoundCall> bound;
  void addListener(std::function<void(const std::string&)> fn) {
    listeners_.push_back(std::move(fn));
  }
  void removeAllListeners() { listeners_.clear(); }
  void invoke(const std::string& text) const;
  void describe(Fields& f) { f("calls", bound); }

 private:
  std::vector<std::function<void(const std::string&)>> listeners_;
};

class InputField final : public Component {
  EL_TYPE(InputField)

 public:
  Ref<Label> textComponent;
  Ref<Node> placeholder;
  std::string text;  // read it freely; change it through setText
  bool multiLine = false;
  int characterLimit = 0;
  bool interactable = true;
  TextEvent onValueChanged;
  TextEvent onEndEdit;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;
  void onLoaded() override;
  void onDisable() override;
  void onDestroy() override;
  void onFrame() override;

  // Replaces the text without telling the listeners; the caret goes to the end.
  void setText(const std::string& t);

  // Starts or ends taking typing (ending raises onEndEdit).
  void ActivateInputField();
  void DeactivateInputField();
  bool isFocused() const { return focused_; }

  // ---- edits, as the keyboard makes them (each raises onValueChanged when the text changed)
  void insert(std::string_view typed);
  void key(std::string_view name, bool ctrl, bool shift);
  void backspace(bool word = false);
  void deleteForward(bool word = false);
  void paste();
  void copy() const;
  void cut();
  void selectAll();

  // ---- caret and selection, as byte offsets into `text` on character boundaries
  size_t caret() const { return caret_; }
  size_t selectionAnchor() const { return anchor_; }
  bool hasSelection() const { return caret_ != anchor_; }
  std::string selectedText() const;
  void setCaret(size_t pos, bool extendSelection = false);
  // The same as code point indices, for drawing.
  size_t caretIndex() const;
  size_t selectionStartIndex() const;
  size_t selectionEndIndex() const;
  // The caret blinks while focused; it shows right after each edit or move.
  bool caretVisible() const;

 private:
  void replaceSelection(std::string_view cleaned);
  void changed();
  void moveLine(int direction, bool select);
  void syncLabel();
  bool canEdit() const;
  bool pressedInside(bool& pressedOutside) const;

  size_t caret_ = 0, anchor_ = 0;
  bool focused_ = false;
  double lastMove_ = 0;
};

}  // namespace el
