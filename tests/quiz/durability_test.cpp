// An answer is on disk when the tap or the keystroke that made it returns: a child process that
// answers and is then killed outright (SIGKILL, no clean-up of any kind) leaves it for the next
// run to read.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "QuizFixture.h"

namespace el::testing {
namespace {

namespace fs = std::filesystem;

class Durability : public QuizFixture {
 protected:
  void SetUp() override {
    QuizFixture::SetUp();
    dir = fs::temp_directory_path() /
          ("quiz_durability_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    setCurrentSettings(nullptr);
    fs::remove_all(dir);
  }
  // Runs `answer` in a child on a store in `dir`, which kills itself the moment it returns.
  void answerAndDie(const std::function<void()>& answer) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      SettingsStore store;
      store.open(dir / "settings.db");
      setCurrentSettings(&store);
      answer();
      ::kill(::getpid(), SIGKILL);
      ::_exit(3);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child must die by the kill";
  }
  fs::path dir;
};

TEST_F(Durability, ATapSurvivesAKillRightAfterIt) {
  answerAndDie([this] {
    objective({choice("Q1", 1), choice("Q2", 0)});
    select(3);
  });
  SettingsStore s;
  s.open(dir / "settings.db");
  EXPECT_EQ(s.getInt("lvl0_q0", -1), 3);
}

TEST_F(Durability, EveryKeystrokeSurvivesAKillRightAfterIt) {
  answerAndDie([this] {
    SubjectiveQuizManager* m = subjective({open("S1")});
    m->answerField->ActivateInputField();
    for (const char* k : {"O", "m", "b", "o", "h", " \xC3\xA9"}) TextInput::type(k);
  });
  SettingsStore s;
  s.open(dir / "settings.db");
  EXPECT_EQ(s.getString("lvl2_q0"), "Omboh \xC3\xA9");
}

}  // namespace
}  // namespace el::testing
