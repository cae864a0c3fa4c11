/*
 * Pages through open questions and keeps each typed answer in the preferences under a key made
 * from the question's index. onStart picks the question list and opens the current page,
 * ShowQuestion fills the page and its stored answer, and SaveAnswer writes the field back under
 * currentQuestion, so that index must match the page on screen.
 */
#include "quiz/SubjectiveQuizManager.h"

#include "content/Captions.h"
#include "platform/core/Log.h"
#include "platform/store/Settings.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace el {

void SubjectiveQuizManager::describe(Fields& f) {
  describeCommon(f);
  f("answerField", answerField);
  f("questions", questions);
}

void SubjectiveQuizManager::describeMethods(Methods& m) {
  QuizBase::describeMethods(m);
  m("SaveAnswer", this, &SubjectiveQuizManager::SaveAnswer);
}

void SubjectiveQuizManager::onStart() {
  Instance = this;
  // A quiz asset, when set, replaces the questions that came with the content fields; this has to
  // precede open and ShowQuestion, which work on the list.
  if (quiz) questions = quiz->subjectiveQuestions(content::captionLanguage(node()));
  if (open("SubjectiveQuizManager")) {
    ShowQuestion(currentQuestion);
  } else if (InputField* f = answerField.get()) {
    f->node()->setActive(false);  // nothing to answer
  }
}

void SubjectiveQuizManager::onDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

void SubjectiveQuizManager::ShowQuestion(int index) {
  if (index < 0 || index >= questionCount()) {
    Log::warning("SubjectiveQuizManager: there is no question " + std::to_string(index + 1),
                 node());
    return;
  }
  const SubjectiveQuiz& q = questions[static_cast<size_t>(index)];
  setText(questionLabel, std::to_string(index + 1) + ". " + q.question);
  showPicture(q.graphic);
  // Shown without telling the field's listeners: showing an answer is no edit.
  if (InputField* f = answerField.get()) f->setText(Prefs::GetString(answerKey(index), ""));
  currentQuestion = index;
  pageCaptions(index);
}

void SubjectiveQuizManager::SaveAnswer() {
  InputField* f = answerField.get();
  if (!f || questionCount() == 0) return;
  const std::string key = answerKey(currentQuestion);
  // An emptied field removes the key; ShowQuestion reads a missing key as empty text, so both look
  // the same on return.
  if (!f->text.empty())
    Prefs::SetString(key, f->text);
  else
    Prefs::DeleteKey(key);
}

void SubjectiveQuizManager::NextQuestion() {
  if (questionCount() > 0) {
    // With 3 questions the index goes 0, 1, 2; at 2 the end page follows and currentQuestion stays
    // 2.
    if (currentQuestion < questionCount() - 1)
      ShowQuestion(currentQuestion + 1);
    else if (answerField)
      ShowEvaluation();
  }
  hideGrid();
}

void SubjectiveQuizManager::ShowEvaluation() {
  if (questionCount() == 0) return;
  setActive(resetButton, true);
  setText(questionLabel, caption("Please submit your answers to your instructor for evaluation"));
  setNavCaption(nextLabel, "");
  showPicture(nullptr);
  setText(pageNumber, caption("END"));
}

}  // namespace el
