#include "shell/QuizMenu.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/tween/Easing.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "shell/Anchor.h"

namespace el {

void QuizMenu::describe(Fields& f) { f("homeButton", homeButton); }

void QuizMenu::describeMethods(Methods& m) {
  m("GoHome", this, &QuizMenu::GoHome);
  m("LoadScene", this, &QuizMenu::LoadScene);
}

void QuizMenu::onStart() {
  if (homeButton) tweenAnchorPosX(homeButton.get(), 0, 0.5).setEase(Ease::OutCubic).setDelay(0.75);
}

void QuizMenu::GoHome() {
  if (!Anchor::Instance) {
    // Opened without the home screen (a scene started on its own): there is no shell to go to.
    Log::warning("No shell to go home with", node());
    return;
  }
  Anchor::Instance->GoHome();
}

void QuizMenu::LoadScene(std::string sceneName) { Anchor::LoadSceneOrNotice(sceneName, node()); }

}  // namespace el
