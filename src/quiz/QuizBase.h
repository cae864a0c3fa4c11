#pragma once
// What the three quiz managers share: the page labels, the grid of numbered cells, the
// press-and-hold reset, the way back to the quiz menu, and the stored answers under
// "lvl" + difficulty + "_q" + question index (the question shown first under
// "lvl" + difficulty + "_index").
//
// Choices made where the quizzes leave things open, each logged when it happens:
// - a stored start index outside the questions opens the first question;
// - a quiz without questions shows "This quiz has no questions yet." and its buttons do nothing;
// - a correctAnswer outside its question's answers is reported once when the quiz opens; no
//   choice of that question is then shown as right, and it is never counted correct;
// - a "language" other than 0 and 1 takes the menu of the shell's rule (above 0: Malay).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "quiz/QuizContent.h"

namespace el {

class Image;
class Label;
class ObjectiveAnswer;
class RectTransform;

class QuizBase : public Component {
 public:
  Ref<Label> questionLabel;
  Ref<Image> graphic;
  Ref<Label> nextLabel;
  Ref<Label> prevLabel;
  Ref<Label> pageNumber;
  Ref<Node> gridNav;
  Ref<Node> gridNavContainer;
  Ref<Node> gridNavElement;
  Color answerSelected{0.2f, 0.45f, 0.85f, 1};
  Color answerDefault{1, 1, 1, 1};
  int difficulty = 0;
  int currentQuestion = 0;
  float resetDuration = 3;
  float currentResetDuration = 0;
  bool hasReset = false;
  Ref<Node> resetButton;
  Ref<Image> resetFill;
  // The questions' file; the manager's question lists are taken from it when the quiz opens.
  Ref<QuizSet> quiz;

  void describeMethods(Methods& m) override;

  virtual void ShowQuestion(int index) = 0;
  virtual void NextQuestion() = 0;
  virtual void ShowEvaluation() = 0;
  void PrevQuestion();
  void GenerateGridNav();
  void ToggleGridNav();
  void ResetQuestions();
  void StopReset();
  void GoToScene();

  // How many questions the grid and the pages count.
  virtual int questionCount() const = 0;
  std::string answerKey(int index) const;
  std::string startKey() const;
  // The language the quiz shows (0 English, 1 Malay), fixed when it opens.
  int language() const { return language_; }

 protected:
  void describeCommon(Fields& f);
  // Reads the start index (checked against the questions) and builds the grid; false when
  // there are no questions, after showing the empty page.
  bool open(const char* kind);
  void slideHomeButtonIn(Ref<RectTransform> homeButton);
  std::string caption(const std::string& english) const;
  void setText(const Ref<Label>& label, const std::string& text);
  // Next or Previous: the caption, and the button shown only while it has one.
  void setNavCaption(const Ref<Label>& label, const std::string& text);
  void showPicture(const Ref<Picture>& picture);
  void setActive(const Ref<Node>& node, bool active);
  void hideGrid() { setActive(gridNav, false); }
  // The page captions of question `index`: number, Next or Finish, Previous or nothing.
  void pageCaptions(int index);
  void endPageCaptions();
  std::string countMessage(int correct, int total) const;
  // Destroys the children of `container` and takes them off it at once, so new ones number
  // from 0.
  static void clearChildren(Node* container);
  // One answer button per choice, coloured for the stored choice `stored` (-1: none).
  void buildAnswers(Node* container, ObjectiveAnswer* templ, const ObjectiveQuiz& q, int stored,
                    Color correctColor);
  void reportBadAnswers(const std::vector<ObjectiveQuiz>& questions, int firstNumber);
  virtual void forgetInstance() = 0;

  int language_ = 0;
};

}  // namespace el
