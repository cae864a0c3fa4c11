/*
 * Builds a quiz page node by node in an otherwise empty scene and drives it frame by frame.
 * SetUp() clears log, preferences and input; then objective(), subjective() or combined() creates
 * a manager, has page() wire the shared parts, adds the questions and runs one frame, on which the
 * quiz opens. The answer and field helpers build under the root that page() records, so page()
 * must run first. Tests act through select(), the hold button or the manager and read back labels
 * and colours.
 */
#pragma once
// A quiz page built in code, as the quiz scenes lay it out: labels, picture, grid panel with its
// cell template, answer container with its button template, a text field, the reset button.
// The fixture runs it on a simulated clock with an empty settings store and a quiet log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/App.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/TextInput.h"
#include "platform/store/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "quiz/CombinedQuizManager.h"
#include "quiz/ObjectiveAnswer.h"
#include "quiz/ObjectiveQuizManager.h"
#include "quiz/SubjectiveQuizManager.h"

namespace el::testing {

// Three distinct colours, so a comparison tells which one the quiz picked. The subjective quiz
// gets no correct colour, having no choices to mark.
inline const Color kSelected{0.9f, 0.7f, 0.2f, 1}, kDefault{1, 1, 1, 1},
    kCorrect{0.2f, 0.7f, 0.3f, 1};

// `correct` counts from 0 and is not checked, so a test can pass one outside the choices.
// choice("Q2", 0, 2) gives "Q2 choice 0", the right one, and "Q2 choice 1".
inline ObjectiveQuiz choice(const std::string& q, int correct, int answers = 4) {
  ObjectiveQuiz o;
  o.question = q;
  for (int i = 0; i < answers; ++i) o.answers.push_back(q + " choice " + std::to_string(i));
  o.correctAnswer = correct;
  return o;
}

inline SubjectiveQuiz open(const std::string& q) {
  SubjectiveQuiz s;
  s.question = q;
  s.answer = "model answer";
  return s;
}

class QuizFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    app::registerAllTypes();
    Log::setEcho(false);
    Log::clear();
    Prefs::DeleteAll();
    Input::reset();
    TextInput::reset();
    Time::setTargetFrameRate(-1);
    // The loader adds no nodes and reports success, so loading "Quiz" again within a test gives an
    // empty scene to build another page in.
    SceneSource src{{"Quiz", "QuizMenu", "QuizMenu_my"},
                    [](const std::string&, Scene&) { return true; }};
    rt.setSceneSource(src);
    ASSERT_TRUE(rt.loadNow("Quiz"));
  }

  Node* ui(Node* parent, const std::string& name) {
    Node* n = parent->addChild(name);
    n->addComponent<RectTransform>();
    return n;
  }
  Label* labelAt(Node* parent, const std::string& name) {
    return ui(parent, name)->addComponent<Label>();
  }

  // The page every quiz kind shares, wired into `m`.
  void page(QuizBase& m) {
    Node* canvas = rt.activeScene()->createRoot("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
    root = canvas;
    m.questionLabel = labelAt(canvas, "Question");
    m.graphic = ui(canvas, "Picture")->addComponent<Image>();
    m.nextLabel = labelAt(canvas, "Next");
    m.prevLabel = labelAt(canvas, "Prev");
    m.pageNumber = labelAt(canvas, "Page");
    m.gridNav = ui(canvas, "Grid");
    m.gridNavContainer = ui(m.gridNav.get(), "Cells");
    Node* templates = ui(canvas, "Templates");
    // Inactive, so the templates under it do not show on the page themselves.
    templates->setActive(false);
    Node* cell = ui(templates, "Cell");
    cell->addComponent<Image>();
    auto* gnb = cell->addComponent<GridNavButton>();
    gnb->label = labelAt(cell, "Number");
    m.gridNavElement = cell;
    Node* reset = ui(canvas, "Reset");
    hold = reset->addComponent<HoldButton>();
    // Bound by method name in a string: after a rename in the manager this still compiles but no
    // longer names a method.
    hold->onHold.bound.push_back({&m, "ResetQuestions", ArgType::None, ""});
    hold->onRelease.bound.push_back({&m, "StopReset", ArgType::None, ""});
    m.resetButton = reset;
    m.resetFill = ui(reset, "Fill")->addComponent<Image>();
    m.answerSelected = kSelected;
    m.answerDefault = kDefault;
  }
  // Needs page() first, for root and its Templates node. The template goes there and not into the
  // container, so buttons() does not count it.
  Node* answerContainer(Ref<ObjectiveAnswer>& templ) {
    Node* container = ui(root, "Answers");
    container->addComponent<LayoutGroup>();
    Node* b = ui(root->find("Templates"), "Answer");
    b->addComponent<Image>();
    auto* a = b->addComponent<ObjectiveAnswer>();
    a->graphic = b->getComponent<Image>();
    a->label = labelAt(b, "Text");
    templ = a;
    return container;
  }
  InputField* textField(QuizBase& m) {
    Node* f = ui(root, "Field");
    auto* field = f->addComponent<InputField>();
    field->multiLine = true;
    field->textComponent = labelAt(f, "Text");
    field->onValueChanged.bound.push_back({&m, "SaveAnswer", ArgType::None, ""});
    return field;
  }

  ObjectiveQuizManager* objective(std::vector<ObjectiveQuiz> qs) {
    auto* m = rt.activeScene()->createRoot("ObjectiveQuiz")->addComponent<ObjectiveQuizManager>();
    page(*m);
    m->answerContainer = answerContainer(m->answerTemplate);
    m->answerCorrect = kCorrect;
    // Set before the first frame, which opens the quiz and makes one grid cell per question. A
    // stored start index must likewise be in place before this call.
    m->questions = std::move(qs);
    frames(1);
    return m;
  }
  SubjectiveQuizManager* subjective(std::vector<SubjectiveQuiz> qs, bool withField = true) {
    auto* m = rt.activeScene()->createRoot("SubjectiveQuiz")->addComponent<SubjectiveQuizManager>();
    page(*m);
    if (withField) m->answerField = textField(*m);
    m->questions = std::move(qs);
    frames(1);
    return m;
  }
  // Open questions are numbered first: with two open and three multiple-choice ones, the first
  // multiple-choice question has index 2 and shows as "3.".
  CombinedQuizManager* combined(std::vector<SubjectiveQuiz> open,
                                std::vector<ObjectiveQuiz> choices) {
    auto* m = rt.activeScene()->createRoot("CombinedQuiz")->addComponent<CombinedQuizManager>();
    page(*m);
    m->objectiveAnswerContainer = answerContainer(m->objectiveAnswerTemplate);
    m->subjectiveAnswerField = textField(*m);
    m->answerCorrect = kCorrect;
    m->subjectiveQuestions = std::move(open);
    m->objectiveQuestions = std::move(choices);
    frames(1);
    return m;
  }

  // The answer buttons now shown, in order (pending destroys left out).
  std::vector<ObjectiveAnswer*> buttons() {
    std::vector<ObjectiveAnswer*> out;
    if (Node* c = root->find("Answers"))
      for (auto& ch : c->children())
        if (!ch->destroyPending())
          if (auto* a = ch->getComponent<ObjectiveAnswer>()) out.push_back(a);
    return out;
  }
  std::vector<Color> colours() {
    std::vector<Color> out;
    for (ObjectiveAnswer* a : buttons()) out.push_back(a->graphic->color);
    return out;
  }
  std::vector<Color> cellColours(QuizBase& m) {
    std::vector<Color> out;
    for (auto& ch : m.gridNavContainer->children()) out.push_back(ch->getComponent<Image>()->color);
    return out;
  }
  void select(int i) {
    // at() throws on an index past the shown buttons; a negative one turns into a huge size_t and
    // throws as well.
    buttons().at(static_cast<size_t>(i))->Select();
    frames(1);  // the buttons of a page change take effect at the frame's end
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.frame(kFrame);
  }
  std::string text(const Ref<Label>& l) { return l->text; }

  // Seconds per simulated frame, so waits are counted in frames: 90 make 1.5 s, 180 the 3 s of a
  // full reset hold.
  static constexpr double kFrame = 1.0 / 60;
  Runtime rt;
  Node* root = nullptr;
  HoldButton* hold = nullptr;
};

}  // namespace el::testing
