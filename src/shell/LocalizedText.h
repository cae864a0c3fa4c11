#pragma once
// A label whose text follows the caption language: the scene's own language when it sets one (a
// Malay overlay scene), else the chosen language ("language" in the settings store), English at
// 0 and Malay at 1. `malay` may be left out: the captions table gives it. The store is read from
// memory each frame.

#include <string>

#include "platform/core/Component.h"

namespace el {

class LocalizedText final : public Component {
  EL_TYPE(LocalizedText)

 public:
  std::string english;
  std::string malay;

  void describe(Fields& f) override {
    f("english", english);
    f("malay", malay);
  }
  // New texts, shown at once in the language that applies.
  void set(std::string englishText, std::string malayText) {
    english = std::move(englishText);
    malay = std::move(malayText);
    apply(true);
  }
  void onEnable() override { apply(true); }
  void onFrame() override { apply(false); }

 private:
  void apply(bool always);
  int shown_ = -1;
};

}  // namespace el
