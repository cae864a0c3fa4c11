#pragma once
// Checks of the scan content that look across files: each part's own texts against its Detail,
// the image-target scanner's part list against the exploded viewer's (a "chosenPart" k opens
// entry k - 1 of both), and video links.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace el {
class Content;
}

namespace el::tools {

// Gets "FILE: PLACE: WHAT" lines.
using Report = std::function<void(const std::string& line)>;

void checkPartTexts(Content& content, const std::filesystem::path& root, const Report& report);
void checkPartListsAlign(Content& content, const std::filesystem::path& root, const Report& report);
void checkVideoLinks(Content& content, const std::filesystem::path& root, const Report& report);

}  // namespace el::tools

namespace el::tools {

// Rates how well each picture target's picture can be recognised (its feature richness, 0 to
// 100): prints every rating to `out` and reports those below `kMinPictureRichness`.
constexpr int kMinPictureRichness = 40;
void checkPictureRichness(Content& content, const std::filesystem::path& root, const Report& report,
                          std::ostream& out);

}  // namespace el::tools
