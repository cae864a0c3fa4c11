#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Utf8Text.h"

namespace el {

namespace {
TextHeightMeasure& measure() {
  static TextHeightMeasure m;
  return m;
}
// The bundled sans face: lines are about 1.17 em apart; letters average well under 0.6 em, so
// 0.6 em a letter errs on the tall side.
constexpr float kLineHeightEm = 1.17f, kAdvanceEm = 0.6f;
}  // namespace

void setTextHeightMeasure(TextHeightMeasure m) { measure() = std::move(m); }

float measureTextHeight(const Label& label, float width) {
  if (measure()) return measure()(label, width);
  return estimateTextHeight(label, width);
}

float estimateTextHeight(const Label& label, float width) {
  const std::string text = label.plain();
  const float em = std::max(1.0f, label.fontSize);
  const float advance = em * kAdvanceEm * (label.bold ? 1.08f : 1.0f);
  int lines = 1;
  float x = 0, word = 0;
  // Word wrap with every letter as wide as the average one.
  auto breakWord = [&] {
    if (label.wrap && x > 0 && x + word > width) {
      ++lines;
      x = 0;
    }
    while (label.wrap && word > width && width > advance) {
      word -= width;
      ++lines;
    }
    x += word;
    word = 0;
  };
  for (size_t i = 0; i < text.size();) {
    size_t len;
    char32_t cp = utf8::decode(text, i, len);
    i += len;
    if (utf8::isCombiningMark(cp)) continue;
    if (cp == U'\n') {
      breakWord();
      ++lines;
      x = 0;
    } else if (cp == U' ') {
      breakWord();
      x += advance;
    } else {
      word += advance;
    }
  }
  breakWord();
  return lines * em * kLineHeightEm;
}

void TextHeightFit::fit() {
  RectTransform* r = rectOf(node());
  Label* l = node()->getComponent<Label>();
  if (!r || !l) return;
  Vec2 s = r->size();
  float h = std::max(minHeight, std::ceil(measureTextHeight(*l, s.x) + padding));
  if (std::fabs(h - s.y) > 0.5f) r->setSizeWithCurrentAnchors({s.x, h});
}

}  // namespace el
