// The objective quiz and its answer buttons and grid cells: opening, the first tap stored and
// final, the colours, the end page's counts, the reset hold, the way back to the menu, and the
// choices made for content the quiz cannot show (an empty list, a bad start or correct answer).

#include "QuizFixture.h"

namespace el::testing {
namespace {

using Quiz = QuizFixture;

std::vector<ObjectiveQuiz> five() {
  return {choice("Q1", 1), choice("Q2", 0), choice("Q3", 3), choice("Q4", 2), choice("Q5", 1)};
}

TEST_F(Quiz, AFreshQuizOpensOnTheFirstQuestionWithNothingChosen) {
  ObjectiveQuizManager* m = objective(five());
  EXPECT_EQ(ObjectiveQuizManager::Instance.get(), m);
  EXPECT_EQ(text(m->questionLabel), "1. Q1");
  EXPECT_EQ(text(m->pageNumber), "1");
  EXPECT_EQ(text(m->nextLabel), "Next");
  EXPECT_EQ(text(m->prevLabel), "");
  EXPECT_EQ(colours(), std::vector<Color>(4, kDefault));
  EXPECT_FALSE(m->gridNav->activeSelf());
  EXPECT_FALSE(m->resetButton->activeSelf());
  ASSERT_EQ(m->gridNavContainer->childCount(), 5u);
  EXPECT_EQ(m->gridNavContainer->child(4)->getComponentInChildren<Label>(true)->text, "5");
  m->ShowQuestion(4);
  EXPECT_EQ(text(m->nextLabel), "Finish");
  EXPECT_EQ(text(m->prevLabel), "Previous");
}

TEST_F(Quiz, TheFirstTapIsStoredAndFinalAndTheRightChoiceShows) {
  ObjectiveQuizManager* m = objective(five());
  select(2);  // wrong: question 1's right choice is 1
  EXPECT_EQ(Prefs::GetInt("lvl0_q0", -1), 2);
  EXPECT_EQ(colours(), (std::vector<Color>{kDefault, kCorrect, kSelected, kDefault}));
  Log::clear();
  select(1);  // a second tap: logged, nothing changes
  EXPECT_TRUE(Log::contains("objective"));
  EXPECT_EQ(Prefs::GetInt("lvl0_q0", -1), 2);
  EXPECT_EQ(colours(), (std::vector<Color>{kDefault, kCorrect, kSelected, kDefault}));
  m->NextQuestion();
  frames(1);
  select(0);  // right: the correct colour wins over the selected one
  EXPECT_EQ(colours(), (std::vector<Color>{kCorrect, kDefault, kDefault, kDefault}));
  // Coming back shows what the tap showed.
  m->PrevQuestion();
  frames(1);
  EXPECT_EQ(colours(), (std::vector<Color>{kDefault, kCorrect, kSelected, kDefault}));
  // The grid colours the answered cells when shown.
  m->ToggleGridNav();
  EXPECT_TRUE(m->gridNav->activeSelf());
  EXPECT_EQ(cellColours(*m),
            (std::vector<Color>{kSelected, kSelected, kDefault, kDefault, kDefault}));
  // A cell opens its question and closes the grid.
  m->gridNavContainer->child(3)->getComponent<GridNavButton>()->ShowQuestion();
  frames(1);
  EXPECT_EQ(text(m->questionLabel), "4. Q4");
  EXPECT_FALSE(m->gridNav->activeSelf());
}

TEST_F(Quiz, TheEndPageCountsOnlyWhenEveryQuestionIsAnswered) {
  ObjectiveQuizManager* m = objective(five());
  const int picks[] = {1, 0, 0, 2, 3};  // three right: questions 1, 2 and 4
  for (int i = 0; i < 4; ++i) {
    select(picks[i]);
    m->NextQuestion();
    frames(1);
  }
  m->NextQuestion();  // question 5 unanswered
  frames(1);
  EXPECT_EQ(text(m->questionLabel), "Please complete all questions before evaluating.");
  EXPECT_EQ(m->currentQuestion, 5);
  EXPECT_EQ(text(m->pageNumber), "END");
  EXPECT_EQ(text(m->nextLabel), "");
  EXPECT_EQ(text(m->prevLabel), "Previous");
  EXPECT_TRUE(m->resetButton->activeSelf());
  EXPECT_TRUE(buttons().empty());
  m->PrevQuestion();  // back to the last question
  frames(1);
  EXPECT_EQ(text(m->questionLabel), "5. Q5");
  select(picks[4]);
  m->NextQuestion();
  frames(1);
  EXPECT_EQ(text(m->questionLabel), "You got 3 correct out of 5.");
  m->NextQuestion();  // Next on the end page computes it again
  EXPECT_EQ(text(m->questionLabel), "You got 3 correct out of 5.");
  EXPECT_FALSE(m->graphic->enabled()) << "no picture on the end page";
}

TEST_F(Quiz, TheResetNeedsTheWholeHoldClearsOnceAndKeepsTheStartIndex) {
  ObjectiveQuizManager* m = objective(five());
  for (int i = 0; i < 5; ++i) Prefs::SetInt("lvl0_q" + std::to_string(i), 1);
  Prefs::SetInt("lvl0_index", 0);
  m->ShowEvaluation();
  ASSERT_TRUE(hold->press());
  frames(90);  // 1.5 s of 3
  EXPECT_NEAR(m->resetFill->fillAmount, 0.5f, 0.01f);
  hold->release();
  EXPECT_EQ(m->resetFill->fillAmount, 0);
  EXPECT_EQ(m->currentResetDuration, 0);
  EXPECT_TRUE(Prefs::HasKey("lvl0_q4")) << "released early: nothing cleared";
  ASSERT_TRUE(hold->press());
  frames(180);  // exactly 3 s of 1/60 s frames completes it
  EXPECT_TRUE(m->hasReset);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Prefs::HasKey("lvl0_q" + std::to_string(i)));
  EXPECT_TRUE(Prefs::HasKey("lvl0_index"));
  EXPECT_EQ(text(m->questionLabel), "All your answers have been cleared.");
  Prefs::SetInt("lvl0_q0", 1);
  frames(60);  // still held: nothing more happens
  EXPECT_TRUE(Prefs::HasKey("lvl0_q0"));
  hold->release();
  EXPECT_FALSE(m->hasReset);
}

TEST_F(Quiz, TheHomeButtonTakesTheMenuOfTheStoredLanguage) {
  struct Case {
    int language;
    const char* menu;
    bool warned;
  } cases[] = {{0, "QuizMenu", false},
               {1, "QuizMenu_my", false},
               {5, "QuizMenu_my", true},
               {-2, "QuizMenu", true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(rt.loadNow("Quiz"));
    ObjectiveQuizManager* m = objective(five());
    Prefs::SetInt("language", c.language);
    Log::clear();
    m->GoToScene();
    EXPECT_FALSE(ObjectiveQuizManager::Instance);
    frames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), c.menu) << c.language;
    EXPECT_EQ(Log::contains("neither 0 nor 1"), c.warned) << c.language;
  }
}

TEST_F(Quiz, ContentItCannotShowGivesALogLineAndAUsablePage) {
  // A start index outside the questions opens the first.
  Prefs::SetInt("lvl0_index", 9);
  ObjectiveQuizManager* m = objective(five());
  EXPECT_EQ(m->currentQuestion, 0);
  EXPECT_EQ(text(m->questionLabel), "1. Q1");
  EXPECT_TRUE(Log::contains("lvl0_index = 9 is outside its 5 questions"));

  // A correct answer outside the choices: reported once, never shown or counted as right.
  ASSERT_TRUE(rt.loadNow("Quiz"));
  Prefs::DeleteAll();
  Log::clear();
  m = objective({choice("Q1", 7), choice("Q2", 0, 2)});
  EXPECT_TRUE(Log::contains("Question 1: its correct answer 7 is outside its 4 answers"));
  select(3);
  EXPECT_EQ(colours(), (std::vector<Color>{kDefault, kDefault, kDefault, kSelected}));
  m->NextQuestion();
  frames(1);
  select(0);
  m->NextQuestion();
  EXPECT_EQ(text(m->questionLabel), "You got 1 correct out of 2.");

  // No questions at all: an empty page whose buttons do nothing.
  ASSERT_TRUE(rt.loadNow("Quiz"));
  Log::clear();
  m = objective({});
  EXPECT_TRUE(Log::contains("the quiz has no questions"));
  EXPECT_EQ(text(m->questionLabel), "This quiz has no questions yet.");
  m->NextQuestion();
  m->PrevQuestion();
  m->ToggleGridNav();
  m->ShowEvaluation();
  frames(2);
  EXPECT_EQ(text(m->questionLabel), "This quiz has no questions yet.");
  EXPECT_EQ(m->gridNavContainer->childCount(), 0u);
}

}  // namespace
}  // namespace el::testing
