#pragma once
// The subjective quiz: one open question a page with a text field; what is typed is stored at
// every edit and shown again on return; the end page asks for the answers to go to the
// instructor.

#include "quiz/QuizBase.h"

namespace el {

class InputField;

class SubjectiveQuizManager final : public QuizBase {
  EL_TYPE(SubjectiveQuizManager)

 public:
  static inline Ref<SubjectiveQuizManager> Instance;

  Ref<InputField> answerField;
  std::vector<SubjectiveQuiz> questions;

  SubjectiveQuizManager() { difficulty = 2; }
  void describe(Fields& f) override;
  void describeMethods(Methods& m) override;
  void onStart() override;
  void onDestroy() override;

  void ShowQuestion(int index) override;
  void NextQuestion() override;
  void ShowEvaluation() override;
  void SaveAnswer();
  int questionCount() const override { return static_cast<int>(questions.size()); }

 protected:
  void forgetInstance() override { Instance = nullptr; }
};

}  // namespace el
