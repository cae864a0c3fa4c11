/*
 * Finds the user's documents folder and saves the marker sheet there through an installed writer.
 * saveMarkerSheet() picks a name that is free or already holds one of our sheets, has the writer
 * fill a hidden file beside it, and renames that into place. setSheetWriter() has to come first,
 * or saving ends with an error.
 */
#include "platform/app/PrintableSheet.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

namespace el {

namespace fs = std::filesystem;

namespace {

SheetWriter& writer() {
  // Built at the first call, so a writer can be installed even while other globals are still being
  // set up.
  static SheetWriter w;
  return w;
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs file: a line XDG_DOCUMENTS_DIR="$HOME/Docs"
// (only $HOME is expanded, as the file's format allows). Empty when the file does not set it.
std::string fromUserDirs(const fs::path& file, const std::string& home) {
  // A missing file simply yields no lines, and the result stays empty.
  std::ifstream in(file);
  std::string line, found;
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    if (line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // With a home of /home/me, "$HOME/Docs" becomes /home/me/Docs.
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    if (!value.empty() && value.front() == '/') found = value;  // the last setting wins
  }
  return found;
}

// True when `file` is a sheet we wrote (its PDF information names our title).
bool isOurSheet(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(5, '\0');
  // The first five bytes are checked so that other kinds of file are not read whole.
  if (!in.read(head.data(), 5) || head != "%PDF-") return false;
  std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Finds the title only as plain text in the file. A writer that stored it in another form would
  // have its earlier sheet kept as a stranger's, and the next one numbered.
  return rest.find(std::string("/Title (") + kSheetTitle + ")") != std::string::npos;
}

}  // namespace

fs::path documentsFolder() {
  std::string home = env("HOME");
  if (home.empty()) return {};
  std::string config = env("XDG_CONFIG_HOME");
  fs::path dirs =
      (config.empty() ? fs::path(home) / ".config" : fs::path(config)) / "user-dirs.dirs";
  if (std::string d = fromUserDirs(dirs, home); !d.empty()) return d;
  if (std::string d = env("XDG_DOCUMENTS_DIR"); !d.empty() && d.front() == '/') return d;
  return fs::path(home) / "Documents";
}

void setSheetWriter(SheetWriter w) { writer() = std::move(w); }

SavedSheet saveMarkerSheet() {
  SavedSheet out;
  fs::path folder = documentsFolder();
  if (folder.empty()) {
    out.error = "no home folder (HOME is not set)";
    return out;
  }
  out.file = folder / (std::string(kSheetTitle) + ".pdf");
  if (!writer()) {
    out.error = "this build cannot draw the sheet";
    return out;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The folder's presence decides, not the error from creating it.
  if (!fs::is_directory(folder, ec)) {
    out.error = "cannot make the folder " + folder.string();
    return out;
  }
  // Tries the plain name, then (2) to (99), and stops at the first that is free or ours.
  for (int n = 2; fs::exists(out.file, ec) && !isOurSheet(out.file); ++n) {
    if (n > 99) {
      out.error = "too many files named \"" + std::string(kSheetTitle) + "\" in " + folder.string();
      return out;
    }
    out.file = folder / (std::string(kSheetTitle) + " (" + std::to_string(n) + ").pdf");
  }
  // Hidden beside it while written; the writer goes by the ".pdf" ending.
  fs::path part = folder / ("." + out.file.stem().string() + ".partial.pdf");
  if (!writer()(part, out.error)) {
    fs::remove(part, ec);
    // The writer's own reason is kept when it gave one.
    if (out.error.empty()) out.error = "cannot write " + out.file.string();
    return out;
  }
  // Both names are in the same folder, so the rename replaces an earlier sheet without copying.
  fs::rename(part, out.file, ec);
  if (ec) {
    fs::remove(part, ec);
    out.error = "cannot write " + out.file.string() + ": " + ec.message();
    return out;
  }
  out.ok = true;
  Log::info("Markers written to " + out.file.string());
  return out;
}

}  // namespace el
