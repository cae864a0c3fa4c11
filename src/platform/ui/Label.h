#pragma once
// A text label. Rich text understands <b>...</b> and <color=#RRGGBB[AA]>...</color> (or a colour
// name); `maxVisibleCharacters` shows only the first n visible characters (-1: all).

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace el {

enum class TextAlign {
  TopLeft,
  Top,
  TopRight,
  Left,
  Center,
  Right,
  BottomLeft,
  Bottom,
  BottomRight
};
template <>
struct EnumNames<TextAlign> {
  static constexpr std::string_view names[] = {"topLeft",    "top",    "topRight",
                                               "left",       "center", "right",
                                               "bottomLeft", "bottom", "bottomRight"};
};

struct TextRun {
  std::string text;
  Color color;
  bool bold = false;
  bool operator==(const TextRun&) const = default;
};

// Splits rich text into runs of one style; tags that are not understood stay as text.
std::vector<TextRun> parseRichText(const std::string& text, Color base, bool richText = true);
// The text without its tags.
std::string plainText(const std::string& text, bool richText = true);
// Number of visible characters (UTF-8 code points) of the plain text.
int visibleCharacterCount(const std::string& text, bool richText = true);

class Label final : public Component {
  EL_TYPE(Label)

 public:
  std::string text;
  float fontSize = 36;
  Color color = Color::black();
  TextAlign alignment = TextAlign::Center;
  bool richText = true;
  bool bold = false;
  bool wrap = true;
  int maxVisibleCharacters = -1;

  void describe(Fields& f) override {
    f("text", text);
    f("fontSize", fontSize);
    f("color", color);
    f("alignment", alignment);
    f("richText", richText);
    f("bold", bold);
    f("wrap", wrap);
    f("maxVisibleCharacters", maxVisibleCharacters);
  }

  void setText(std::string t) { text = std::move(t); }
  std::string plain() const { return plainText(text, richText); }
  // The runs to draw, cut at `maxVisibleCharacters`.
  std::vector<TextRun> visibleRuns() const;
};

}  // namespace el
