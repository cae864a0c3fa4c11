/*
 * Runs scenario scripts line by line and stops at the first command that fails. Handlers live in
 * one table shared by the whole process, so they must be added before a script runs; the
 * constructor sees to the built-in ones. A script read from disk is passed on as text, each line
 * is split into words, and the handler found gets the words after the name. Handlers move the app
 * on through runFrames. The result is 0 for a pass, 1 for a failed or empty script and 2 for an
 * unreadable path.
 */
#include "app/ScenarioRunner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include "app/App.h"

namespace el::app {

namespace {

struct Entry {
  ScenarioRunner::Command run;
  std::string help;
};
// Built on first use, so registration does not depend on the order in which static objects are set
// up. The map's order also sorts the help by name.
std::map<std::string, Entry>& commands() {
  static std::map<std::string, Entry> c;
  return c;
}

}  // namespace

// ---------------------------------------------------------------- runner

ScenarioRunner::ScenarioRunner(App& app, std::ostream& out) : app_(app), out_(out) {
  registerBuiltinCommands();
}

void ScenarioRunner::addCommand(const std::string& name, Command cmd, std::string help) {
  // A name added again replaces the earlier entry, so repeated registration leaves no duplicates.
  commands()[name] = {std::move(cmd), std::move(help)};
}

bool ScenarioRunner::runFrames(long n, std::string& failure) {
  for (long i = 0; i < n; ++i) {
    if (!app_.frame()) {
      failure = "the app has quit";
      return false;
    }
  }
  return true;
}

int ScenarioRunner::runFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    std::cerr << path << ": is a folder, not a scenario script\n";
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in || in.bad()) {
    std::cerr << path << ": cannot be read\n";
    return 2;
  }
  return runText(text, path);
}

int ScenarioRunner::runText(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0, count = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::vector<Token> toks;
    std::string failure;
    auto fail = [&](const std::string& why) {
      constexpr size_t kShown = 200;  // a line may be huge; the message stays readable
      out_ << name << ":" << lineNo << ": " << line.substr(0, kShown)
           << (line.size() > kShown ? "..." : "") << "\n  " << why << "\n";
      out_.flush();
      return 1;
    };
    if (!tokenize(line, toks, failure)) return fail(failure);
    if (toks.empty()) continue;
    auto& table = commands();
    auto it = table.end();
    size_t used = 1;
    // Two-word names go first: "expect fits Title" finds "expect fits" and leaves one argument.
    // "wheel 2" finds nothing as a pair and falls back to "wheel", leaving "2". `used` must match
    // the lookup that succeeded.
    if (toks.size() >= 2 && !toks[0].quoted && !toks[1].quoted)
      it = table.find(toks[0].text + " " + toks[1].text), used = 2;
    if (it == table.end()) it = table.find(toks[0].text), used = 1;
    if (it == table.end() || toks[0].quoted)
      return fail("unknown command \"" + toks[0].text + "\"");
    std::vector<Token> args(toks.begin() + static_cast<long>(used), toks.end());
    if (!it->second.run(*this, args, failure)) return fail(failure);
    ++count;
  }
  if (count == 0) {
    // An empty script proves nothing; it is more likely the wrong file.
    out_ << name << ": no commands to run\n";
    return 1;
  }
  out_ << name << ": passed (" << count << " commands)\n";
  return 0;
}

std::string commandHelp() {
  registerBuiltinCommands();
  std::string s;
  for (auto& [name, e] : commands()) s += "  " + e.help + "\n";
  return s;
}

}  // namespace el::app
