#pragma once
// The app's private data folder and the only way to build paths into it. Names that come from
// content or input ("/highscores.dat", "saves/slot1") are resolved here and can never reach a
// file outside the folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace el {

// $XDG_DATA_HOME/enginelab, else ~/.local/share/enginelab, else a per-user folder in the temp
// directory when HOME is unset; or the folder given to setDataFolder (the --data-dir flag).
std::filesystem::path dataFolder();
// An empty path goes back to the default.
void setDataFolder(const std::filesystem::path& folder);
// Creates the folder (and its parents) if missing; false, with a warning, if it cannot.
bool ensureDataFolder();

// Maps a data-folder-relative name to a path inside the folder, or nullopt when the name could
// leave it: an absolute path (one leading '/' is allowed and means relative), a ".." component,
// an embedded NUL, the folder itself, or a symlink that points outside. Does not log.
std::optional<std::filesystem::path> resolveInDataFolder(std::string_view relative);

// File helpers on data-folder-relative names. They never throw: a refused name or a failed
// operation logs a warning and returns false / nullopt.
namespace datafolder {

bool exists(std::string_view name);
std::optional<std::string> readAll(std::string_view name);
// Atomic: the bytes go to a temp file that is fsynced and then renamed over `name`, so a reader
// or a crash sees the old content or the new one, never a mix. The parent folder must exist.
bool writeAll(std::string_view name, std::string_view bytes);
// Removes a file or an empty folder. True when nothing is left under `name` afterwards (a
// missing file is not a failure).
bool remove(std::string_view name);
// Creates the folder and its parents; true if it is a folder afterwards.
bool createDirectory(std::string_view name);

}  // namespace datafolder

}  // namespace el
