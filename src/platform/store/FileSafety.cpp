/*
 * Reads a whole file, replaces one in a single step and moves one out of the way, all through
 * POSIX calls. A replacement is written and flushed under a temporary name in the same folder
 * before it is renamed, since a rename is atomic only within one file system. Errno is saved or
 * put into the message before clean-up calls that could change it.
 */
#include "platform/store/FileSafety.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace el {

namespace fs = std::filesystem;

namespace {

std::string errnoText(int err) { return std::strerror(err); }

}  // namespace

// One write may take only part: if it takes 4 of 10 bytes, the loop goes on with 6. Empty input
// succeeds without a call.
bool writeFully(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// `out` is emptied first and again on failure, so it holds bytes only with Read; Missing leaves
// `error` as it was.
ReadStatus readWholeFile(const fs::path& path, std::string& out, std::string& error) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadStatus::Missing;
    error = "cannot open " + path.string() + ": " + errnoText(errno);
    return ReadStatus::Failed;
  }
  struct stat st {};
  // Opening a folder read-only succeeds, so it has to be told from a file here.
  if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "cannot read " + path.string() + ": not a file";
    return ReadStatus::Failed;
  }
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot read " + path.string() + ": " + errnoText(errno);
      ::close(fd);
      out.clear();
      return ReadStatus::Failed;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadStatus::Read;
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes, std::string& error) {
  // With the process id this gives concurrent writers different names; O_EXCL refuses a leftover
  // one.
  static std::atomic<unsigned> counter{0};
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const fs::path temp = folder / ("." + path.filename().string() + ".tmp-" +
                                  std::to_string(::getpid()) + "-" + std::to_string(counter++));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write " + path.string() + ": " + errnoText(errno);
    return false;
  }
  // Flushed before the rename, or a crash could leave the new name on unwritten data.
  bool ok = writeFully(fd, bytes) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    error = "cannot write " + path.string() + ": " + errnoText(err);
    return false;
  }
  // The rename is durable once the folder is flushed; some file systems refuse that, and the
  // file itself is safe then.
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::optional<fs::path> keepAside(const fs::path& path, std::string_view tag, std::string& error) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  const std::string base = path.string() + "." + std::string(tag) + "-" + stamp;
  // Tries the plain name, then "-2" up to "-999".
  for (int n = 1; n < 1000; ++n) {
    fs::path aside = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
    // link + unlink instead of rename, so that an existing name is never replaced.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      // For a moment both names lead to the file; if the old one cannot go, the new one is taken
      // back.
      if (::unlink(path.c_str()) != 0) {
        int err = errno;
        ::unlink(aside.c_str());
        error = "cannot move " + path.string() + " aside: " + errnoText(err);
        return std::nullopt;
      }
      return aside;
    }
    if (errno == EEXIST) continue;
    if (errno == EPERM || errno == EXDEV || errno == ENOTSUP || errno == EMLINK) {
      // A file system without hard links: a rename, after checking the name is free.
      std::error_code ec;
      if (fs::exists(aside, ec)) continue;
      if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
    }
    error = "cannot move " + path.string() + " aside: " + errnoText(errno);
    return std::nullopt;
  }
  error = "cannot move " + path.string() + " aside: every name for it is taken";
  return std::nullopt;
}

}  // namespace el
