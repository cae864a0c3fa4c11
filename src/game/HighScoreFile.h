#pragma once
// The high-score file: the results of the assembly game as the .NET binary formatter stores a
// List<HighScore> (MS-NRBF, platform/store/Nrbf.h), so that .NET programs read and write the
// same file.
//
// The graph: the root is the generic list, a system class with `_items` (an array of HighScore
// whose length is the list's capacity, null past the count), `_size` and `_version`; each
// HighScore is a class with the members the compiler makes for the auto-properties playerName
// (string), score (int32) and time (single): "<playerName>k__BackingField" and so on.
//
// Our files name the library of HighScore kHighScoreLibrary ("EngineLab.Game"); a .NET program
// that reads them needs HighScore in an assembly of that name (tests/peers/highscores has one).
// Reading accepts any library name for the list's element type and for HighScore, so files of
// other programs with the same types are read too.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace el::game {

struct HighScore {
  std::optional<std::string> playerName;  // a .NET file may hold a null name
  std::int32_t score = 0;
  float time = 0;  // seconds
  bool operator==(const HighScore&) const = default;
};

inline constexpr std::string_view kHighScoreLibrary =
    "EngineLab.Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// The list as the file holds it: the results in submission order, the list's capacity (the
// length of its items array) and its modification counter, both kept as read.
struct HighScoreTable {
  std::vector<HighScore> scores;
  std::int32_t capacity = 0;
  std::int32_t version = 0;
  // Null entries inside the list's count in the file read last. They hold no result, so the
  // table leaves them out (and a save writes the results without them).
  std::int64_t nullEntries = 0;

  // Appends as the .NET list does: the capacity doubles (from 4) when full, the counter counts.
  void add(HighScore h);
  void clear();
  // The best `n` (all for n < 0), highest score first; equal scores in file order.
  std::vector<HighScore> best(long n) const;
};

// The capacity a .NET list has after `count` additions to an empty list: 0, 4, 8, 16, ...
std::int32_t grownCapacity(std::int64_t count);

// The file's bytes into a table; false with `error` when they are not such a list.
bool decodeHighScores(std::span<const std::uint8_t> bytes, HighScoreTable& out, std::string& error);
std::string encodeHighScores(const HighScoreTable& table);

enum class LoadStatus {
  Loaded,      // read
  Missing,     // no file: an empty table
  Damaged,     // the file is not a high-score list (truncated, damaged, foreign)
  Unreadable,  // the file exists but cannot be read (permissions, I/O)
};
// An empty table unless Loaded; `error` says why for Damaged and Unreadable.
LoadStatus loadHighScoreFile(const std::filesystem::path& file, HighScoreTable& out,
                             std::string& error);
// Writes the whole table to a temporary file, flushes it and renames it over `file`.
bool saveHighScoreFile(const std::filesystem::path& file, const HighScoreTable& table,
                       std::string& error);

}  // namespace el::game
