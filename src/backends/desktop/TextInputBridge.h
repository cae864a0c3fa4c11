#pragma once
// The desktop face of text fields: SDL's text input (what the keyboard and the input method
// commit, the text being composed, the auto-repeat of held keys) handed to TextInput; SDL's
// text input started only while a field takes typing, with the input method's window placed
// at the field; the system clipboard; and the exact height of text in the bundled fonts for
// TextHeightFit.

#include <SDL2/SDL_events.h>

#include <functional>

namespace el::desktop {

class Fonts;

class TextInputBridge {
 public:
  // Installs the clipboard and the text measure; `fonts` must outlive close().
  void open(Fonts& fonts);
  void close();
  // When `e` is text input, composition or a key's auto-repeat: sets `deliver` to hand it to
  // TextInput at the event step and returns true.
  bool take(const SDL_Event& e, std::function<void()>& deliver);
  // Once a frame: SDL text input on exactly while a field is focused; the input method's
  // window at the field (window units, from the top-left; pixels per unit given).
  void sync(int windowHeightPixels, float pixelsPerUnitX, float pixelsPerUnitY);

 private:
  bool active_ = false;
  bool opened_ = false;
};

}  // namespace el::desktop
