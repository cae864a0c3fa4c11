/*
 * Parses the scores command line, then lists, adds to or resets a high-score file. The command
 * line is checked to its end before the file is touched, so a usage error (status 2) leaves the
 * disk alone. List, top and add read through load, which reports its own failures, while reset
 * only reads the raw bytes. Results go to out, notices and errors to err, so a piped listing holds
 * result lines only.
 */
#include "game/ScoresCommand.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "game/HighScoreFile.h"
#include "platform/store/DataFolder.h"
#include "platform/store/FileSafety.h"
#include "platform/store/Nrbf.h"

namespace el::game {

namespace fs = std::filesystem;

namespace {

// Keeps a name on one line and in one field, since tab and line feed separate the output. The
// backslash is escaped too, so that a name holding a backslash followed by a t can be told from
// one holding a tab.
std::string escaped(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string seconds(float t) {
  if (std::isnan(t)) return "NaN";
  if (std::isinf(t)) return t > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, t);
  return std::string(buf, r.ptr);
}

void print(std::ostream& out, const HighScore& h) {
  out << (h.playerName ? escaped(*h.playerName) : std::string()) << '\t' << h.score << '\t'
      << seconds(h.time) << '\n';
}

// Succeeds only when the whole text is one number from lo to hi: 12x stops before the x and is
// refused, and an overflowing number sets r.ec. v may be changed even when the result is false.
bool wholeNumber(const std::string& s, long long lo, long long hi, long long& v) {
  if (s.empty() || s[0] == '+') return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && v >= lo && v <= hi;
}

int usageError(std::ostream& err, const std::string& what) {
  err << "enginelab scores: " << what << "\n" << scoresUsage();
  return 2;
}

// Reads FILE for the commands that need its results; false (exit status 1) after one line on
// stderr when it is damaged, foreign or unreadable. A missing file is an empty table when
// `missingIsEmpty`.
bool load(const fs::path& file, HighScoreTable& table, bool missingIsEmpty, std::ostream& err) {
  std::string error;
  switch (loadHighScoreFile(file, table, error)) {
    case LoadStatus::Loaded:
      return true;
    case LoadStatus::Missing:
      if (missingIsEmpty) return true;
      err << "enginelab scores: " << file.string() << ": no such file\n";
      return false;
    case LoadStatus::Unreadable:
      err << "enginelab scores: " << error << "\n";
      return false;
    case LoadStatus::Damaged:
      err << "enginelab scores: " << file.string() << " is not a high-score table (" << error
          << "); it was left as it is\n";
      return false;
  }
  return false;
}

}  // namespace

std::string scoresUsage() {
  return "usage: enginelab scores [FILE]                       every result, in file order\n"
         "       enginelab scores [FILE] --top N               the best N, best first\n"
         "       enginelab scores [FILE] --add NAME SCORE SECONDS\n"
         "       enginelab scores [FILE] --reset               an empty table; the old file is "
         "kept aside\n"
         "FILE is the data folder's highscores.dat when left out. Results print as\n"
         "NAME<TAB>SCORE<TAB>TIME (seconds); \\ tab, line feed and carriage return in a name\n"
         "print as \\\\ \\t \\n \\r.\n";
}

int runScoresCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  enum class Mode { List, Top, Add, Reset } mode = Mode::List;
  std::string file;
  long long top = 0;
  HighScore added;
  bool modeSet = false;
  // Lets one mode option through; a second one, even the same again, returns false and ends in a
  // usage error.
  auto setMode = [&](Mode m) {
    if (modeSet) return false;
    mode = m;
    modeSet = true;
    return true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out << scoresUsage();
      return 0;
    }
    if (a == "--top") {
      if (!setMode(Mode::Top)) return usageError(err, "--top, --add and --reset go alone");
      // The upper limit of 1000000000 fits a 32-bit long, which the cast for best() relies on.
      if (i + 1 >= args.size() || !wholeNumber(args[i + 1], 0, 1'000'000'000, top))
        return usageError(err, "--top needs a count of 0 or more");
      ++i;
    } else if (a == "--add") {
      if (!setMode(Mode::Add)) return usageError(err, "--top, --add and --reset go alone");
      // The three values are taken by position, so a name such as --top is stored as a name. With
      // --add at index 0 the seconds are at index 3, so four arguments are needed.
      if (i + 3 >= args.size()) return usageError(err, "--add needs NAME SCORE SECONDS");
      const std::string& name = args[i + 1];
      if (!nrbf::validUtf8(name)) return usageError(err, "the name is not valid UTF-8");
      long long score = 0;
      if (!wholeNumber(args[i + 2], 0, 2147483647, score))
        return usageError(
            err, "\"" + args[i + 2] + "\" is not a score (a whole number from 0 to 2147483647)");
      const std::string& t = args[i + 3];
      // Parsed as a double, then tested as the float that is stored: 1e39 is finite as a double
      // but too large for a float. The isfinite test on secs also refuses inf and nan, which
      // from_chars accepts.
      double secs = 0;
      auto r = std::from_chars(t.data(), t.data() + t.size(), secs);
      if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() ||
          !std::isfinite(secs) || secs < 0 || !std::isfinite(static_cast<float>(secs)))
        return usageError(err, "\"" + t + "\" is not a time (seconds, 0 or more)");
      added = HighScore{name, static_cast<std::int32_t>(score), static_cast<float>(secs)};
      i += 3;
    } else if (a == "--reset") {
      if (!setMode(Mode::Reset)) return usageError(err, "--top, --add and --reset go alone");
    } else if (a.rfind("--", 0) == 0) {
      return usageError(err, "unknown option \"" + a + "\"");
    } else if (file.empty()) {
      file = a;
    } else {
      return usageError(err, "one file only (\"" + file + "\" and \"" + a + "\")");
    }
  }
  fs::path path = file.empty() ? dataFolder() / "highscores.dat" : fs::path(file);

  HighScoreTable table;
  std::string error;
  switch (mode) {
    case Mode::List:
    case Mode::Top: {
      if (!load(path, table, false, err)) return 1;
      auto shown = mode == Mode::List ? table.scores : table.best(static_cast<long>(top));
      for (const HighScore& h : shown) print(out, h);
      if (table.nullEntries)
        err << "enginelab scores: " << table.nullEntries << " null "
            << (table.nullEntries == 1 ? "entry" : "entries") << " skipped\n";
      return 0;
    }
    case Mode::Add: {
      // A missing file counts as an empty table, so the first --add can create it.
      if (!load(path, table, true, err)) return 1;
      table.add(added);
      if (!saveHighScoreFile(path, table, error)) {
        err << "enginelab scores: " << error << "\n";
        return 1;
      }
      return 0;
    }
    case Mode::Reset: {
      std::string bytes;
      // Only the status matters; the bytes are not parsed, so a damaged table can be reset as
      // well. A missing file has nothing to put aside.
      ReadStatus st = readWholeFile(path, bytes, error);
      if (st == ReadStatus::Failed) {
        err << "enginelab scores: " << error << "\n";
        return 1;
      }
      if (st == ReadStatus::Read) {
        auto aside = keepAside(path, "reset", error);
        if (!aside) {
          err << "enginelab scores: " << error << "\n";
          return 1;
        }
        err << "enginelab scores: the old table is kept as " << aside->string() << "\n";
      }
      // Comes last, so a failure to put the old table aside ends the command before anything is
      // written over it.
      if (!saveHighScoreFile(path, HighScoreTable{}, error)) {
        err << "enginelab scores: " << error << "\n";
        return 1;
      }
      return 0;
    }
  }
  return 0;
}

}  // namespace el::game
