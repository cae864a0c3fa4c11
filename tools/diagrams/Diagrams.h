#pragma once
// The teaching pictures of the topics and quizzes: line drawings of a single-cylinder
// four-stroke engine (the four strokes, its parts, the crank mechanism, the valve timing),
// of a spark plug and a carburettor, and of the lubrication and cooling circuits. Topic
// pictures are labelled, once in English and once in Malay, with the texts of
// assets/text/diagram_labels.json; quiz pictures carry no words, so one picture serves both
// languages. Drawn with cairo, the same pixels on every machine with the same fonts.

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace el::tools {

// English text -> Malay text, read from a Captions file.
struct DiagramLabels {
  std::map<std::string, std::string> malay;
  // `english` in `language` (0 English, 1 Malay); a label missing from the file is an error the
  // writer reports.
  std::string text(const std::string& english, int language,
                   std::vector<std::string>& missing) const;
};

bool readDiagramLabels(const std::string& file, DiagramLabels& out, std::string& error);

struct DiagramFile {
  std::string name;  // file name under the output folder: "four_strokes_en.png"
  int width, height;
};

// The pictures written, in order.
std::vector<DiagramFile> diagramFiles();

// Writes every picture into `dir` (created when missing). False, with the reasons on `err`,
// when a label is missing or a file cannot be written.
bool writeDiagrams(const std::string& dir, const DiagramLabels& labels, std::ostream& err);

}  // namespace el::tools
