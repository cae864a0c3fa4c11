#pragma once
// A label whose text follows the chosen language ("language" in the settings store): English at
// 0, Malay at 1. The home screen's own texts use it; the store is read from memory each frame.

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
  void onEnable() override { apply(true); }
  void onFrame() override { apply(false); }

 private:
  void apply(bool always);
  int shown_ = -1;
};

}  // namespace el
