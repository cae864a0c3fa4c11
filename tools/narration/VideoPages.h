#pragma once
// The offline pages behind the parts' video links: one HTML file per Detail with its texts and
// narration in every language and an animated cut-away of a single-cylinder four-stroke engine
// (two crank turns, one second per stroke) in which the Detail's part is highlighted.

#include <string>
#include <vector>

namespace el::tools::narration {

struct PageLanguage {
  std::string code;   // "en", "ms": the page's lang attribute
  std::string label;  // "English"
  std::string title;
  std::string description;
  std::string nameClip;  // clip paths under assets/, empty when there is none
  std::string descriptionClip;
};

struct VideoPage {
  std::string file;    // under assets/: "videos/piston_crown.html"
  std::string name;    // the Detail's name
  std::string source;  // the Detail's file, for reports
  std::vector<PageLanguage> languages;
};

// The drawing's parts lit for a page, from its file name: "piston_crown" lights the piston,
// "valves_intake_valve" only the intake valve. Empty when the name matches no part.
std::vector<std::string> highlightedParts(const std::string& pageStem);

std::string renderVideoPage(const VideoPage& page);

}  // namespace el::tools::narration
