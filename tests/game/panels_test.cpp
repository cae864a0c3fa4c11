// The game's panels and table on small scenes: the description of the selected part and its
// detach button, the check of a typed name, the game-over panel's order of things and its single
// submission, the tutorial left closed, and the table's rows and file.
#include <gtest/gtest.h>

#include <fstream>

#include "GameFixture.h"
#include "game/GameScore.h"
#include "game/InputFieldCheck.h"
#include "game/Panel_Description.h"
#include "game/Panel_GameOver.h"
#include "game/Panel_Tutorial.h"
#include "game/ScoreRecord.h"
#include "game/Scoreboard.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace el::game {
namespace {

using el::testing::GameFixture;
namespace fs = std::filesystem;

class PanelsTest : public GameFixture {
 protected:
  Label* labelAt(Node* parent, const std::string& name, const std::string& text = "") {
    auto* l = parent->addChild(name)->addComponent<Label>();
    l->text = text;
    return l;
  }
  // The table: a template row under the container.
  Scoreboard* scoreboardIn(Node* parent) {
    Node* n = parent->addChild("Scoreboard");
    auto* board = n->addComponent<Scoreboard>();
    Node* rows = n->addChild("Rows");
    board->container = rows->addComponent<RectTransform>();
    Node* row = rows->addChild("Row");
    row->setActive(false);
    auto* rec = row->addComponent<ScoreRecord>();
    rec->canvasGroup = row->addComponent<CanvasGroup>();
    rec->playerLabel = labelAt(row, "Player");
    rec->timeLabel = labelAt(row, "Time");
    rec->scoreLabel = labelAt(row, "Score");
    board->displayTemplate = rec;
    return board;
  }
  std::vector<std::string> shownRows(Scoreboard* b) {
    std::vector<std::string> out;
    Node* rows = b->container->node();
    for (size_t i = 0; i < rows->childCount(); ++i) {
      Node* r = rows->child(i);
      if (r->activeSelf() && !r->destroyPending())
        out.push_back(r->name() + " " + r->find("Player")->getComponent<Label>()->text);
    }
    return out;
  }
};

TEST_F(PanelsTest, TheDescriptionShowsTheSelectedPartAndDetachesExactlyIt) {
  Panel_Description* panel = nullptr;
  Attachment *a = nullptr, *b = nullptr;
  Node* plain = nullptr;
  startGame([&](Scene& s) {
    s.setLanguage(1);  // the Malay game shows the Malay texts
    Node* n = s.createRoot("Panel");
    panel = n->addComponent<Panel_Description>();
    panel->title = labelAt(n, "Title");
    panel->description = labelAt(n, "Description");
    panel->defaultTitle = "Select a part";
    panel->defaultDescription = "Nothing";
    Node* button = n->addChild("Detach");
    panel->detachButton = button->addComponent<Button>();
    a = part(s, "A", "Piston", {-2, 0, 10});
    a->node()->getComponent<GamePart>()->detail = detail("Piston", "Omboh");
    b = part(s, "B", "Rod", {2, 0, 10});
    plain = s.createRoot("Plain");
    plain->addComponent<Selectable>();
  });
  panel->SetLabels(a->node()->getComponent<Selectable>());
  EXPECT_EQ(panel->title->text, "Omboh");
  EXPECT_EQ(panel->description->text, "Tentang Omboh");
  EXPECT_TRUE(panel->detachButton->node()->activeSelf());
  panel->SetLabels(b->node()->getComponent<Selectable>());
  panel->SetLabels(plain->getComponent<Selectable>());  // no part: left as it was
  EXPECT_EQ(panel->title->text, "Rod");
  Ref<Node> bn(b->node()), an(a->node());
  panel->detachButton->onClick.invoke();
  wait(0.4);
  EXPECT_FALSE(bn) << "the part shown last";
  EXPECT_TRUE(an) << "not the one shown before";
  panel->ClearLabels();
  EXPECT_EQ(panel->title->text, "Pilih satu bahagian") << "the default is a caption of the table";
  EXPECT_FALSE(panel->detachButton->node()->activeSelf());
}

TEST_F(PanelsTest, ANameNeedsACharacterThatIsNotWhiteSpace) {
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {"   ", false},
      {"\t\n\r", false},
      {"\xC2\xA0", false},
      {"\xE3\x80\x80", false},  // no-break and ideographic spaces
      {"a", true},
      {"  Ali  ", true},
      {"\xC3\xA9", true},
      {"\xE2\x80\x8B", true},  // a zero-width space is no white space to .NET
  };
  for (auto& [text, filled] : cases)
    EXPECT_EQ(InputFieldCheck::hasVisibleCharacter(text), filled) << text;
  InputFieldCheck* check = nullptr;
  InputField* field = nullptr;
  std::vector<bool> raised;
  startGame([&](Scene& s) {
    Node* n = s.createRoot("Name");
    n->addComponent<RectTransform>();
    field = n->addComponent<InputField>();
    check = n->addComponent<InputFieldCheck>();
  });
  check->onFieldFilled.addListener([&](bool v) { raised.push_back(v); });
  field->ActivateInputField();
  field->insert(" ");
  field->insert("B");
  field->backspace();
  EXPECT_EQ(raised, (std::vector<bool>{false, true, false}));
}

class GameOverTest : public PanelsTest {
 protected:
  void SetUp() override {
    PanelsTest::SetUp();
    startGame([&](Scene& s) {
      Node* n = s.createRoot("GameOver");
      n->setActive(false);
      panel = n->addComponent<Panel_GameOver>();
      panel->gameOverLabel = labelAt(n, "Title", "Engine assembled!");
      panel->timerTitle = labelAt(n, "TimerTitle", "Time");
      panel->timerLabel = labelAt(n, "Timer");
      panel->scoreTitle = labelAt(n, "ScoreTitle", "Score");
      panel->scoreLabel = labelAt(n, "Score");
      panel->containerGroup = n->addComponent<CanvasGroup>();
      Node* f = n->addChild("Name");
      f->addComponent<RectTransform>();
      panel->nameField = f->addComponent<InputField>();
      panel->submitButton = n->addChild("Submit")->addComponent<Button>();
      panel->scoreboard = scoreboardIn(n);
    });
    GameScore::SetScore(12345);
  }
  Panel_GameOver* panel = nullptr;
};

TEST_F(GameOverTest, TheNameFieldComesLastAndTheResultIsSubmittedOnce) {
  panel->node()->setActive(true);
  EXPECT_EQ(panel->timerLabel->text, "00:00:00:00");
  EXPECT_EQ(panel->scoreLabel->text, "00000000");
  EXPECT_EQ(panel->gameOverLabel->maxVisibleCharacters, 0);
  // 0.3 s, reveals of 17, 4 and 11 letters, 3 s, 0.5 s, reveals of 5 and 8, 3 s, 1 s, then 0.5 s
  // of the field (and the button 0.15 s after it).
  const double fieldStarts = 0.3 + 0.85 + 0.2 + 0.55 + 3 + 0.5 + 0.25 + 0.4 + 3 + 1;
  wait(fieldStarts - 0.05);
  EXPECT_EQ(panel->scoreLabel->text, "12345");
  EXPECT_EQ(panel->nameField->node()->localScale().x, 0);
  wait(0.7);
  EXPECT_NEAR(panel->nameField->node()->localScale().x, 1, 1e-4);
  EXPECT_NEAR(panel->submitButton->node()->localScale().x, 1, 1e-4);
  EXPECT_FALSE(panel->submitButton->interactable) << "until a name is typed";
  panel->nameField->setText("Ali");
  panel->submitButton->interactable = true;
  panel->submitButton->onClick.addListener([this] { panel->Submit(); });
  EXPECT_TRUE(panel->submitButton->click());
  EXPECT_FALSE(panel->submitButton->click()) << "the hidden panel takes no second press";
  EXPECT_EQ(panel->scoreboard->highScores.scores.size(), 1u);
  EXPECT_EQ(panel->containerGroup->alpha, 0);
  EXPECT_TRUE(panel->scoreboard->node()->activeSelf());
  // Hidden again when the panel goes.
  panel->node()->setActive(false);
  EXPECT_FALSE(panel->scoreboard->node()->activeSelf());
  EXPECT_EQ(panel->nameField->text, "");
}

TEST_F(GameOverTest, TheTableShowsTheBestFiveAndTheFileKeepsSubmissionOrder) {
  Scoreboard* board = panel->scoreboard.get();
  const std::pair<const char*, int> results[] = {{"a", 10}, {"b", 70}, {"c", 30}, {"d", 60},
                                                 {"e", 20}, {"f", 50}, {"g", 40}};
  for (auto& [n, s] : results) board->AddHighScore(n, s, 1.5f);
  panel->node()->setActive(true);  // the table is shown inside the game-over panel
  board->ShowTopFive();
  frames(1);
  EXPECT_EQ(shownRows(board),
            (std::vector<std::string>{"Row1 b", "Row2 d", "Row3 f", "Row4 g", "Row5 c"}));
  HighScoreTable file;
  std::string error;
  ASSERT_EQ(loadHighScoreFile(dataDir() / "highscores.dat", file, error), LoadStatus::Loaded);
  std::string order;
  for (auto& h : file.scores) order += *h.playerName;
  EXPECT_EQ(order, "abcdefg");
  // The table sorted in memory is saved in submission order again by the next submission.
  board->AddHighScore("h", 5, 2);
  loadHighScoreFile(dataDir() / "highscores.dat", file, error);
  EXPECT_EQ(*file.scores.back().playerName, "h");
  EXPECT_EQ(*file.scores.front().playerName, "a");
  // A row is invisible until its delay, and counts up from nothing.
  auto* first = board->container->node()->find("Row1")->getComponent<ScoreRecord>();
  EXPECT_EQ(first->canvasGroup->alpha, 0);
  EXPECT_EQ(first->scoreLabel->text, "00000000");
  wait(4.5);
  EXPECT_EQ(first->canvasGroup->alpha, 1);
  EXPECT_EQ(first->scoreLabel->text, "70");
  EXPECT_EQ(first->timeLabel->text, "00:00:01:50");
}

TEST_F(GameOverTest, WhatCannotBeOpenedAsAFileIsLeftAlone) {
  // Something in the file's place that cannot be read as a file (here a folder): not damage to
  // move aside, not to be written over; the result stays in memory.
  const fs::path place = dataDir() / "highscores.dat";
  fs::create_directories(place);
  std::ofstream(place / "keep.txt") << "mine";
  panel->scoreboard->AddHighScore("x", 1, 1);
  EXPECT_TRUE(fs::is_directory(place));
  EXPECT_TRUE(fs::exists(place / "keep.txt"));
  EXPECT_EQ(panel->scoreboard->highScores.scores.size(), 1u);
  EXPECT_TRUE(logged("cannot be read"));
  for (auto& e : fs::directory_iterator(dataDir()))
    EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
}

TEST_F(PanelsTest, WithoutShowOnStartTheGameStartsUnfrozen) {
  Panel_Tutorial* tutorial = nullptr;
  startGame([&](Scene& s) {
    Node* n = s.createRoot("Tutorial");
    tutorial = n->addComponent<Panel_Tutorial>();
    tutorial->showOnStart = false;
    Node* card = n->addChild("Card");
    tutorial->panel = card->addComponent<RectTransform>();
  });
  frames(3);
  EXPECT_EQ(Time::timeScale(), 1);
  tutorial->Open();
  frames(4);
  EXPECT_EQ(Time::timeScale(), 0);
  tutorial->Close();
  wait(0.35);  // real time: it closes while the game is frozen
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_NEAR(tutorial->panel->node()->localScale().x, 0, 1e-4);
}

}  // namespace
}  // namespace el::game
