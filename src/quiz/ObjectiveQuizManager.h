#pragma once
// The objective quiz: one multiple-choice question a page; the first tap on a choice is stored
// and shows the right one; the end page counts the right answers.

#include "quiz/QuizBase.h"

namespace el {

class RectTransform;

class ObjectiveQuizManager final : public QuizBase {
  EL_TYPE(ObjectiveQuizManager)

 public:
  static inline Ref<ObjectiveQuizManager> Instance;

  Ref<Node> answerContainer;
  Ref<ObjectiveAnswer> answerTemplate;
  Color answerCorrect{0.15f, 0.65f, 0.3f, 1};
  Ref<RectTransform> homeButton;
  std::vector<ObjectiveQuiz> questions;

  ObjectiveQuizManager() { difficulty = 0; }
  void describe(Fields& f) override;
  void onStart() override;
  void onDestroy() override;

  void ShowQuestion(int index) override;
  void NextQuestion() override;
  void ShowEvaluation() override;
  int questionCount() const override { return static_cast<int>(questions.size()); }
  // The right choice of question `index`, or -1 when it has none in range.
  int correctAnswerOf(int index) const;

 protected:
  void forgetInstance() override { Instance = nullptr; }
};

}  // namespace el
