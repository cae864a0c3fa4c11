// The subjective and the combined quiz: typed answers stored at every edit and shown again,
// the end pages, Previous from them, the field and the answer buttons taking turns, and typed
// text never landing under another question's key.

#include "QuizFixture.h"

namespace el::testing {
namespace {

using OpenQuiz = QuizFixture;

std::vector<SubjectiveQuiz> fiveOpen() {
  return {open("S1"), open("S2"), open("S3"), open("S4"), open("S5")};
}

TEST_F(OpenQuiz, TypedAnswersAreKeptPerQuestionAndEmptiedOnesRemoved) {
  SubjectiveQuizManager* m = subjective(fiveOpen());
  InputField* f = m->answerField.get();
  f->ActivateInputField();
  TextInput::type("Omboh bergerak ke bawah");
  EXPECT_EQ(Prefs::GetString("lvl2_q0"), "Omboh bergerak ke bawah");
  m->NextQuestion();
  EXPECT_EQ(f->text, "") << "question 2 has no answer yet";
  EXPECT_EQ(Prefs::GetString("lvl2_q0"), "Omboh bergerak ke bawah")
      << "showing question 2 stored nothing";
  EXPECT_FALSE(Prefs::HasKey("lvl2_q1"));
  TextInput::type("x");
  m->PrevQuestion();
  EXPECT_EQ(f->text, "Omboh bergerak ke bawah");
  EXPECT_EQ(Prefs::GetString("lvl2_q1"), "x");
  m->NextQuestion();
  Input::setKey("backspace", true);
  Input::setKey("backspace", false);
  EXPECT_FALSE(Prefs::HasKey("lvl2_q1")) << "an emptied answer is no answer";
  m->ToggleGridNav();
  EXPECT_EQ(cellColours(*m),
            (std::vector<Color>{kSelected, kDefault, kDefault, kDefault, kDefault}));
}

TEST_F(OpenQuiz, TheEndPageAsksForTheInstructorAndPreviousSkipsBackTwo) {
  SubjectiveQuizManager* m = subjective(fiveOpen());
  m->ShowQuestion(4);
  EXPECT_EQ(text(m->nextLabel), "Finish");
  m->NextQuestion();
  EXPECT_EQ(text(m->questionLabel), "Please submit your answers to your instructor for evaluation");
  EXPECT_EQ(text(m->pageNumber), "END");
  EXPECT_EQ(text(m->nextLabel), "");
  EXPECT_EQ(m->currentQuestion, 4) << "the end page stays on the last question";
  EXPECT_TRUE(m->resetButton->activeSelf());
  // The field still shows the last answer and an edit there is the last question's.
  m->answerField->ActivateInputField();
  TextInput::type("last");
  EXPECT_EQ(Prefs::GetString("lvl2_q4"), "last");
  m->PrevQuestion();
  EXPECT_EQ(text(m->questionLabel), "4. S4");
  EXPECT_FALSE(m->resetButton->activeSelf());
}

TEST_F(OpenQuiz, WithoutAFieldTheLastNextOnlyHidesTheGrid) {
  SubjectiveQuizManager* m = subjective(fiveOpen(), false);
  m->ShowQuestion(4);
  m->ToggleGridNav();
  m->NextQuestion();
  EXPECT_EQ(text(m->questionLabel), "5. S5");
  EXPECT_FALSE(m->gridNav->activeSelf());
  m->SaveAnswer();  // nothing to save from
  EXPECT_FALSE(Prefs::HasKey("lvl2_q4"));
}

TEST_F(OpenQuiz, TheCombinedQuizSwitchesBetweenTheFieldAndTheButtons) {
  CombinedQuizManager* m =
      combined({open("S1"), open("S2")}, {choice("O1", 1), choice("O2", 2), choice("O3", 0)});
  ASSERT_EQ(m->gridNavContainer->childCount(), 5u);
  Node* field = m->subjectiveAnswerField->node();
  EXPECT_TRUE(field->activeSelf());
  EXPECT_TRUE(buttons().empty());
  m->subjectiveAnswerField->ActivateInputField();
  TextInput::type("an open answer");
  m->NextQuestion();
  m->NextQuestion();
  frames(1);
  EXPECT_EQ(text(m->questionLabel), "3. O1");
  EXPECT_FALSE(field->activeSelf());
  EXPECT_EQ(buttons().size(), 4u);
  Log::clear();
  select(1);
  EXPECT_TRUE(Log::contains("combined"));
  EXPECT_EQ(Prefs::GetInt("lvl1_q2", -1), 1) << "cell 3 is stored under question index 2";
  EXPECT_EQ(colours(), (std::vector<Color>{kDefault, kCorrect, kDefault, kDefault}));
  select(3);
  EXPECT_EQ(Prefs::GetInt("lvl1_q2", -1), 1) << "only the first tap counts";
  m->ShowQuestion(0);
  frames(1);
  EXPECT_TRUE(field->activeSelf());
  EXPECT_EQ(m->subjectiveAnswerField->text, "an open answer");
  EXPECT_TRUE(buttons().empty());
  // The field hidden on a multiple-choice page stored its text under its own question only.
  EXPECT_EQ(Prefs::GetString("lvl1_q0"), "an open answer");
  EXPECT_FALSE(Prefs::HasKey("lvl1_q1"));
}

TEST_F(OpenQuiz, TheCombinedEndPageMarksTheMultipleChoicePartOnly) {
  CombinedQuizManager* m =
      combined({open("S1"), open("S2")}, {choice("O1", 1), choice("O2", 2), choice("O3", 0)});
  Prefs::SetInt("lvl1_q2", 1);
  Prefs::SetInt("lvl1_q3", 2);
  m->ShowQuestion(4);
  EXPECT_EQ(text(m->nextLabel), "Finish");
  m->NextQuestion();
  EXPECT_EQ(text(m->questionLabel), "Please complete all objective questions for evaluation.");
  EXPECT_EQ(m->currentQuestion, 5);
  EXPECT_FALSE(m->subjectiveAnswerField->node()->activeSelf());
  Prefs::SetInt("lvl1_q4", 3);  // wrong: two right of three, open questions empty
  m->NextQuestion();
  EXPECT_EQ(text(m->questionLabel),
            "Please show your answers to your instructor for a full evaluation. \nYou got 2 "
            "correct out of 3.");
  m->PrevQuestion();
  frames(1);
  EXPECT_EQ(text(m->questionLabel), "5. O3")
      << "Previous from the end page shows the last question";
  EXPECT_EQ(colours(), (std::vector<Color>{kCorrect, kDefault, kDefault, kSelected}));
}

TEST_F(OpenQuiz, ATapOnAStaleButtonOfAnOpenPageStoresNothing) {
  CombinedQuizManager* m = combined({open("S1")}, {choice("O1", 1)});
  m->ShowQuestion(1);
  frames(1);
  ObjectiveAnswer* stale = buttons().at(0);
  m->currentQuestion = 0;  // as if the page had moved on to the open question
  stale->Select();
  EXPECT_FALSE(Prefs::HasKey("lvl1_q0"));
  // A combined quiz without multiple-choice questions ends without a count.
  ASSERT_TRUE(rt.loadNow("Quiz"));
  m = combined({open("S1")}, {});
  m->NextQuestion();
  EXPECT_EQ(text(m->questionLabel),
            "Please show your answers to your instructor for a full evaluation.");
}

}  // namespace
}  // namespace el::testing
