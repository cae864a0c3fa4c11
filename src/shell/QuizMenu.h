#pragma once
// The quiz menu scenes ("QuizMenu", "QuizMenu_my"): slides the home button in, goes home and
// opens the quizzes.

#include <string>

#include "platform/core/Component.h"

namespace el {

class RectTransform;

class QuizMenu final : public Component {
  EL_TYPE(QuizMenu)

 public:
  Ref<RectTransform> homeButton;

  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;

  void onStart() override;

  void GoHome();
  void LoadScene(std::string sceneName);
};

}  // namespace el
