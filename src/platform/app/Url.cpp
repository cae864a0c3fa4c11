#include "platform/app/Url.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <uriparser/Uri.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/assets/Content.h"
#include "platform/core/Log.h"

namespace el {

bool isWellFormedAbsoluteUri(std::string_view text) {
  if (text.empty()) return false;
  UriUriA uri;
  const char* errorPos = nullptr;
  const char* first = text.data();
  const char* after = text.data() + text.size();
  // The parser stops at the first character that cannot belong to a URI (a space, a quote, a
  // non-ASCII byte): that is an error, so only fully escaped text passes.
  if (uriParseSingleUriExA(&uri, first, after, &errorPos) != URI_SUCCESS) return false;
  bool absolute = uri.scheme.first != nullptr && uri.scheme.afterLast != uri.scheme.first;
  // "http://" alone parses, but names no place: an authority needs a host, except in file
  // URIs, where an empty one means this machine ("file:///home/...").
  std::string_view scheme(uri.scheme.first ? uri.scheme.first : "",
                          uri.scheme.first ? uri.scheme.afterLast - uri.scheme.first : 0);
  bool hasAuthority = text.substr(scheme.size() + 1).starts_with("//");
  bool emptyHost = uri.hostText.first == uri.hostText.afterLast && !uri.hostData.ip4 &&
                   !uri.hostData.ip6 && !uri.hostData.ipFuture.first;
  bool isFile = scheme.size() == 4 && (scheme[0] | 0x20) == 'f' && (scheme[1] | 0x20) == 'i' &&
                (scheme[2] | 0x20) == 'l' && (scheme[3] | 0x20) == 'e';
  if (absolute && hasAuthority && emptyHost && !isFile) absolute = false;
  uriFreeUriMembersA(&uri);
  return absolute;
}

namespace {

struct State {
  bool headless = true;
  Url::Launcher launcher;
  std::vector<std::string> requests;
  std::vector<std::string> fileRequests;
};
State& st() {
  static State s;
  return s;
}

// fork, then fork again so the browser is nobody's child here (no zombie, no waiting on it);
// exec the program itself with its arguments, never a shell.
bool spawnDetached(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // A close-on-exec pipe tells whether the exec worked: it closes empty on success, and
  // carries errno when the program could not be run.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec.
    close(fds[0]);
    pid_t grandchild = fork();
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
    }
    execvp(argv[0], argv.data());
    int e = errno;
    ssize_t w = write(fds[1], &e, sizeof e);
    (void)w;
    _exit(127);
  }
  close(fds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int execErrno = 0;
  ssize_t got;
  while ((got = read(fds[0], &execErrno, sizeof execErrno)) < 0 && errno == EINTR) {
  }
  close(fds[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

// The longest address opened; longer ones are refused before they reach the parser or a program.
constexpr size_t kMaxUrlBytes = 8 * 1024;

// "https://user:pw@host/": a name or password in the address, the disguise of a link that shows
// one host and opens another ("https://trusted.example@elsewhere/").
bool hasUserInfo(std::string_view text) {
  UriUriA uri;
  const char* errorPos = nullptr;
  if (uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &errorPos) != URI_SUCCESS)
    return false;
  bool has = uri.userInfo.first != nullptr;
  uriFreeUriMembersA(&uri);
  return has;
}

// A URL as a log line shows it: long ones are cut.
std::string shown(const std::string& u) {
  constexpr size_t kShown = 200;
  return u.size() > kShown ? u.substr(0, kShown) + "..." : u;
}

bool isWebUrl(std::string_view url) {
  auto lower = [](std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  std::string head = lower(url.substr(0, 8));
  return head.starts_with("http://") || head.starts_with("https://");
}

// The existing file `rel` names inside `folder`, when it stays inside it.
std::optional<std::filesystem::path> fileInside(const std::filesystem::path& folder,
                                                const std::filesystem::path& rel) {
  if (folder.empty()) return std::nullopt;
  std::error_code ec;
  std::filesystem::path file = std::filesystem::weakly_canonical(folder / rel, ec);
  std::filesystem::path root = std::filesystem::weakly_canonical(folder, ec);
  auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (ec || r != root.end() || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

// Pages shipped with the app are linked as asset://PATH and open as the file under the content
// folders (the shipped assets, then the generated files); only a relative path that stays
// inside a folder and names an existing file is accepted.
std::optional<std::string> assetFileUrl(std::string_view url) {
  constexpr std::string_view kScheme = "asset://";
  if (!url.starts_with(kScheme)) return std::nullopt;
  std::string_view rel = url.substr(kScheme.size());
  if (rel.find_first_of("?#%\\") != std::string_view::npos) return std::nullopt;
  std::filesystem::path p(rel);
  if (rel.empty() || p.is_absolute() ||
      std::any_of(p.begin(), p.end(),
                  [](const std::filesystem::path& c) { return c == ".." || c == "."; }))
    return std::nullopt;
  Content* content = currentContent();
  if (!content) return std::nullopt;
  // The shipped assets first, then what the build generates (video pages, the about page).
  std::optional<std::filesystem::path> found;
  for (const std::filesystem::path& folder : content->roots())
    if ((found = fileInside(folder, p))) break;
  if (!found) return std::nullopt;
  const std::filesystem::path& file = *found;
  // Percent-encode what a file URI may not carry as it is.
  std::string out = "file://";
  for (unsigned char c : file.string()) {
    if (std::isalnum(c) || std::strchr("/-._~", c)) {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

}  // namespace

void Url::setHeadless(bool headless) { st().headless = headless; }
bool Url::headless() { return st().headless; }
void Url::setLauncher(Launcher launcher) { st().launcher = std::move(launcher); }
const std::vector<std::string>& Url::requests() { return st().requests; }
void Url::clearRequests() {
  st().requests.clear();
  st().fileRequests.clear();
}
const std::vector<std::string>& Url::fileRequests() { return st().fileRequests; }

bool Url::openFile(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(file, ec);
  // Absolute, so it starts with '/' and the opener never takes it for an option.
  if (ec || !std::filesystem::is_regular_file(abs, ec)) {
    Log::warning("Not opening \"" + file.string() + "\": no such file");
    return false;
  }
  st().fileRequests.push_back(abs.string());
  if (st().headless) {
    Log::info("Open file (headless, not opened): " + abs.string());
    return true;
  }
  std::vector<std::string> argv{"xdg-open", abs.string()};
  bool ok = st().launcher ? st().launcher(argv) : spawnDetached(argv);
  if (!ok) Log::warning("No program could be started to open " + abs.string());
  return ok;
}

bool Url::open(std::string_view url) {
  const std::string asked(url);
  std::string u(url);
  if (u.size() > kMaxUrlBytes || hasUserInfo(u)) {
    Log::warning("Not opening \"" + shown(u) +
                 "\": only well-formed http and https URLs are opened");
    return false;
  }
  if (u.starts_with("asset://")) {
    auto file = isWellFormedAbsoluteUri(u) ? assetFileUrl(u) : std::nullopt;
    if (!file) {
      Log::warning("Not opening \"" + u + "\": no such page among the app's assets");
      return false;
    }
    u = *file;
  } else if (u.size() >= 7 && (u.compare(0, 7, "file://") == 0)) {
    Log::warning("Not opening \"" + u + "\": local files are linked as asset://PATH");
    return false;
  }
  // Checked before anything runs: a well-formed absolute URI cannot start with '-', so the
  // browser never takes it for an option; other schemes could start any program.
  if (!isWellFormedAbsoluteUri(u) || !(isWebUrl(u) || u.starts_with("file://"))) {
    Log::warning("Not opening \"" + u + "\": only well-formed http and https URLs are opened");
    return false;
  }
  st().requests.push_back(asked);
  if (st().headless) {
    Log::info("Open URL (headless, not opened): " + u);
    return true;
  }
  std::vector<std::string> argv{"xdg-open", u};
  bool ok = st().launcher ? st().launcher(argv) : spawnDetached(argv);
  if (!ok) Log::warning("The system browser could not be started for " + u);
  return ok;
}

}  // namespace el
