#pragma once
// The high-score table: every result ever submitted is kept in the data folder's highscores.dat
// (HighScoreFile.h), in submission order; the table shows the best five as rows that fade in one
// after another.
//
// A file that cannot be read as a table (truncated, damaged, foreign) is moved aside next to it
// ("highscores.dat.damaged-TIME", its bytes intact) with one warning, and the table starts empty
// and saves new results. A file that exists but cannot be opened (permissions) is left alone and
// nothing is saved over it while that lasts.

#include <string>

#include "game/HighScoreFile.h"
#include "game/ScoreRecord.h"
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace el::game {

class Scoreboard final : public Component {
  EL_TYPE(Scoreboard)

 public:
  static constexpr const char* kFileName = "/highscores.dat";
  HighScoreTable highScores;
  Ref<ScoreRecord> displayTemplate;
  Ref<RectTransform> container;

  void describe(Fields& f) override {
    f("displayTemplate", displayTemplate);
    f("container", container);
  }
  void describeMethods(Methods& m) override;
  void onCreate() override { LoadHighScores(); }

  std::string saveDataPath() const;
  void LoadHighScores();
  void SaveHighScores();
  void ClearHighScores();
  void AddHighScore(const std::string& playerName, int score, float time);
  void SortByScore();
  void ShowTopFive();

 private:
  bool saveRefused_ = false;  // the file is there but could not be read: it is not written over
};

}  // namespace el::game
