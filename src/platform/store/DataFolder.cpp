#include "platform/store/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/store/FileSafety.h"

namespace el {

namespace fs = std::filesystem;

namespace {

std::mutex gFolderMutex;
fs::path gFolderOverride;  // empty: the default

fs::path defaultDataFolder() {
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / "enginelab";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return fs::path(home) / ".local/share/enginelab";
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  // Per user, because the temp directory is shared.
  return tmp / ("enginelab-" + std::to_string(::getuid()));
}

// Normal form without a trailing separator, so component-wise comparison works.
fs::path trimmed(const fs::path& p) {
  fs::path n = p.lexically_normal();
  if (!n.has_filename() && n.has_relative_path()) n = n.parent_path();
  return n;
}

// True when `p` names something strictly below `root`; both in normal form.
bool strictlyInside(const fs::path& root, const fs::path& p) {
  auto r = root.begin();
  auto q = p.begin();
  for (; r != root.end(); ++r, ++q) {
    if (q == p.end() || *q != *r) return false;
  }
  return q != p.end();
}

// Where `p` really is: like weakly_canonical, but a dangling symlink is followed too, since
// creating a file through one would create its target.
std::optional<fs::path> realPath(fs::path p) {
  constexpr int kMaxLinks = 40;  // as the kernel's own limit, so a loop ends
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    std::error_code ec;
    const fs::path c = fs::weakly_canonical(p, ec);
    if (ec) return std::nullopt;
    // The canonical prefix has no links; the first link after it, if any, dangles.
    fs::path prefix;
    auto it = c.begin();
    for (; it != c.end(); ++it) {
      prefix /= *it;
      fs::file_status st = fs::symlink_status(prefix, ec);
      if (fs::is_symlink(st) || !fs::exists(st)) break;
    }
    if (it == c.end() || !fs::is_symlink(fs::symlink_status(prefix, ec))) return trimmed(c);
    fs::path target = fs::read_symlink(prefix, ec);
    if (ec) return std::nullopt;
    p = target.is_absolute() ? target : prefix.parent_path() / target;
    for (++it; it != c.end(); ++it) p /= *it;
  }
  return std::nullopt;
}

std::string quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

void warnRefused(std::string_view name) {
  Log::warning("data folder: refused " + quoted(name) + " (outside the data folder)");
}

void warnErrno(std::string_view what, std::string_view name, int err) {
  Log::warning("data folder: cannot " + std::string(what) + " " + quoted(name) + ": " +
               std::strerror(err));
}

// Makes a finished rename durable. Some file systems refuse fsync on a folder; the file itself
// is already safe then, so this is best effort.
void syncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

fs::path dataFolder() {
  std::lock_guard lock(gFolderMutex);
  return gFolderOverride.empty() ? defaultDataFolder() : gFolderOverride;
}

void setDataFolder(const fs::path& folder) {
  std::error_code ec;
  // Made absolute now, so a later change of the working folder cannot move it.
  fs::path absolute = folder.empty() ? fs::path() : fs::absolute(folder, ec);
  if (ec) absolute = folder;
  std::lock_guard lock(gFolderMutex);
  gFolderOverride = trimmed(absolute);
}

bool ensureDataFolder() {
  fs::path folder = dataFolder();
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (fs::is_directory(folder, ec)) return true;
  Log::warning("data folder: cannot create " + folder.string() + ": " +
               (ec ? ec.message() : std::string("not a folder")));
  return false;
}

std::optional<fs::path> resolveInDataFolder(std::string_view relative) {
  if (relative.find('\0') != std::string_view::npos) return std::nullopt;
  if (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  fs::path rel(relative);
  if (rel.empty() || rel.has_root_path()) return std::nullopt;
  for (const fs::path& part : rel) {
    if (part == "..") return std::nullopt;
  }

  const fs::path root = trimmed(dataFolder());
  const fs::path candidate = trimmed(root / rel);
  if (!strictlyInside(root, candidate)) return std::nullopt;

  // A symlink inside the folder may point anywhere; compare where things really are.
  auto realRoot = realPath(root);
  auto realCandidate = realPath(candidate);
  if (!realRoot || !realCandidate || !strictlyInside(*realRoot, *realCandidate)) {
    return std::nullopt;
  }
  return candidate;
}

namespace datafolder {

bool exists(std::string_view name) {
  auto path = resolveInDataFolder(name);
  if (!path) {
    warnRefused(name);
    return false;
  }
  std::error_code ec;
  return fs::exists(*path, ec);
}

std::optional<std::string> readAll(std::string_view name) {
  auto path = resolveInDataFolder(name);
  if (!path) {
    warnRefused(name);
    return std::nullopt;
  }
  int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    warnErrno("read", name, errno);
    return std::nullopt;
  }
  std::string data;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      warnErrno("read", name, err);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

bool writeAll(std::string_view name, std::string_view bytes) {
  auto path = resolveInDataFolder(name);
  if (!path) {
    warnRefused(name);
    return false;
  }
  if (!ensureDataFolder()) return false;

  // Beside the target, so the rename stays on one file system and is atomic.
  static std::atomic<unsigned> counter{0};
  const fs::path folder = path->parent_path();
  const fs::path temp = folder / ("." + path->filename().string() + ".tmp-" +
                                  std::to_string(::getpid()) + "-" + std::to_string(counter++));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    warnErrno("write", name, errno);
    return false;
  }
  bool ok = writeFully(fd, bytes) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), path->c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    warnErrno("write", name, err);
    return false;
  }
  syncFolder(folder);
  return true;
}

bool remove(std::string_view name) {
  auto path = resolveInDataFolder(name);
  if (!path) {
    warnRefused(name);
    return false;
  }
  std::error_code ec;
  fs::remove(*path, ec);
  if (ec) {
    warnErrno("remove", name, ec.value());
    return false;
  }
  return true;
}

bool createDirectory(std::string_view name) {
  auto path = resolveInDataFolder(name);
  if (!path) {
    warnRefused(name);
    return false;
  }
  std::error_code ec;
  fs::create_directories(*path, ec);
  if (fs::is_directory(*path, ec)) return true;
  warnErrno("create folder", name, ec ? ec.value() : ENOTDIR);
  return false;
}

}  // namespace datafolder

}  // namespace el
