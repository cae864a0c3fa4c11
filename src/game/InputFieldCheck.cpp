/*
 * Listens to a text field and passes on, at each change, whether its UTF-8 text has a character
 * other than white space; a disabled component stays silent.
 */
#include "game/InputFieldCheck.h"

#include <cstdint>

namespace el::game {

namespace {

// White space as .NET's Char.IsWhiteSpace has it.
bool isSpace(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

bool InputFieldCheck::hasVisibleCharacter(const std::string& text) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    std::uint32_t c = *p;
    // The lead byte gives the sequence length; a stray byte counts as one character by its own
    // value. C2 A0 has length 2: C2 leaves 02, and adding the low six bits of A0 gives A0, a
    // no-break space.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (n > 1) {
      c &= n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07;
      for (int i = 1; i < n && p + i < end; ++i) c = (c << 6) | (p[i] & 0x3F);
    }
    if (!isSpace(c)) return true;
    p += n;
  }
  return false;
}

void InputFieldCheck::onCreate() {
  if (!field) field = node()->getComponent<InputField>();
  if (!field) return;
  Ref<InputFieldCheck> self(this);
  field->onValueChanged.addListener([self](const std::string& t) {
    if (self && self->isActiveAndEnabled()) self->CheckField(t);
  });
}

void InputFieldCheck::CheckField(const std::string& text) {
  onFieldFilled.invoke(hasVisibleCharacter(text));
}

}  // namespace el::game
