/*
 * Moves the panel's rect along X between hidden, button only and open. The methods that move it
 * fetch it through rect() and do nothing without one. No flag says whether the menu is open: the
 * back key and the toggle both compare X with half of -panelWidth.
 */
#include "scan/SubcomponentPanel.h"

#include "platform/input/BackKey.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"

namespace el {

void SubcomponentPanel::describe(Fields& f) {
  f("buttonRect", buttonRect);
  f("buttonWidth", buttonWidth);
  f("panelWidth", panelWidth);
}

void SubcomponentPanel::describeMethods(Methods& m) {
  m("ShowButton", this, &SubcomponentPanel::ShowButton);
  m("HideButton", this, &SubcomponentPanel::HideButton);
  m("OpenPanel", this, &SubcomponentPanel::OpenPanel);
  m("ClosePanel", this, &SubcomponentPanel::ClosePanel);
  m("TogglePanel", this, &SubcomponentPanel::TogglePanel);
}

void SubcomponentPanel::onStart() {
  buttonRect = rectOf(node());
  // The back key closes the open menu, leaving its button.
  BackKey::add(this, BackLevel::Panel, [this] {
    RectTransform* r = rect();
    // With panelWidth 400 the menu counts as open at x = -200 and beyond, while x = -199 returns
    // false. A width of 0 is refused, since the button-only position x = 0 would then pass as
    // open.
    if (!r || panelWidth <= 0 || r->anchoredPosition().x > -panelWidth * 0.5f) return false;
    ClosePanel();
    return true;
  });
}

RectTransform* SubcomponentPanel::rect() {
  if (!buttonRect) buttonRect = rectOf(node());
  return buttonRect.get();
}

void SubcomponentPanel::ShowButton() {
  RectTransform* r = rect();
  if (!r) return;
  // A tween left running would go on pulling X towards its own target.
  tweens().kill(r);
  tweenAnchorPosX(r, 0, 0.5).setEase(Ease::OutQuad);
}

void SubcomponentPanel::HideButton() {
  RectTransform* r = rect();
  if (!r) return;
  tweens().kill(r);
  tweenAnchorPosX(r, buttonWidth, 0.5).setEase(Ease::OutQuad);
}

void SubcomponentPanel::OpenPanel() {
  if (RectTransform* r = rect()) r->setAnchoredPosition({-panelWidth, r->anchoredPosition().y});
}

void SubcomponentPanel::ClosePanel() {
  if (RectTransform* r = rect()) r->setAnchoredPosition({0, r->anchoredPosition().y});
}

void SubcomponentPanel::TogglePanel() {
  RectTransform* r = rect();
  // During a slide X lies between two positions and does not tell which one the panel is meant to
  // have.
  if (!r || tweens().isTweening(r)) return;
  // Strictly greater: exactly half-way counts as open, so the toggle closes.
  if (r->anchoredPosition().x > -panelWidth * 0.5f) {
    OpenPanel();
  } else {
    ClosePanel();
  }
}

}  // namespace el
