/*
 * Carries the flow the quizzes have in common: opening on the stored start question, captions,
 * grid, answer buttons, reset and leaving. A manager fills its question list, calls open, and
 * shows currentQuestion only if open returned true; from then on the base reaches its pages
 * through the virtual ShowQuestion and questionCount. Answers live in Prefs under keys made of
 * difficulty and question index, and the grid tells an answered question by its key alone, so the
 * reset only has to delete keys.
 */
#include "quiz/QuizBase.h"

#include <algorithm>

#include "content/Captions.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/store/Settings.h"
#include "platform/tween/Easing.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "quiz/ObjectiveAnswer.h"

namespace el {

void QuizBase::describeCommon(Fields& f) {
  f("quiz", quiz);
  f("questionLabel", questionLabel);
  f("graphic", graphic);
  f("answerSelected", answerSelected);
  f("answerDefault", answerDefault);
  f("nextLabel", nextLabel);
  f("prevLabel", prevLabel);
  f("pageNumber", pageNumber);
  f("gridNav", gridNav);
  f("gridNavContainer", gridNavContainer);
  f("gridNavElement", gridNavElement);
  f("difficulty", difficulty);
  f("currentQuestion", currentQuestion);
  f("resetDuration", resetDuration);
  f("currentResetDuration", currentResetDuration);
  f("hasReset", hasReset);
  f("resetButton", resetButton);
  f("resetFill", resetFill);
}

void QuizBase::describeMethods(Methods& m) {
  m("ShowQuestion", this, &QuizBase::ShowQuestion);
  m("PrevQuestion", this, &QuizBase::PrevQuestion);
  m("NextQuestion", this, &QuizBase::NextQuestion);
  m("GenerateGridNav", this, &QuizBase::GenerateGridNav);
  m("ToggleGridNav", this, &QuizBase::ToggleGridNav);
  m("ShowEvaluation", this, &QuizBase::ShowEvaluation);
  m("ResetQuestions", this, &QuizBase::ResetQuestions);
  m("StopReset", this, &QuizBase::StopReset);
  m("GoToScene", this, &QuizBase::GoToScene);
}

// Difficulty 0 and index 2 give "lvl0_q2". The index ties an answer to its question, so inserting
// or reordering questions attaches stored answers to different ones, and a new format leaves the
// old answers unread.
std::string QuizBase::answerKey(int index) const {
  return "lvl" + std::to_string(difficulty) + "_q" + std::to_string(index);
}

std::string QuizBase::startKey() const { return "lvl" + std::to_string(difficulty) + "_index"; }

std::string QuizBase::caption(const std::string& english) const {
  return content::localizedCaption(node(), english);
}

void QuizBase::setText(const Ref<Label>& label, const std::string& text) {
  if (Label* l = label.get()) l->setText(text);
}

// Climbs from the label's own node to the nearest one with a Button and switches that node on or
// off; if there is none, only the text changes.
void QuizBase::setNavCaption(const Ref<Label>& label, const std::string& text) {
  setText(label, text);
  // A page button without a caption does nothing there: it is not shown as a blank button.
  for (Node* n = label ? label->node() : nullptr; n; n = n->parent())
    if (n->getComponent<Button>()) {
      n->setActive(!text.empty());
      return;
    }
}

void QuizBase::setActive(const Ref<Node>& n, bool active) {
  if (Node* p = n.get()) p->setActive(active);
}

void QuizBase::showPicture(const Ref<Picture>& picture) {
  Image* g = graphic.get();
  if (!g) return;
  g->sprite = picture;
  // No picture shows nothing, not a blank rect.
  g->setEnabled(bool(picture));
}

// With 5 questions, index 4 gets "Finish", and on question 0 Previous gets an empty caption, which
// hides its button. Previous is decided by currentQuestion and not by `index`, so the caller must
// set currentQuestion first.
void QuizBase::pageCaptions(int index) {
  setText(pageNumber, std::to_string(index + 1));
  setNavCaption(nextLabel, caption(index + 1 == questionCount() ? "Finish" : "Next"));
  setNavCaption(prevLabel, currentQuestion != 0 ? caption("Previous") : std::string());
  setActive(resetButton, false);
}

void QuizBase::endPageCaptions() {
  setNavCaption(prevLabel, caption("Previous"));
  setActive(resetButton, true);
  setNavCaption(nextLabel, "");
  showPicture(nullptr);
  setText(pageNumber, caption("END"));
}

std::string QuizBase::countMessage(int correct, int total) const {
  std::string s = caption("You got {count} correct out of {total}.");
  // Fills the first occurrence of a placeholder and skips one that is absent, so a translation may
  // order them freely. With 3 and 5 the English text becomes "You got 3 correct out of 5."
  auto put = [&s](const std::string& key, int v) {
    if (auto p = s.find(key); p != std::string::npos) s.replace(p, key.size(), std::to_string(v));
  };
  put("{count}", correct);
  put("{total}", total);
  return s;
}

bool QuizBase::open(const char* kind) {
  language_ = content::captionLanguage(node());
  const int count = questionCount();
  currentQuestion = Prefs::GetInt(startKey(), 0);
  if (count == 0) {
    Log::error(std::string(kind) + ": the quiz has no questions; it shows an empty page", node());
    currentQuestion = 0;
    // Creates no cells for zero questions, but still hides the grid.
    GenerateGridNav();
    setText(questionLabel, caption("This quiz has no questions yet."));
    setText(pageNumber, "");
    setNavCaption(nextLabel, "");
    setNavCaption(prevLabel, "");
    showPicture(nullptr);
    setActive(resetButton, false);
    return false;
  }
  if (currentQuestion < 0 || currentQuestion >= count) {
    Log::warning(std::string(kind) + ": the stored start question " + startKey() + " = " +
                     std::to_string(currentQuestion) + " is outside its " + std::to_string(count) +
                     " questions; it opens on question 1",
                 node());
    currentQuestion = 0;
  }
  GenerateGridNav();
  return true;
}

void QuizBase::slideHomeButtonIn(Ref<RectTransform> homeButton) {
  if (RectTransform* r = homeButton.get())
    tweenAnchorPosX(r, 0, 0.5).setEase(Ease::OutCubic).setDelay(0.75);
}

// `firstNumber` is the number shown for entry 0, so a list that follows others can report its
// place in the whole quiz: with 4, entry 2 is reported as question 6.
void QuizBase::reportBadAnswers(const std::vector<ObjectiveQuiz>& questions, int firstNumber) {
  for (size_t i = 0; i < questions.size(); ++i) {
    const ObjectiveQuiz& q = questions[i];
    if (q.correctAnswer >= 0 && static_cast<size_t>(q.correctAnswer) < q.answers.size()) continue;
    Log::error("Question " + std::to_string(firstNumber + static_cast<int>(i)) +
                   ": its correct answer " + std::to_string(q.correctAnswer) + " is outside its " +
                   std::to_string(q.answers.size()) + " answers; no choice is shown as right",
               node());
  }
}

// ---------------------------------------------------------------- grid

void QuizBase::GenerateGridNav() {
  Node* container = gridNavContainer.get();
  Node* templ = gridNavElement.get();
  if (container && templ) {
    for (int i = 0; i < questionCount(); ++i) {
      Node* cell = instantiate(*templ, container);
      cell->setName("Cell" + std::to_string(i + 1));
      cell->setActive(true);
      cell->setLocalScale(Vec3::one());
      // The number comes from the sibling position and not from `i`, because GridNavButton opens
      // the question at that position; label and target thus agree.
      if (auto* l = cell->getComponentInChildren<Label>(true))
        l->setText(std::to_string(cell->siblingIndex() + 1));
      if (Prefs::HasKey(answerKey(i)))
        if (auto* img = cell->getComponent<Image>()) img->color = answerSelected;
    }
  } else if (questionCount() > 0) {
    Log::warning("The quiz has no grid container or cell template: no grid", node());
  }
  hideGrid();
}

void QuizBase::ToggleGridNav() {
  Node* grid = gridNav.get();
  if (!grid) return;
  if (grid->activeSelf()) {
    grid->setActive(false);
    return;
  }
  // Cells are recoloured at each opening, since answers may have been stored or cleared after the
  // grid was built.
  grid->setActive(true);
  Node* container = gridNavContainer.get();
  if (!container) return;
  int i = 0;
  for (auto& cell : container->children()) {
    // A cell waiting to be destroyed is still among the children; passing it without raising `i`
    // keeps the remaining cells in step with the question indexes.
    if (cell->destroyPending()) continue;
    if (auto* img = cell->getComponent<Image>())
      img->color = Prefs::HasKey(answerKey(i)) ? answerSelected : answerDefault;
    ++i;
  }
}

// ---------------------------------------------------------------- pages

void QuizBase::PrevQuestion() {
  // On the end page currentQuestion equals the count: with 5 questions, min(5, 5) - 1 shows index
  // 4. On question 0 only the grid is closed.
  if (currentQuestion > 0 && questionCount() > 0)
    ShowQuestion(std::min(currentQuestion, questionCount()) - 1);
  hideGrid();
}

// ---------------------------------------------------------------- reset

void QuizBase::ResetQuestions() {
  if (hasReset) return;
  // Each call adds one frame's time, so the hold lasts resetDuration only if this is called once
  // per frame while the button is down.
  currentResetDuration += static_cast<float>(Time::deltaTime());
  // A zero or negative duration completes on the first call, and the fill avoids dividing by it.
  const float needed = resetDuration > 0 ? resetDuration : 0;
  if (Image* fill = resetFill.get())
    fill->fillAmount = needed > 0 ? std::min(1.0f, currentResetDuration / needed) : 1.0f;
  // A hold of exactly the duration completes, whatever the frames' rounding.
  if (currentResetDuration + 1e-4f < needed) return;
  // Only the answers go; the stored start index under startKey() stays.
  for (int i = 0; i < questionCount(); ++i) Prefs::DeleteKey(answerKey(i));
  // Blocks further calls of the same hold, which would otherwise delete and log again every frame,
  // until StopReset clears it.
  hasReset = true;
  setText(questionLabel, caption("All your answers have been cleared."));
  Log::info("Quiz answers cleared: " + answerKey(0) + " to " +
                answerKey(std::max(0, questionCount() - 1)),
            node());
}

// Letting go drops the progress, so two short holds do not add up to one reset, and it allows a
// new reset after a completed one.
void QuizBase::StopReset() {
  if (Image* fill = resetFill.get()) fill->fillAmount = 0;
  currentResetDuration = 0;
  hasReset = false;
}

void QuizBase::GoToScene() {
  // Dropped before the scene load is requested, so a tap that comes after this no longer finds the
  // manager through Instance.
  forgetInstance();
  const int lang = Prefs::GetInt("language", 0);
  if (lang != 0 && lang != 1)
    Log::warning("The stored language " + std::to_string(lang) +
                     " is neither 0 nor 1; back to the " + (lang > 0 ? "Malay" : "English") +
                     " quiz menu",
                 node());
  SceneManager::loadSceneAsync(lang > 0 ? "QuizMenu_my" : "QuizMenu");
}

// ---------------------------------------------------------------- answer buttons

void QuizBase::clearChildren(Node* container) {
  if (!container) return;
  // The children are copied first because detaching a node changes the list being walked.
  std::vector<Node*> kids;
  for (auto& c : container->children()) kids.push_back(c.get());
  for (Node* k : kids) {
    k->setActive(false);
    k->setParent(nullptr, false);
    k->destroy();
  }
}

void QuizBase::buildAnswers(Node* container, ObjectiveAnswer* templ, const ObjectiveQuiz& q,
                            int stored, Color correctColor) {
  if (!container || !templ) {
    Log::warning("The quiz has no answer container or answer template: no choices shown", node());
    return;
  }
  for (size_t i = 0; i < q.answers.size(); ++i) {
    Node* n = instantiate(*templ->node(), container);
    n->setName("Answer" + std::to_string(i + 1));
    n->setActive(true);
    n->setLocalScale(Vec3::one());
    auto* a = n->getComponent<ObjectiveAnswer>();
    if (!a) continue;
    if (Label* l = a->label.get()) l->setText(q.answers[i]);
    if (Image* g = a->graphic.get()) {
      // With choice 0 stored and 2 right, button 0 is selected, 2 gets the right colour and the
      // others the default. With -1 stored every button keeps the default, so an unanswered page
      // does not reveal the answer.
      g->color = static_cast<int>(i) == stored ? answerSelected : answerDefault;
      if (stored != -1 && static_cast<int>(i) == q.correctAnswer) g->color = correctColor;
    }
  }
}

}  // namespace el
