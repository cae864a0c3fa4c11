/*
 * Holds the settings of a drawn rect, which describe() exposes by key, and picks between its two
 * pictures in activeSprite().
 */
#pragma once
// A picture or a plain coloured rect, tinted, optionally filled only in part.

#include "platform/core/Component.h"
#include "platform/ui/Picture.h"

namespace el {

enum class FillMethod { Horizontal, Vertical, Radial360 };
// The names stand in the order of the enumerators; keep both lists in step.
template <>
struct EnumNames<FillMethod> {
  static constexpr std::string_view names[] = {"horizontal", "vertical", "radial360"};
};
enum class ImageType { Simple, Filled };
template <>
struct EnumNames<ImageType> {
  static constexpr std::string_view names[] = {"simple", "filled"};
};

class Image final : public Component {
  EL_TYPE(Image)

 public:
  Ref<Picture> sprite;
  Ref<Picture> overrideSprite;  // drawn instead of `sprite` while set
  Color color = Color::white();
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // While on, the hit test can return this node even with no button on or above it, and the image
  // then swallows the press.
  bool raycastTarget = true;

  void describe(Fields& f) override {
    f("sprite", sprite);
    f("overrideSprite", overrideSprite);
    f("color", color);
    // The key differs from the member's name.
    f("imageType", type);
    f("fillMethod", fillMethod);
    f("fillAmount", fillAmount);
    f("fillClockwise", fillClockwise);
    f("preserveAspect", preserveAspect);
    f("raycastTarget", raycastTarget);
  }
  // Null when neither picture is set.
  Picture* activeSprite() const { return overrideSprite ? overrideSprite.get() : sprite.get(); }
};

}  // namespace el
