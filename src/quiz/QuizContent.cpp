/*
 * Flattens the two-language question items into the one-language lists the managers show, and
 * checks the content for mistakes. Both list functions give one entry per item in file order
 * whatever the language, which lets answers stored by index hold for either language. The checks
 * in problems only report; the list functions do not filter by them.
 */
#include "quiz/QuizContent.h"

namespace el {

namespace {
// Chooses the text as a whole: once the Malay question is non-empty, its answers are used too,
// even if they are empty. A language other than 1 gives English. The result refers to an argument,
// so the item must outlive it.
template <class T>
const T& pick(const T& english, const T& malay, int language) {
  return language == 1 && !malay.question.empty() ? malay : english;
}

// An empty string counts as blank too. This is stricter than pick, which accepts a question made
// only of spaces.
bool blank(const std::string& s) { return s.find_first_not_of(" \t\n") == std::string::npos; }
}  // namespace

std::vector<ObjectiveQuiz> QuizSet::objectiveQuestions(int language) const {
  std::vector<ObjectiveQuiz> out;
  for (const ObjectiveItem& item : objective) {
    const ObjectiveText& t = pick(item.english, item.malay, language);
    ObjectiveQuiz q;
    q.question = t.question;
    q.graphic = item.graphic;
    q.answers = t.answers;
    // Copied without a range check; the managers compare it with the answers when they use it.
    q.correctAnswer = item.correctAnswer;
    out.push_back(std::move(q));
  }
  return out;
}

std::vector<SubjectiveQuiz> QuizSet::subjectiveQuestions(int language) const {
  std::vector<SubjectiveQuiz> out;
  for (const SubjectiveItem& item : subjective) {
    const SubjectiveText& t = pick(item.english, item.malay, language);
    SubjectiveQuiz q;
    q.question = t.question;
    q.graphic = item.graphic;
    q.answer = t.answer;
    out.push_back(std::move(q));
  }
  return out;
}

std::vector<std::string> QuizSet::problems() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < subjective.size(); ++i) {
    const std::string at = "subjective[" + std::to_string(i) + "]";
    const SubjectiveItem& q = subjective[i];
    for (auto [lang, t] : {std::pair{"english", &q.english}, std::pair{"malay", &q.malay}}) {
      if (blank(t->question)) out.push_back(at + "." + lang + ".question: empty question");
      if (blank(t->answer)) out.push_back(at + "." + lang + ".answer: no model answer");
    }
  }
  for (size_t i = 0; i < objective.size(); ++i) {
    const std::string at = "objective[" + std::to_string(i) + "]";
    const ObjectiveItem& q = objective[i];
    for (auto [lang, t] : {std::pair{"english", &q.english}, std::pair{"malay", &q.malay}}) {
      if (blank(t->question)) out.push_back(at + "." + lang + ".question: empty question");
      if (t->answers.size() < 2)
        out.push_back(at + "." + lang + ".answers: " + std::to_string(t->answers.size()) +
                      " choices; a question needs at least 2");
      for (size_t k = 0; k < t->answers.size(); ++k)
        if (blank(t->answers[k]))
          out.push_back(at + "." + lang + ".answers[" + std::to_string(k) + "]: empty choice");
      // Checked per language, as the lists may differ in length: position 3 with 4 English and 3
      // Malay answers is reported for Malay only, and the unequal counts are reported below.
      if (q.correctAnswer < 0 || static_cast<size_t>(q.correctAnswer) >= t->answers.size())
        out.push_back(at + ".correctAnswer: " + std::to_string(q.correctAnswer) +
                      " is outside the " + std::to_string(t->answers.size()) + " " + lang +
                      " answers");
    }
    if (q.english.answers.size() != q.malay.answers.size())
      out.push_back(at + ": " + std::to_string(q.english.answers.size()) + " English answers but " +
                    std::to_string(q.malay.answers.size()) + " Malay ones");
  }
  return out;
}

}  // namespace el
