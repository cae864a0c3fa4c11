/*
 * Turns the words of the pictures command into calls that write the cards, build the printable
 * sheet or rate image files. Results go to out and problems to err, and the exit status tells
 * failed work (1) from a wrong call (2).
 */
#include <ostream>

#include "backends/vision/PictureTracker.h"
#include "platform/app/PrintableSheet.h"
#include "tools/pictures/PartPictures.h"

namespace el::tools {

namespace {

constexpr const char* kUsage =
    "usage: pictures generate DIR          write the part cards as PNG into DIR\n"
    "       pictures sheet FILE [DIR]      write the printable sheet (FILE.pdf or FILE.png);\n"
    "                                      pictures from DIR when given, else drawn\n"
    "       pictures rate FILE...          feature richness (0 to 100) of pictures\n";

}  // namespace

// With a folder, each entry carries only the path of its card and an empty picture; nothing here
// checks that the file exists. Without one, the cards are drawn and passed in memory.
bool writePrintableSheet(const std::string& path, std::string& error, const std::string& cardsDir) {
  std::vector<vision::SheetPart> parts;
  if (!cardsDir.empty()) {
    for (const EnginePart& p : engineParts())
      parts.push_back({p.id, p.english, p.malay, cardsDir + "/" + p.file, {}});
  } else {
    parts = enginePartSheetParts();
  }
  vision::SheetOptions o;
  o.instructions = true;
  o.title = kSheetTitle;
  return vision::renderMarkerSheet(parts, o, path, &error);
}

// args starts with the subcommand, not a program name. A known subcommand with the wrong number of
// arguments matches no branch and ends at the usage text with 2.
int runPicturesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? err : out) << kUsage;
    // Help that was asked for is a success on out; a call without arguments is an error on err.
    return args.empty() ? 2 : 0;
  }
  const std::string& cmd = args[0];
  if (cmd == "generate" && args.size() == 2) return writePartPictures(args[1], out, err) ? 0 : 1;
  if (cmd == "sheet" && (args.size() == 2 || args.size() == 3)) {
    std::string error;
    if (!writePrintableSheet(args[1], error, args.size() == 3 ? args[2] : std::string())) {
      err << error << "\n";
      return 1;
    }
    out << args[1] << "\n";
    return 0;
  }
  if (cmd == "rate" && args.size() >= 2) {
    int status = 0;
    for (size_t i = 1; i < args.size(); ++i) {
      vision::ImageRead read = vision::readImageFile(args[i], 1);
      const vision::Image& img = read.image;
      if (img.empty()) {
        err << args[i] << ": cannot read the picture (expected a PNG or JPEG file): " << read.error
            << "\n";
        status = 1;
        // An unreadable file doesn't end the run: the others are still rated, and the status stays
        // 1.
        continue;
      }
      if (!read.warning.empty()) {
        err << args[i] << ": " << read.warning << "\n";
        // A warning also makes the status 1, but the picture is rated all the same.
        status = 1;
      }
      vision::FeatureRichness r = vision::rateFeatureRichness(img.view());
      // The score is rounded, while the percentages are cut off: a coverage of 0.879 prints as
      // 87%.
      out << args[i] << ": " << int(r.score + 0.5f) << " (features " << r.keypoints << ", coverage "
          << int(r.coverage * 100) << "%, after blur " << int(r.blurredShare * 100)
          << "%, distinct " << int(r.distinctiveness * 100) << "%)\n";
    }
    return status;
  }
  err << kUsage;
  return 2;
}

}  // namespace el::tools
