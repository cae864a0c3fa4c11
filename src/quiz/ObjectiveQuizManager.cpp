/*
 * Runs the multiple-choice quiz from loading to score. onStart must fill the question list first,
 * because the start index check, the grid and the paging all count it. ShowQuestion rebuilds the
 * page from that list and the stored answer, and ShowEvaluation scores from the same stored
 * answers, so no answer is held in the object itself.
 */
#include "quiz/ObjectiveQuizManager.h"

#include "content/Captions.h"
#include "platform/core/Log.h"
#include "platform/store/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "quiz/ObjectiveAnswer.h"

namespace el {

void ObjectiveQuizManager::describe(Fields& f) {
  describeCommon(f);
  f("answerContainer", answerContainer);
  f("answerTemplate", answerTemplate);
  f("answerCorrect", answerCorrect);
  f("homeButton", homeButton);
  f("questions", questions);
}

void ObjectiveQuizManager::onStart() {
  Instance = this;
  // Without a quiz asset, the list the component already holds stays in use.
  if (quiz) questions = quiz->objectiveQuestions(content::captionLanguage(node()));
  reportBadAnswers(questions, 1);
  if (open("ObjectiveQuizManager")) ShowQuestion(currentQuestion);
  slideHomeButtonIn(homeButton);
}

void ObjectiveQuizManager::onDestroy() {
  // If another manager has become the Instance meanwhile, it must not be cleared here.
  if (Instance.get() == this) Instance = nullptr;
}

int ObjectiveQuizManager::correctAnswerOf(int index) const {
  if (index < 0 || index >= questionCount()) return -1;
  const ObjectiveQuiz& q = questions[static_cast<size_t>(index)];
  return q.correctAnswer >= 0 && static_cast<size_t>(q.correctAnswer) < q.answers.size()
             ? q.correctAnswer
             : -1;
}

void ObjectiveQuizManager::ShowQuestion(int index) {
  if (index < 0 || index >= questionCount()) {
    Log::warning("ObjectiveQuizManager: there is no question " + std::to_string(index + 1), node());
    return;
  }
  const ObjectiveQuiz& q = questions[static_cast<size_t>(index)];
  const int stored = Prefs::GetInt(answerKey(index), -1);
  setText(questionLabel, std::to_string(index + 1) + ". " + q.question);
  showPicture(q.graphic);
  clearChildren(answerContainer.get());
  // buildAnswers only compares positions, so the copy carries -1 for an answer out of range and no
  // button is coloured as right.
  ObjectiveQuiz shown = q;
  shown.correctAnswer = correctAnswerOf(index);
  buildAnswers(answerContainer.get(), answerTemplate.get(), shown, stored, answerCorrect);
  // Must come before pageCaptions, which reads currentQuestion to decide whether Previous is
  // shown.
  currentQuestion = index;
  pageCaptions(index);
}

void ObjectiveQuizManager::NextQuestion() {
  if (questionCount() == 0) return;  // the empty page stays
  if (currentQuestion < questionCount() - 1)
    ShowQuestion(currentQuestion + 1);
  else
    ShowEvaluation();
  hideGrid();
}

void ObjectiveQuizManager::ShowEvaluation() {
  if (questionCount() == 0) return;
  hideGrid();
  // One past the last question stands for the end page: with 5 questions it is 5, and PrevQuestion
  // then leads back to index 4.
  currentQuestion = questionCount();
  endPageCaptions();
  std::string message;
  int correct = 0;
  bool complete = true;
  for (int i = 0; i < questionCount(); ++i) {
    if (!Prefs::HasKey(answerKey(i))) {
      complete = false;
      break;
    }
    // A question with no right choice in range gives -1; the second test keeps a stored -1 from
    // counting as a match.
    if (Prefs::GetInt(answerKey(i), -1) == correctAnswerOf(i) && correctAnswerOf(i) >= 0) ++correct;
  }
  message = complete ? countMessage(correct, questionCount())
                     : caption("Please complete all questions before evaluating.");
  setText(questionLabel, message);
  clearChildren(answerContainer.get());
}

}  // namespace el
