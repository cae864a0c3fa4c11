#include "game/GameCurtain.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "shell/Anchor.h"
#include "shell/PersistentObject.h"

namespace el::game {

void GameCurtain::onStart() {
  Node* root = PersistentObject::Instance.get();
  Node* panel = root ? root->child(0) : nullptr;
  auto* curtain = panel ? panel->getComponent<RectTransform>() : nullptr;
  if (!curtain) return;  // opened on its own (a test, --scene): there is no curtain
  // Off to the left with a margin, as the other scenes slide it.
  tweenAnchorPosX(curtain, -32 - curtain->size().x, slideDuration)
      .setEase(slideEase)
      .setDelay(slideDelay)
      .setRealTime();
}

void GameCurtain::GoHome() {
  Time::setTimeScale(1);
  if (Anchor* a = Anchor::Instance.get())
    a->GoHome();
  else
    Log::warning("There is no shell to go home to", node());
}

}  // namespace el::game
