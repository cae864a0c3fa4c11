#pragma once
// The app's log: three levels, an optional context node, written to stderr and kept in memory so
// scenario scripts can expect a line.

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
  static bool contains(std::string_view part);
};

const char* toString(LogLevel level);

}  // namespace el
