/*
 * Holds one process-wide log that write() feeds: each message, with its level and its node's path,
 * goes to stderr if the echo lets it through, to the file if one is open, and to the kept lines.
 * The level filter works on the echo alone. Tags are stripped as a line is printed, so the kept
 * text stays raw and contains() searches it with its tags.
 */
#include "platform/core/Log.h"

#include <array>
#include <cstdio>

#include "platform/core/Node.h"

namespace el {

namespace {
struct LogState {
  std::vector<LogLine> lines;
  bool echo = true;
  LogLevel echoFrom = LogLevel::Info;
  std::FILE* file = nullptr;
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

namespace {
void print(std::FILE* to, const LogLine& line) {
  const std::string text = Log::plain(line.text);
  if (line.context.empty())
    std::fprintf(to, "[%s] %s\n", toString(line.level), text.c_str());
  else
    std::fprintf(to, "[%s] %s (%s)\n", toString(line.level), text.c_str(), line.context.c_str());
}
}  // namespace

// Known tags go and everything else stays: "<color=red>Hi</color>" gives "Hi", while "<bold>" and
// a "<" with no ">" after it are copied.
std::string Log::plain(std::string_view text) {
  static constexpr std::array<std::string_view, 5> kTags{"b", "i", "u", "color", "size"};
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
        std::string_view name = tag.substr(0, tag.find('='));
        bool known = false;
        for (auto k : kTags) known = known || name == k;
        // A bare name only closes or opens without a value: "<b>", "</color>", "<color=red>".
        if (known && (name.size() == tag.size() || tag[name.size()] == '=')) {
          i = close + 1;
          continue;
        }
      }
    }
    out += text[i++];
  }
  return out;
}

bool Log::setFile(const std::filesystem::path& file) {
  auto& s = state();
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  if (file.empty()) return true;
  s.file = std::fopen(file.c_str(), "w");
  if (!s.file) {
    // The file pointer is null here, so this warning reaches only the echo and the kept lines.
    warning("Cannot write the log file " + file.string());
    return false;
  }
  // Replays the kept lines whatever the echo level; lines dropped or cleared earlier do not come
  // back.
  for (const auto& l : s.lines) print(s.file, l);
  std::fflush(s.file);
  return true;
}

void Log::setEchoLevel(LogLevel lowest) { state().echoFrom = lowest; }

void Log::write(LogLevel level, std::string_view msg, const Node* context) {
  auto& s = state();
  // The path is taken as text now, so the line stays valid after its node is gone.
  LogLine line{level, std::string(msg), context ? context->path() : std::string()};
  if (s.echo && level >= s.echoFrom) print(stderr, line);
  if (s.file) {
    print(s.file, line);
    std::fflush(s.file);  // what led up to a crash is in the file
  }
  // At 200000 lines the oldest 100000 go in one step, so the costly shift comes once per 100000
  // lines; positions and element references taken from lines() no longer hold after it.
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
