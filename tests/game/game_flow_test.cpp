// The game's flow on small scenes: the score of each fill by the time since the last one, the
// cost of a detach, completion after the expected count of fills, the clock and the score's
// clock standing still at time scale 0, and whether the last fill scores.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/GameManager.h"
#include "game/GameScore.h"
#include "game/GameTimer.h"
#include "platform/core/Time.h"
#include "platform/ui/Label.h"

namespace el::game {
namespace {

using el::testing::GameFixture;

class GameFlowTest : public GameFixture {
 protected:
  // `count` slots in a row, each with its part beside it; the score before or after the manager.
  void startFlow(int count, int total, bool scoreFirst = true) {
    startGame([=, this](Scene& s) {
      Node* g = s.createRoot("Game");
      auto addScore = [&] {
        score = g->addComponent<GameScore>();
        score->scoreLabel = s.createRoot("ScoreLabel")->addComponent<Label>();
      };
      if (scoreFirst) addScore();
      manager = g->addComponent<GameManager>();
      manager->totalAttachments = total;
      manager->onGameComplete.addListener([this] { ++completions; });
      if (!scoreFirst) addScore();
      timer = g->addComponent<GameTimer>();
      timer->timeLabel = s.createRoot("TimeLabel")->addComponent<Label>();
      for (int i = 0; i < count; ++i) {
        const std::string n = "P" + std::to_string(i);
        slots.push_back(slot(s, "S" + n, n, {float(i), 0, 10}));
        parts.push_back(part(s, n, n, {float(i), -2, 10}));
      }
    });
  }
  void fill(int i) { slots[static_cast<size_t>(i)]->FillSlot(parts[static_cast<size_t>(i)]); }

  GameScore* score = nullptr;
  GameManager* manager = nullptr;
  GameTimer* timer = nullptr;
  std::vector<Slot*> slots;
  std::vector<Attachment*> parts;
  int completions = 0;
};

TEST_F(GameFlowTest, AFillScoresLessTheLongerItTook) {
  startFlow(6, 99);
  // Seconds since the scene started for the first fill, then since the last scored fill.
  struct Step {
    double after;
    int gained;
  };
  const Step steps[] = {
      {2, 5000},    // within the 3 s of grace
      {6.5, 4500},  // 6 whole seconds: one step of 500
      {5.9, 5000},  // 5 whole seconds: none
      {9.1, 3000},  // 9: four steps
      {20, 500},    // 14 and more: the least
      {100, 500},
  };
  int expected = 0;
  for (size_t i = 0; i < std::size(steps); ++i) {
    wait(steps[i].after - (i == 0 ? 1.0 / 60 : 0));
    fill(static_cast<int>(i));
    expected += steps[i].gained;
    EXPECT_EQ(GameScore::score(), expected) << "fill " << i;
  }
  wait(1);
  EXPECT_EQ(score->scoreLabel->text, std::to_string(expected))
      << "the label counts up to it in 1 s";
}

TEST_F(GameFlowTest, ADetachCostsAFullScoreButNeverBelowNothing) {
  startFlow(2, 99);
  GameScore::SetScore(3000);
  fill(0);
  EXPECT_EQ(GameScore::score(), 8000);
  parts[0]->Detach();
  EXPECT_EQ(GameScore::score(), 3000);
  wait(0.4);
  fill(1);
  parts[1]->Detach();
  parts[1]->Detach();
  EXPECT_EQ(GameScore::score(), 3000);
  GameScore::SetScore(-5);
  EXPECT_EQ(GameScore::score(), 0);
}

TEST_F(GameFlowTest, TheExpectedFillCompletesTheGameOnceAndStopsTheClock) {
  startFlow(27, 27);
  wait(1);
  for (int i = 0; i < 26; ++i) fill(i);
  EXPECT_FALSE(GameManager::isCompleted);
  parts[25]->Detach();  // completion is looked at after fills only
  wait(0.4);
  fill(26);
  EXPECT_FALSE(GameManager::isCompleted);
  slots[25]->FillSlot(part(*SceneManager::activeScene(), "again", "P25", {0, -4, 10}));
  EXPECT_TRUE(GameManager::isCompleted);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(logged("Slots: 27 | Attachments: 27 | Expected: 27"));
  const float stopped = GameTimer::elapsedTime;
  const std::string shown = timer->timeLabel->text;
  const int points = GameScore::score();
  wait(2);
  EXPECT_EQ(GameTimer::elapsedTime, stopped);
  EXPECT_EQ(timer->timeLabel->text, shown);
  // Fills and detaches after the end change nothing, nor complete it again.
  parts[0]->Detach();
  wait(0.4);
  slots[0]->FillSlot(part(*SceneManager::activeScene(), "late", "P0", {0, -4, 10}));
  EXPECT_EQ(GameScore::score(), points);
  EXPECT_EQ(completions, 1);
}

TEST_F(GameFlowTest, FewerSlotsThanExpectedNeverComplete) {
  startFlow(3, 27);
  for (int i = 0; i < 3; ++i) fill(i);
  EXPECT_FALSE(GameManager::isCompleted);
  EXPECT_TRUE(logged("Slots: 3 | Attachments: 3 | Expected: 27"));
}

TEST_F(GameFlowTest, WhetherTheLastFillScoresFollowsWhichListensFirst) {
  startFlow(1, 1, /*scoreFirst=*/true);
  fill(0);
  EXPECT_EQ(GameScore::score(), 5000);
}

TEST_F(GameFlowTest, TheLastFillScoresNothingWhenTheManagerListensFirst) {
  startFlow(1, 1, /*scoreFirst=*/false);
  fill(0);
  EXPECT_TRUE(GameManager::isCompleted);
  EXPECT_EQ(GameScore::score(), 0);
}

TEST_F(GameFlowTest, AtTimeScaleZeroTheClockAndTheScoresClockStandStill) {
  startFlow(2, 99);
  wait(0.5);
  EXPECT_NEAR(GameTimer::elapsedTime, 0.5, 0.03) << "reset after the first fixed step";
  EXPECT_EQ(timer->timeLabel->text, "00:00:00:50");
  fill(0);
  Time::setTimeScale(0);
  const float frozen = GameTimer::elapsedTime;
  wait(30);  // long enough to cost 4500 points, if the score's clock ran
  EXPECT_EQ(GameTimer::elapsedTime, frozen);
  Time::setTimeScale(1);
  fill(1);
  EXPECT_EQ(GameScore::score(), 10000);
}

}  // namespace
}  // namespace el::game
