#include "platform/core/Log.h"

#include <cstdio>

#include "platform/core/Node.h"

namespace el {

namespace {
struct LogState {
  std::vector<LogLine> lines;
  bool echo = true;
};
LogState& state() {
  static LogState s;
  return s;
}
constexpr size_t kMaxKeptLines = 200000;  // a runaway loop must not eat the memory
}  // namespace

const char* toString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

void Log::write(LogLevel level, std::string_view msg, const Node* context) {
  auto& s = state();
  LogLine line{level, std::string(msg), context ? context->path() : std::string()};
  if (s.echo) {
    if (line.context.empty())
      std::fprintf(stderr, "[%s] %s\n", toString(level), line.text.c_str());
    else
      std::fprintf(stderr, "[%s] %s (%s)\n", toString(level), line.text.c_str(),
                   line.context.c_str());
  }
  if (s.lines.size() >= kMaxKeptLines)
    s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKeptLines / 2);
  s.lines.push_back(std::move(line));
}

void Log::info(std::string_view msg, const Node* context) { write(LogLevel::Info, msg, context); }
void Log::warning(std::string_view msg, const Node* context) {
  write(LogLevel::Warning, msg, context);
}
void Log::error(std::string_view msg, const Node* context) { write(LogLevel::Error, msg, context); }
const std::vector<LogLine>& Log::lines() { return state().lines; }
void Log::clear() { state().lines.clear(); }
void Log::setEcho(bool toStderr) { state().echo = toStderr; }
bool Log::echo() { return state().echo; }
bool Log::contains(std::string_view part) {
  for (auto& l : state().lines)
    if (l.text.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace el
