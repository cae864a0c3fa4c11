// Build step: make_diagrams LABELS.json OUTDIR draws the topic and quiz pictures into OUTDIR.
#include <iostream>

#include "tools/diagrams/Diagrams.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_diagrams LABELS.json OUTDIR\n";
    return 2;
  }
  el::tools::DiagramLabels labels;
  std::string error;
  if (!el::tools::readDiagramLabels(argv[1], labels, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  return el::tools::writeDiagrams(argv[2], labels, std::cerr) ? 0 : 1;
}
