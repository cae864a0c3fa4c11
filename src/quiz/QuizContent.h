#pragma once
// The questions of the quizzes. A quiz's questions live in a file of their own under
// assets/quizzes/ (a QuizSet: its open questions and its multiple-choice questions, each with
// its English and its Malay text), and the quiz scenes refer to it; a manager takes the
// questions in the language its scene shows (content::captionLanguage) when it opens.
//
//   { "type": "QuizSet",
//     "subjective": [ { "graphic": "pictures/...png",
//                       "english": { "question": "...", "answer": "model answer" },
//                       "malay":   { "question": "...", "answer": "..." } } ],
//     "objective":  [ { "graphic": "pictures/...png", "correctAnswer": 2,
//                       "english": { "question": "...", "answers": ["...", "...", "...", "..."] },
//                       "malay":   { "question": "...", "answers": [...] } } ] }
//
// Both languages share the picture and the correct answer's position, so the English and the
// Malay quiz line up question for question and keep the same stored answers.

#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"
#include "platform/ui/Picture.h"

namespace el {

// A question as a quiz shows it.
struct Question {
  std::string question;
  Ref<Picture> graphic;  // may be absent
  void describe(Fields& f) {
    f("question", question);
    f("graphic", graphic);
  }
};

// A multiple-choice question: `correctAnswer` is the 0-based position of the right choice.
struct ObjectiveQuiz : Question {
  std::vector<std::string> answers;
  int correctAnswer = 0;
  void describe(Fields& f) {
    Question::describe(f);
    f("answers", answers);
    f("correctAnswer", correctAnswer);
  }
};

// An open question with the model answer an instructor marks against; the quiz never shows it.
struct SubjectiveQuiz : Question {
  std::string answer;
  void describe(Fields& f) {
    Question::describe(f);
    f("answer", answer);
  }
};

struct ObjectiveText {
  std::string question;
  std::vector<std::string> answers;
  void describe(Fields& f) {
    f("question", question);
    f("answers", answers);
  }
};

struct SubjectiveText {
  std::string question;
  std::string answer;
  void describe(Fields& f) {
    f("question", question);
    f("answer", answer);
  }
};

struct ObjectiveItem {
  Ref<Picture> graphic;
  int correctAnswer = 0;
  ObjectiveText english, malay;
  void describe(Fields& f) {
    f("graphic", graphic);
    f("correctAnswer", correctAnswer);
    f("english", english);
    f("malay", malay);
  }
};

struct SubjectiveItem {
  Ref<Picture> graphic;
  SubjectiveText english, malay;
  void describe(Fields& f) {
    f("graphic", graphic);
    f("english", english);
    f("malay", malay);
  }
};

class QuizSet final : public Asset {
 public:
  static constexpr const char* kTypeName = "QuizSet";
  const char* typeName() const override { return kTypeName; }

  std::vector<SubjectiveItem> subjective;
  std::vector<ObjectiveItem> objective;

  void describe(Fields& f) override {
    f("subjective", subjective);
    f("objective", objective);
  }

  // The questions in `language` (0 English, 1 Malay; a missing Malay text falls back to the
  // English one).
  std::vector<ObjectiveQuiz> objectiveQuestions(int language) const;
  std::vector<SubjectiveQuiz> subjectiveQuestions(int language) const;

  // What is wrong with the content, one "PLACE: WHAT" a problem: an empty question, answer or
  // model answer, a correctAnswer outside its answers, Malay and English with different
  // numbers of answers, fewer than two choices.
  std::vector<std::string> problems() const;
};

}  // namespace el
