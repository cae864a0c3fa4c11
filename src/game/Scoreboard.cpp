/*
 * Keeps the result table in memory and on disk, and builds the rows that show its best five.
 * Loading decides whether later saves may write: when the file is out of reach, unreadable, or
 * damaged and impossible to move, saveRefused_ is set and SaveHighScores does nothing until a
 * later load clears it. AddHighScore reloads before it appends and saves, while ShowTopFive sorts
 * the table in memory without writing it.
 */
#include "game/Scoreboard.h"

#include <algorithm>

#include "game/ScoreRecord.h"
#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/FileSafety.h"

namespace el::game {

void Scoreboard::describeMethods(Methods& m) {
  m("LoadHighScores", this, &Scoreboard::LoadHighScores);
  m("SaveHighScores", this, &Scoreboard::SaveHighScores);
  m("ClearHighScores", this, &Scoreboard::ClearHighScores);
  m("SortByScore", this, &Scoreboard::SortByScore);
  m("ShowTopFive", this, &Scoreboard::ShowTopFive);
}

std::string Scoreboard::saveDataPath() const { return dataFolder().string() + kFileName; }

void Scoreboard::LoadHighScores() {
  highScores.clear();
  // Each load judges the file afresh, so saving resumes once a cause such as missing permissions
  // has gone.
  saveRefused_ = false;
  auto path = resolveInDataFolder(kFileName);
  if (!path) {
    Log::warning("The high-score file is outside the data folder; results are not kept");
    saveRefused_ = true;
    return;
  }
  std::string error;
  switch (loadHighScoreFile(*path, highScores, error)) {
    case LoadStatus::Loaded:
    case LoadStatus::Missing:
      return;
    case LoadStatus::Unreadable:
      saveRefused_ = true;
      Log::warning("The high-score file cannot be read (" + error +
                   "); it is left as it is and no result is saved over it");
      return;
    case LoadStatus::Damaged: {
      std::string moveError;
      if (auto aside = keepAside(*path, "damaged", moveError)) {
        Log::warning("The high-score file is not a high-score table (" + error +
                     "); it was kept as " + aside->filename().string() +
                     " and the table starts empty");
      } else {
        // The damaged bytes are still at the file's own path here, so a save would destroy them.
        saveRefused_ = true;
        Log::warning("The high-score file is not a high-score table (" + error +
                     ") and cannot be moved aside (" + moveError + "); no result is saved over it");
      }
      return;
    }
  }
}

void Scoreboard::SaveHighScores() {
  if (saveRefused_) return;
  auto path = resolveInDataFolder(kFileName);
  if (!path || !ensureDataFolder()) return;
  std::string error;
  if (!saveHighScoreFile(*path, highScores, error))
    Log::warning("The high-score file was not saved: " + error);
}

void Scoreboard::ClearHighScores() {
  highScores.clear();
  if (datafolder::exists(kFileName)) datafolder::remove(kFileName);
}

// When the reload refuses saving, the new result is held in memory only and the next load drops
// it.
void Scoreboard::AddHighScore(const std::string& playerName, int score, float time) {
  LoadHighScores();  // the file's order, whatever order the table had in memory
  highScores.add(HighScore{playerName, score, time});
  SaveHighScores();
}

void Scoreboard::SortByScore() {
  // Stable, so results with equal scores keep the order they had before the sort.
  std::stable_sort(highScores.scores.begin(), highScores.scores.end(),
                   [](const HighScore& a, const HighScore& b) { return a.score > b.score; });
}

void Scoreboard::ShowTopFive() {
  node()->setActive(true);
  if (!container || !displayTemplate) return;
  Node* rows = container->node();
  // The template may sit among the rows and must survive, since the new rows are cloned from it.
  for (size_t i = 0; i < rows->childCount(); ++i)
    if (Node* r = rows->child(i); r != displayTemplate->node()) r->destroy();
  SortByScore();
  // The delays run 0.5, 1.5 and so on up to 4.5 seconds, so the best row appears first.
  for (size_t i = 0; i < highScores.scores.size() && i < 5; ++i) {
    const HighScore& h = highScores.scores[i];
    Node* row = instantiate(*displayTemplate->node(), rows);
    row->setName(displayTemplate->node()->name() + std::to_string(i + 1));  // Row1 is the best
    row->setActive(true);
    if (auto* r = row->getComponent<ScoreRecord>())
      r->Show(h.playerName.value_or(std::string()), h.score, h.time, static_cast<float>(i) + 0.5f);
  }
}

}  // namespace el::game
