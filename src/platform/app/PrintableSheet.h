#pragma once
// The printable sheet of markers and cards, saved for the learner: into the documents folder
// the desktop names (XDG), as "EngineLab markers.pdf". The program installs what draws the
// sheet (the platform does not know how); without one, saving fails with a clear reason.

#include <filesystem>
#include <functional>
#include <string>

namespace el {

// The user's documents folder: XDG_DOCUMENTS_DIR as the user-dirs file sets it
// ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs), else the variable of that
// name, else ~/Documents. Empty when there is no home folder to start from.
std::filesystem::path documentsFolder();

// Writes the whole sheet as a PDF to the file given; false with `error` set when it cannot.
using SheetWriter = std::function<bool(const std::filesystem::path& file, std::string& error)>;
void setSheetWriter(SheetWriter writer);  // empty: none

struct SavedSheet {
  bool ok = false;
  std::filesystem::path file;  // where it was written (or was to be)
  std::string error;
};

// Writes the sheet into the documents folder (made when missing). Our own earlier sheet there
// is replaced; a file of that name that is not one of ours is kept, and the sheet goes to
// "EngineLab markers (2).pdf" (or the next free number). Written whole, then renamed into place,
// so a failed write leaves no half sheet.
SavedSheet saveMarkerSheet();

// The title our sheets carry in their PDF information, which tells them from other files.
constexpr const char* kSheetTitle = "EngineLab markers";

}  // namespace el
