#pragma once
// Runs the text-to-speech program (espeak-ng) for many clips, a few at a time. Each run is a
// fork and exec with an argument vector, the text on the child's standard input: no shell ever
// sees a text.

#include <filesystem>
#include <string>
#include <vector>

namespace el::tools::narration {

struct SpeechProgram {
  std::string program = "espeak-ng";  // a name looked up on PATH, or a path
  int wordsPerMinute = 150;           // a little slower than the program's default, for learners

  // The full path of the program, or empty with `error` set when it cannot be found.
  std::string locate(std::string& error) const;
  // The argument vector of one run (argv[0] first), writing `output`; the text comes on stdin.
  std::vector<std::string> arguments(const std::string& voice,
                                     const std::filesystem::path& output) const;
};

struct SpeechJob {
  std::string voice;
  std::string text;
  std::filesystem::path output;
};

struct SpeechOutcome {
  bool ok = false;
  std::string error;  // why the run failed: exit status, signal, or the program not starting
};

// Runs every job, at most `parallel` at once; outcomes are in the order of `jobs`.
std::vector<SpeechOutcome> speakAll(const SpeechProgram& program, const std::string& executable,
                                    const std::vector<SpeechJob>& jobs, int parallel);

}  // namespace el::tools::narration
