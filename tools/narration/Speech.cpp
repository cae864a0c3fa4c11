/*
 * Speaks a batch of texts by running one child process per job, with a bounded number alive at a
 * time. speakAll fills the free slots through start, which forks, sends the text down a pipe and
 * returns without waiting for the speech to finish. It then waits for any child to end and files
 * the result under the index of its job. A job that cannot start or exits badly leaves its error
 * in its own outcome, and the remaining jobs still run.
 */
#include "tools/narration/Speech.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace el::tools::narration {

namespace fs = std::filesystem;

std::string SpeechProgram::locate(std::string& error) const {
  auto runnable = [](const fs::path& p) {
    // Directories pass the X_OK test too, where it means search permission, so they are ruled out
    // separately.
    return ::access(p.c_str(), X_OK) == 0 && !fs::is_directory(p);
  };
  // A name containing a slash is taken as a path as it stands, and PATH is not searched.
  if (program.find('/') != std::string::npos) {
    if (runnable(program)) return program;
    error = program + " cannot be run";
    return {};
  }
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An empty PATH entry traditionally means the current directory; here it is skipped.
    if (dir.empty()) continue;
    fs::path candidate = fs::path(dir) / program;
    if (runnable(candidate)) return candidate.string();
  }
  error = program + " was not found on PATH (install the Debian package espeak-ng)";
  return {};
}

std::vector<std::string> SpeechProgram::arguments(const std::string& voice,
                                                  const fs::path& output) const {
  // -b 1: the input is UTF-8; --stdin: the text arrives on standard input.
  return {program, "-v", voice,           "-s",     std::to_string(wordsPerMinute), "-b",
          "1",     "-w", output.string(), "--stdin"};
}

namespace {

// Starts one run; returns its process id, or -1 with `error` set.
pid_t start(const SpeechProgram& program, const std::string& executable, const SpeechJob& job,
            std::string& error) {
  // All allocation happens before the fork. argv points into the strings of args, so args must
  // stay alive and unchanged until execv has used it.
  std::vector<std::string> args = program.arguments(job.voice, job.output);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int in[2];
  // Close-on-exec keeps the pipe ends out of the speech programs. A stray copy of the write end
  // would hold a child's input open, and it would never see the end of its text.
  if (::pipe2(in, O_CLOEXEC) != 0) {
    error = std::string("no pipe: ") + std::strerror(errno);
    return -1;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = std::string("cannot fork: ") + std::strerror(errno);
    ::close(in[0]);
    ::close(in[1]);
    return -1;
  }
  if (pid == 0) {
    // Child: only async-signal-safe calls from here on.
    ::dup2(in[0], STDIN_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
    ::execv(executable.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  // A child that dies early must not take the tool down with SIGPIPE: the write fails instead.
  struct sigaction ignore {
  }, previous{};
  // Set after the fork and restored before returning, because an ignored signal stays ignored
  // across exec and the speech programs would inherit it.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  const std::string text = job.text + "\n";
  // A write may take only part of the text, so the loop resumes at done. A text larger than the
  // pipe's buffer blocks here until the child reads.
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(in[1], text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the child's exit status tells what went wrong
    done += static_cast<size_t>(n);
  }
  ::close(in[1]);
  ::sigaction(SIGPIPE, &previous, nullptr);
  return pid;
}

std::string describeStatus(int status) {
  if (WIFEXITED(status)) {
    // 127 is the status the child in start exits with when execv fails.
    if (WEXITSTATUS(status) == 127) return "the speech program could not be started";
    return "the speech program exited with status " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status))
    return "the speech program was killed by signal " + std::to_string(WTERMSIG(status));
  return "the speech program ended abnormally";
}

}  // namespace

std::vector<SpeechOutcome> speakAll(const SpeechProgram& program, const std::string& executable,
                                    const std::vector<SpeechJob>& jobs, int parallel) {
  std::vector<SpeechOutcome> outcomes(jobs.size());
  // Children end in any order, so each process id is mapped to the index of its job.
  std::map<pid_t, size_t> running;
  size_t next = 0;
  if (parallel < 1) parallel = 1;
  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && static_cast<int>(running.size()) < parallel) {
      std::string error;
      const pid_t pid = start(program, executable, jobs[next], error);
      if (pid < 0)
        outcomes[next].error = error;
      else
        running[pid] = next;
      ++next;
    }
    // Nothing is running only when all the remaining starts failed, so there is no child to wait
    // for and the outer loop ends.
    if (running.empty()) continue;
    int status = 0;
    // The tool starts no other children, so any child that ends is one of these runs.
    const pid_t done = ::waitpid(-1, &status, 0);
    if (done < 0) {
      if (errno == EINTR) continue;
      for (auto& [pid, index] : running)
        outcomes[index].error =
            std::string("lost track of the speech program: ") + std::strerror(errno);
      break;
    }
    auto it = running.find(done);
    if (it == running.end()) continue;
    SpeechOutcome& o = outcomes[it->second];
    o.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!o.ok) o.error = describeStatus(status);
    running.erase(it);
  }
  return outcomes;
}

}  // namespace el::tools::narration
