#pragma once
// The combined quiz: every open question, then every multiple-choice question, in one numbered
// list; the text field shows on open questions, answer buttons on multiple-choice ones; the end
// page marks the multiple-choice part only.

#include "quiz/QuizBase.h"

namespace el {

class InputField;
class RectTransform;

class CombinedQuizManager final : public QuizBase {
  EL_TYPE(CombinedQuizManager)

 public:
  static inline Ref<CombinedQuizManager> Instance;

  Ref<InputField> subjectiveAnswerField;
  Ref<Node> objectiveAnswerContainer;
  Ref<ObjectiveAnswer> objectiveAnswerTemplate;
  Color answerCorrect{0.15f, 0.65f, 0.3f, 1};
  Ref<RectTransform> homeButton;
  std::vector<SubjectiveQuiz> subjectiveQuestions;
  std::vector<ObjectiveQuiz> objectiveQuestions;

  // One entry of the list: which kind, and its place in that kind's array.
  struct Entry {
    bool objective;
    int index;
  };
  std::vector<Entry> questions;  // built when the quiz opens

  CombinedQuizManager() { difficulty = 1; }
  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;
  void onStart() override;
  void onDestroy() override;

  void ShowQuestion(int index) override;
  void NextQuestion() override;
  void ShowEvaluation() override;
  void SaveAnswer();
  int questionCount() const override { return static_cast<int>(questions.size()); }
  int subjectiveCount() const { return static_cast<int>(subjectiveQuestions.size()); }
  // The multiple-choice question at list index `index`, or null.
  const ObjectiveQuiz* objectiveAt(int index) const;

 protected:
  void forgetInstance() override { Instance = nullptr; }
};

}  // namespace el
