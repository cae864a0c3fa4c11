/*
 * Turns taps on choice buttons and grid cells into quiz actions. Neither component keeps a quiz
 * pointer: each looks up the managers' static Instance at the moment of the tap and skips a
 * manager that is not set, so one button type works under different quizzes. A node's sibling
 * index is its whole identity, as a choice or a question number, so the order of children must
 * match the order of the question data.
 */
#include "quiz/ObjectiveAnswer.h"

#include "platform/core/Log.h"
#include "platform/store/Settings.h"
#include "platform/ui/Image.h"
#include "quiz/CombinedQuizManager.h"
#include "quiz/ObjectiveQuizManager.h"
#include "quiz/SubjectiveQuizManager.h"

namespace el {

ObjectiveQuizManager* ObjectiveAnswer::objective() const {
  return ObjectiveQuizManager::Instance.get();
}
CombinedQuizManager* ObjectiveAnswer::combined() const {
  return CombinedQuizManager::Instance.get();
}

namespace {

// The first tap is stored and colours the choices; `correct` is the right choice's position.
void choose(ObjectiveAnswer& self, const std::string& key, int correct, Color selected,
            Color unselected, Color right) {
  // Positions count from 0 and -1 means unanswered, so a stored 0 already blocks a second tap.
  if (Prefs::GetInt(key, -1) >= 0) return;  // the first choice is final
  Node* container = self.node()->parent();
  const int mine = self.node()->siblingIndex();
  Prefs::SetInt(key, mine);
  if (!container) return;
  for (auto& sibling : container->children()) {
    auto* a = sibling->getComponent<ObjectiveAnswer>();
    Image* g = a ? a->graphic.get() : nullptr;
    if (!g) continue;
    const int j = sibling->siblingIndex();
    // The right choice is painted second and wins over the selected colour: if 1 is tapped and 1
    // is right, button 1 ends in the right colour. A `correct` of -1 matches no sibling.
    g->color = j == mine ? selected : unselected;
    if (j == correct) g->color = right;
  }
}

}  // namespace

void ObjectiveAnswer::Select() {
  if (ObjectiveQuizManager* m = objective()) {
    Log::info("objective", node());
    // On the end page currentQuestion equals questionCount(), so this bound keeps a key past the
    // last question from being written.
    if (m->currentQuestion >= 0 && m->currentQuestion < m->questionCount())
      choose(*this, m->answerKey(m->currentQuestion), m->correctAnswerOf(m->currentQuestion),
             m->answerSelected, m->answerDefault, m->answerCorrect);
  }
  if (CombinedQuizManager* m = combined()) {
    Log::info("combined", node());
    // Only a multiple-choice page has answer buttons; a stray tap elsewhere stores nothing.
    if (const ObjectiveQuiz* q = m->objectiveAt(m->currentQuestion)) {
      const bool inRange =
          q->correctAnswer >= 0 && static_cast<size_t>(q->correctAnswer) < q->answers.size();
      choose(*this, m->answerKey(m->currentQuestion), inRange ? q->correctAnswer : -1,
             m->answerSelected, m->answerDefault, m->answerCorrect);
    }
  }
}

void GridNavButton::ShowQuestion() {
  const int p = node()->siblingIndex();
  if (ObjectiveQuizManager* m = ObjectiveQuizManager::Instance.get()) {
    m->ShowQuestion(p);
    if (Node* g = m->gridNav.get()) g->setActive(false);
  }
  if (SubjectiveQuizManager* m = SubjectiveQuizManager::Instance.get()) {
    m->ShowQuestion(p);
    if (Node* g = m->gridNav.get()) g->setActive(false);
  }
  if (CombinedQuizManager* m = CombinedQuizManager::Instance.get()) {
    m->ShowQuestion(p);
    if (Node* g = m->gridNav.get()) g->setActive(false);
  }
}

}  // namespace el
