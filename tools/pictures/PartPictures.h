#pragma once
// The part pictures: for each engine part a card with a line drawing of the part on a
// background rich in corners and texture, so that the recogniser finds it from afar, tilted and
// blurred, and a learner sees at once which part it is. Drawn with cairo, deterministic: the
// same part gives the same pixels on every machine with the same fonts.

#include <iosfwd>
#include <string>
#include <vector>

#include "backends/vision/MarkerSheet.h"
#include "backends/vision/Vision.h"

namespace el::tools {

struct EnginePart {
  int id;  // marker id and one-based part number
  const char* english;
  const char* malay;
  const char* file;  // file name of its picture under assets/pictures/generated/
};

// The engine parts the shipped pictures and markers stand for, in part order.
const std::vector<EnginePart>& engineParts();

constexpr int kCardWidth = 800, kCardHeight = 600;

// The card of `part` as a BGR image. `seed` 0 uses the part's own; another seed draws a card
// that is no shipped picture (for tests of pictures outside the set).
vision::Image drawPartCard(const EnginePart& part, unsigned seed = 0, int width = kCardWidth,
                           int height = kCardHeight);
// The part's own card with `title` in its title band in place of the English name (the Malay
// name on the Malay part videos).
vision::Image drawTitledPartCard(const EnginePart& part, const std::string& title,
                                 int width = kCardWidth, int height = kCardHeight);

// Writes every card as PNG into `dir` (created when missing). Returns false and reports on
// `err` when a file cannot be written.
bool writePartPictures(const std::string& dir, std::ostream& out, std::ostream& err);

// The parts with their cards in memory, for the sheet and the virtual camera.
std::vector<vision::SheetPart> enginePartSheetParts();

// The sheet a learner prints: a first page of instructions, then every marker and card, with
// cut marks. The cards are read from `cardsDir` when given, else drawn. False with `error` set
// when it cannot be written.
bool writePrintableSheet(const std::string& path, std::string& error,
                         const std::string& cardsDir = {});

// `pictures generate DIR` (writes the cards), `pictures sheet FILE.pdf|FILE.png [DIR]` (the
// printable sheet, pictures read from DIR when given, drawn otherwise), `pictures rate FILE...`
// (feature richness of pictures). Returns the exit status: 0 done, 1 failed, 2 bad usage.
int runPicturesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace el::tools
