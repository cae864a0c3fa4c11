#pragma once
// enginelab scores: the high-score file for a teacher and for scripts, on the game's own reader
// and writer (HighScoreFile.h).
//
//   enginelab scores [FILE]                        every result in file order
//   enginelab scores [FILE] --top N                the best N, as the game's table shows them
//   enginelab scores [FILE] --add NAME SCORE SECONDS
//   enginelab scores [FILE] --reset                an empty table; the old file is kept aside
//
// FILE is the data folder's highscores.dat when left out. Results print one a line as
// NAME<TAB>SCORE<TAB>TIME, TIME in seconds as stored (the shortest decimal that reads back as
// the same single-precision number), a null name as an empty field; a backslash, tab, line
// feed or carriage return in a name prints as \\, \t, \n or \r. Null entries of the list are
// skipped and counted on stderr.
//
// Exit status: 0 done; 1 the file is damaged, foreign or unreadable (one line on stderr, the
// file left as it is) or could not be written; 2 a wrong command line.

#include <iosfwd>
#include <string>
#include <vector>

namespace el::game {

int runScoresCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string scoresUsage();

}  // namespace el::game
