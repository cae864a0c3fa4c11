// The content check of topics and quizzes, on a small asset folder made wrong on purpose: each
// fault is reported with its file and place, and the right content passes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "learn/LearnTypes.h"
#include "platform/core/Log.h"
#include "quiz/QuizTypes.h"
#include "tools/content/ContentTool.h"

namespace el::tools {
namespace {

namespace fs = std::filesystem;

// Builds a throwaway asset folder, runs the content tool's "check" command on it within the test
// process and searches the printed output for the expected reports. SetUp writes the files the
// tests share; each test then adds its quiz, its topic and the Quiz and Learn scenes, overwriting
// a shared file where it needs another version, and calls check() last. reported() reads what that
// latest check() left in `out`, so it means nothing before the first call.
class LearningChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    root = fs::temp_directory_path() /
           ("learning_checks_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An aborted run skips TearDown, and its process id can come round again, so leftovers are
    // removed before writing.
    fs::remove_all(root);
    write("text/captions.json", R"({"type": "Captions", "captions": []})");
    write("videos/piston.html", "<html></html>");
    write("scenes/build.json", R"(["Quiz", "Quiz_my", "Learn"])");
    // With empty "nodes" the overlay inherits the whole Quiz scene, including the quiz file it
    // asks.
    write("scenes/Quiz_my.json", R"({"base": "Quiz", "language": 1, "nodes": {}})");
  }
  void TearDown() override { fs::remove_all(root); }
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    // The stream is a temporary: it is closed at the end of the statement, so the text is on disk
    // before check() reads it. Opening it truncates, which lets a test replace a file written by
    // SetUp.
    std::ofstream(root / rel, std::ios::binary) << text;
  }
  int check() {
    // Drops the output of an earlier call, so reported() can't match stale lines; `err` keeps
    // accumulating.
    out.str("");
    return runContentCommand({"check", root.string()}, out, err, [] {
      registerQuizTypes();
      registerLearnTypes();
    });
  }
  bool reported(const std::string& file, const std::string& fragment) const {
    std::istringstream lines(out.str());
    // Both conditions must hold on one line: it starts with the file and ": " (rfind at position 0
    // is a prefix test) and has the fragment somewhere in it. A line that merely mentions the file
    // further on doesn't count.
    for (std::string line; std::getline(lines, line);)
      if (line.rfind(file + ": ", 0) == 0 && line.find(fragment) != std::string::npos) return true;
    return false;
  }
  // Both arguments are pasted into the JSON unescaped, so they must not contain quotes or
  // backslashes.
  void quizScene(const std::string& manager, const std::string& file) {
    write("scenes/Quiz.json", R"({"nodes": [{"name": "Quiz", "components": [{"type": ")" + manager +
                                  R"(", "quiz": ")" + file + R"("}]}]})");
  }
  void learnScene(const std::string& topicFile, bool withVideos = true) {
    // The text carries its own trailing comma, so the JSON stays valid when the list is left out.
    // The node V with its TopicVideos is written either way; just the manager's list goes missing.
    std::string lists = withVideos ? R"("VideoSubTopics": ["C/V"],)" : "";
    write("scenes/Learn.json", R"({"nodes": [{"name": "C", "components": [{"type": "RectTransform"},
      {"type": "LearnModuleManager", "NotesSubTopics": ["C/N"], )" +
                                   lists + R"( "Topics": ["C/B"]}],
      "children": [
        {"name": "N", "components": [{"type": "RectTransform"}, {"type": "TopicNotes", "topic": ")" +
                                   topicFile + R"("}]},
        {"name": "V", "components": [{"type": "RectTransform"}, {"type": "TopicVideos", "topic": ")" +
                                   topicFile + R"("}]},
        {"name": "B", "components": [{"type": "RectTransform"}]}]}]})");
  }
  // The question has two English answers, `a` and "b", so `correct` may be 0 or 1; other values
  // are written as they are, to provoke a report. Two Malay answers are written for `malayAnswers`
  // 2 and three for any other value.
  static std::string choice(const char* q, const char* a, int correct, int malayAnswers = 2) {
    std::string malay = malayAnswers == 2 ? R"(["x", "y"])" : R"(["x", "y", "z"])";
    return std::string(R"({"correctAnswer": )") + std::to_string(correct) +
           R"(, "english": {"question": ")" + q + R"(", "answers": [")" + a +
           R"(", "b"]}, "malay": {"question": "S", "answers": )" + malay + "}}";
  }
  fs::path root;
  std::ostringstream out, err;
};

constexpr const char* kGoodTopic = R"({"type": "Topic",
  "english": {"title": "The four strokes", "paragraphs": ["Intake, compression, power, exhaust."]},
  "malay": {"title": "Empat lejang", "paragraphs": ["Sedutan, mampatan, kuasa, ekzos."]},
  "videos": [{"url": "asset://videos/piston.html", "english": "Piston", "malay": "Omboh"},
             {"url": "https://example.org/crank", "english": "Crank", "malay": "Engkol"}]})";

TEST_F(LearningChecksTest, QuizFaultsAreNamedWithTheirFileAndPlace) {
  // Question 0 is in order. Question 1 has no text, and its correct answer 2 is past the last
  // index 1. Question 2 has an empty first choice and three Malay answers against two English
  // ones.
  write("quizzes/q.json", R"({"type": "QuizSet", "objective": [)" +
                              choice("Which stroke?", "Power", 0) + ", " + choice("", "Power", 2) +
                              ", " + choice("Which part?", "", 1, 3) + "]}");
  quizScene("ObjectiveQuizManager", "quizzes/q.json");
  learnScene("topics/t.json");
  write("topics/t.json", kGoodTopic);
  EXPECT_EQ(check(), 1);
  const std::string f = "assets/quizzes/q.json";
  EXPECT_TRUE(reported(f, "objective[1].english.question: empty question")) << out.str();
  // The same question already has a report for its empty text: one problem must not hide the next.
  EXPECT_TRUE(reported(f, "objective[1].correctAnswer: 2 is outside the 2 english answers"));
  EXPECT_TRUE(reported(f, "objective[2].english.answers[0]: empty choice"));
  EXPECT_TRUE(reported(f, "objective[2]: 2 English answers but 3 Malay ones"));
  EXPECT_FALSE(reported(f, "objective[0]")) << "a sound question is not reported";
  // The Malay overlay asks the same file, so it is not reported as out of line.
  EXPECT_FALSE(reported("assets/scenes/Quiz_my.json", "asks"));
}

TEST_F(LearningChecksTest, AMalayQuizAskingOtherQuestionsAndAKindWithoutItsQuestionsAreReported) {
  write("quizzes/open.json",
        R"({"type": "QuizSet", "subjective": [{"english": {"question": "Why?", "answer": "So."},
    "malay": {"question": "Mengapa?", "answer": "Begitu."}}]})");
  write("quizzes/other.json",
        R"({"type": "QuizSet", "subjective": [{"english": {"question": "How?", "answer": "So."},
    "malay": {"question": "Bagaimana?", "answer": ""}}]})");
  quizScene("CombinedQuizManager", "quizzes/open.json");
  // Replaces the overlay from SetUp with one that changes the manager's "quiz", so the two
  // languages ask different files.
  write("scenes/Quiz_my.json", R"({"base": "Quiz", "language": 1, "nodes": {"Quiz": {"components":
    {"CombinedQuizManager": {"quiz": "quizzes/other.json"}}}}})");
  learnScene("topics/t.json");
  write("topics/t.json", kGoodTopic);
  EXPECT_EQ(check(), 1);
  // This quiz file has only a "subjective" list, while the scene's CombinedQuizManager also needs
  // multiple-choice questions.
  EXPECT_TRUE(reported("assets/quizzes/open.json", "no multiple-choice questions")) << out.str();
  EXPECT_TRUE(reported("assets/scenes/Quiz_my.json", "asks \"quizzes/other.json\"")) << out.str();
  // Only the overlay names other.json, yet the empty Malay answer inside it is still found.
  EXPECT_TRUE(reported("assets/quizzes/other.json", "subjective[0].malay.answer: no model answer"));
}

TEST_F(LearningChecksTest, TopicsNeedNotesPicturesVideoListsAndPagesThatExist) {
  write("quizzes/q.json",
        R"({"type": "QuizSet", "objective": [)" + choice("Which stroke?", "Power", 0) + "]}");
  quizScene("ObjectiveQuizManager", "quizzes/q.json");
  // The second English paragraph is a lone space: it is reported as empty but still counts, giving
  // 2 against 1 in Malay. No "picture" is set, and the page missing.html is never written.
  write("topics/t.json", R"({"type": "Topic",
    "english": {"title": "Valves", "paragraphs": ["Open and close.", " "]},
    "malay": {"title": "", "paragraphs": ["Buka dan tutup."]},
    "videos": [{"url": "asset://videos/missing.html", "english": "Valve", "malay": "Injap"},
               {"url": "not a link", "english": "Cam", "malay": "Sesondol"}]})");
  learnScene("topics/t.json", false);
  EXPECT_EQ(check(), 1);
  const std::string f = "assets/topics/t.json";
  EXPECT_TRUE(reported(f, "english.paragraphs[1]: empty paragraph")) << out.str();
  EXPECT_TRUE(reported(f, "malay.title: no title"));
  EXPECT_TRUE(reported(f, "english.picture: no picture"));
  EXPECT_TRUE(reported(f, "paragraphs: 2 in English but 1 in Malay"));
  EXPECT_TRUE(reported(f, "videos[0].url: the page \"videos/missing.html\""));
  EXPECT_TRUE(reported(f, "videos[1].url: \"not a link\" is not a well-formed absolute URI"));
  // The position in the list counts from 0 and the topic number from 1, so both refer to the same
  // topic.
  EXPECT_TRUE(reported("assets/scenes/Learn.json", "VideoSubTopics[0]: topic 1 has no video list"));
}

}  // namespace
}  // namespace el::tools
