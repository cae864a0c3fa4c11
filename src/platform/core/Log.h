#pragma once
// The app's log: three levels, an optional context node, kept in memory as the behaviours wrote
// it (scenario scripts expect lines there), echoed on stderr from a chosen level up and written
// whole to a log file when one is set. Both copies leave out rich-text tags.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace el {

class Node;

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;     // the message as the behaviour wrote it
  std::string context;  // path of the context node, or empty
};

class Log {
 public:
  static void info(std::string_view msg, const Node* context = nullptr);
  static void warning(std::string_view msg, const Node* context = nullptr);
  static void error(std::string_view msg, const Node* context = nullptr);
  static void write(LogLevel level, std::string_view msg, const Node* context = nullptr);

  static const std::vector<LogLine>& lines();
  static void clear();
  static void setEcho(bool toStderr);  // stderr echo, on by default
  static bool echo();
  // The lowest level echoed on stderr (Info by default; the app echoes warnings and errors only
  // unless asked for more).
  static void setEchoLevel(LogLevel lowest);
  // Every line from now on (and the lines kept so far) also goes to `file`, truncated first; an
  // empty path closes it. False, with a warning, when the file cannot be opened.
  static bool setFile(const std::filesystem::path& file);
  // `text` without rich-text tags (<b>, <i>, <u>, <color=...>, <size=...> and their ends).
  static std::string plain(std::string_view text);
  static bool contains(std::string_view part);
};

const char* toString(LogLevel level);

}  // namespace el
