#include "shell/PrintMarkers.h"

#include <cstdlib>

#include "platform/app/PrintableSheet.h"
#include "platform/app/Url.h"
#include "platform/core/Log.h"
#include "shell/Anchor.h"

namespace el {

namespace {

// The path as a learner reads it: the home folder as "~".
std::string shown(const std::filesystem::path& file) {
  std::string s = file.string();
  const char* home = std::getenv("HOME");
  std::string h = home ? home : "";
  if (!h.empty() && s.size() > h.size() && s.compare(0, h.size(), h) == 0 && s[h.size()] == '/')
    return "~" + s.substr(h.size());
  return s;
}

}  // namespace

void PrintMarkers::describeMethods(Methods& m) { m("Print", this, &PrintMarkers::Print); }

void PrintMarkers::Print() {
  SavedSheet saved = saveMarkerSheet();
  std::string english, malay;
  if (saved.ok) {
    Url::openFile(saved.file);
    english = "Markers saved to " + shown(saved.file);
    malay = "Penanda disimpan ke " + shown(saved.file);
  } else {
    Log::warning("The markers could not be saved: " + saved.error, node());
    // The reason is in the log; the notice names the folder, in the learner's language.
    std::string folder = shown(saved.file.parent_path());
    english = "The markers could not be saved in " + folder;
    malay = "Penanda tidak dapat disimpan dalam " + folder;
  }
  if (Anchor::Instance)
    Anchor::Instance->ShowNoticeText(english, malay);
  else
    Log::warning("No shell to show the notice: " + english, node());
}

}  // namespace el
