/*
 * Runs a quiz that shows open text questions first and multiple-choice ones after them. onStart
 * joins both lists into questions, and that shared index picks the page, its number on screen and
 * the key under which its answer is kept in Prefs. Open answers are stored as text by SaveAnswer,
 * multiple-choice ones are read back as ints. NextQuestion moves the index on up to the
 * evaluation, for which currentQuestion is one past the last question.
 */
#include "quiz/CombinedQuizManager.h"

#include "content/Captions.h"
#include "platform/core/Log.h"
#include "platform/store/Settings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "quiz/ObjectiveAnswer.h"

namespace el {

void CombinedQuizManager::describe(Fields& f) {
  describeCommon(f);
  f("subjectiveAnswerField", subjectiveAnswerField);
  f("objectiveAnswerContainer", objectiveAnswerContainer);
  f("objectiveAnswerTemplate", objectiveAnswerTemplate);
  f("answerCorrect", answerCorrect);
  f("homeButton", homeButton);
  f("subjectiveQuestions", subjectiveQuestions);
  f("objectiveQuestions", objectiveQuestions);
}

void CombinedQuizManager::describeMethods(Methods& m) {
  QuizBase::describeMethods(m);
  m("SaveAnswer", this, &CombinedQuizManager::SaveAnswer);
}

void CombinedQuizManager::onStart() {
  Instance = this;
  // A quiz replaces both lists with its own in the caption language; without one the lists read as
  // fields are used.
  if (quiz) {
    const int lang = content::captionLanguage(node());
    subjectiveQuestions = quiz->subjectiveQuestions(lang);
    objectiveQuestions = quiz->objectiveQuestions(lang);
  }
  questions.clear();
  for (size_t i = 0; i < subjectiveQuestions.size(); ++i)
    questions.push_back({false, static_cast<int>(i)});
  for (size_t i = 0; i < objectiveQuestions.size(); ++i)
    questions.push_back({true, static_cast<int>(i)});
  // The second argument is the on-screen number of the first multiple-choice question: with three
  // open ones it is 4.
  reportBadAnswers(objectiveQuestions, subjectiveCount() + 1);
  if (open("CombinedQuizManager")) {
    ShowQuestion(currentQuestion);
  } else if (InputField* f = subjectiveAnswerField.get()) {
    // No page is shown in this case, so nothing else would hide the field.
    f->node()->setActive(false);
  }
  slideHomeButtonIn(homeButton);
}

void CombinedQuizManager::onDestroy() {
  // Another manager may have taken Instance in its own onStart by now, and that one must stay.
  if (Instance.get() == this) Instance = nullptr;
}

// The pointer goes into objectiveQuestions, so it holds only until that list changes. An open
// question gives null, and so does an index out of range such as that of the evaluation.
const ObjectiveQuiz* CombinedQuizManager::objectiveAt(int index) const {
  if (index < 0 || index >= questionCount()) return nullptr;
  const Entry& e = questions[static_cast<size_t>(index)];
  return e.objective ? &objectiveQuestions[static_cast<size_t>(e.index)] : nullptr;
}

void CombinedQuizManager::ShowQuestion(int index) {
  if (index < 0 || index >= questionCount()) {
    Log::warning("CombinedQuizManager: there is no question " + std::to_string(index + 1), node());
    return;
  }
  const Entry& e = questions[static_cast<size_t>(index)];
  // The casts give both branches the same base type, so q refers to the stored question without a
  // copy.
  const Question& q =
      e.objective ? static_cast<const Question&>(objectiveQuestions[static_cast<size_t>(e.index)])
                  : static_cast<const Question&>(subjectiveQuestions[static_cast<size_t>(e.index)]);
  setText(questionLabel, std::to_string(index + 1) + ". " + q.question);
  showPicture(q.graphic);
  clearChildren(objectiveAnswerContainer.get());
  InputField* field = subjectiveAnswerField.get();
  if (!e.objective) {
    if (field) {
      field->node()->setActive(true);
      field->setText(Prefs::GetString(answerKey(index), ""));
    }
  } else {
    // Hidden before the page changes: an edit it ends belongs to the question it showed.
    if (field) field->node()->setActive(false);
    // A copy, so that a correctAnswer out of range can become -1 for this page while the stored
    // list stays as it is.
    ObjectiveQuiz shown = objectiveQuestions[static_cast<size_t>(e.index)];
    if (shown.correctAnswer < 0 || static_cast<size_t>(shown.correctAnswer) >= shown.answers.size())
      shown.correctAnswer = -1;
    buildAnswers(objectiveAnswerContainer.get(), objectiveAnswerTemplate.get(), shown,
                 Prefs::GetInt(answerKey(index), -1), answerCorrect);
  }
  currentQuestion = index;
  pageCaptions(index);
}

void CombinedQuizManager::SaveAnswer() {
  InputField* f = subjectiveAnswerField.get();
  // Only an open question's answer is text; a multiple-choice key keeps its int.
  if (!f || currentQuestion < 0 || currentQuestion >= subjectiveCount()) return;
  const std::string key = answerKey(currentQuestion);
  // Emptying the field removes the key, so a blank text does not remain as a stored answer.
  if (!f->text.empty())
    Prefs::SetString(key, f->text);
  else
    Prefs::DeleteKey(key);
}

void CombinedQuizManager::NextQuestion() {
  if (questionCount() == 0) return;
  // Of five questions index 4 is the last; from there, and from the evaluation's own 5, the
  // evaluation is shown.
  if (currentQuestion < questionCount() - 1)
    ShowQuestion(currentQuestion + 1);
  else
    ShowEvaluation();
  hideGrid();
}

void CombinedQuizManager::ShowEvaluation() {
  if (questionCount() == 0) return;
  hideGrid();
  currentQuestion = questionCount();
  endPageCaptions();
  const int s = subjectiveCount(), o = static_cast<int>(objectiveQuestions.size());
  std::string message;
  if (o == 0) {
    message = caption("Please show your answers to your instructor for a full evaluation.");
  } else {
    int correct = 0;
    bool complete = true;
    // Multiple-choice keys follow the open ones: with s = 3, j = 1 reads the answer of index 4.
    // One missing answer is enough to withhold the score, while open questions left blank are not
    // looked at.
    for (int j = 0; j < o; ++j) {
      const std::string key = answerKey(s + j);
      if (!Prefs::HasKey(key)) {
        complete = false;
        break;
      }
      const ObjectiveQuiz& q = objectiveQuestions[static_cast<size_t>(j)];
      // Without the range tests a stored -1 would match a question whose correctAnswer is -1. A
      // question with no valid correct answer is never counted as right but is still part of o.
      if (Prefs::GetInt(key, -1) == q.correctAnswer && q.correctAnswer >= 0 &&
          static_cast<size_t>(q.correctAnswer) < q.answers.size())
        ++correct;
    }
    message = complete
                  ? caption("Please show your answers to your instructor for a full evaluation.") +
                        " \n" + countMessage(correct, o)
                  : caption("Please complete all objective questions for evaluation.");
  }
  setText(questionLabel, message);
  clearChildren(objectiveAnswerContainer.get());
  if (InputField* f = subjectiveAnswerField.get()) f->node()->setActive(false);
}

}  // namespace el
