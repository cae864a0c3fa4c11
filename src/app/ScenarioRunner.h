#pragma once
// Runs a scenario script against the app: one command a line, '#' starts a comment, texts in
// double quotes (with \" inside). The first failed expectation stops the run with the script's
// line, what was expected and what was found. docs/scenarios.md lists the commands.

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace el::app {

class App;

struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a script line into tokens; false with `error` set on an unterminated text.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error);

class ScenarioRunner {
 public:
  ScenarioRunner(App& app, std::ostream& out);

  // Runs the script; returns the exit code (0 passed, 1 an expectation failed or a command was
  // wrong, 2 the file could not be read).
  int runFile(const std::string& path);
  int runText(const std::string& text, const std::string& name);

  // A command: gets its arguments (the words after its name) and returns false with the reason
  // in `failure` when it fails.
  using Command =
      std::function<bool(ScenarioRunner&, const std::vector<Token>&, std::string& failure)>;
  // Adds a command; a name may be two words ("expect text").
  static void addCommand(const std::string& name, Command cmd, std::string help);

  App& app() { return app_; }
  std::ostream& out() { return out_; }
  // Runs `n` frames; false when the app quit before they ran.
  bool runFrames(long n, std::string& failure);

 private:
  App& app_;
  std::ostream& out_;
};

// Registers the built-in commands (done once by the runner itself).
void registerBuiltinCommands();
// Tracker, touch, drag, audio, camera-device and URL commands (ScenarioArCommands.cpp).
void registerArCommands();
// The screenshot command (ScenarioScreenCommands.cpp).
void registerScreenCommands();
// Text field, hold button and scroll view commands (ScenarioTextCommands.cpp).
void registerTextCommands();
// One line of help per command.
std::string commandHelp();

}  // namespace el::app
