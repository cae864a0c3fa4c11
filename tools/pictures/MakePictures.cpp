// Build step: writes the part cards into the folder given, e.g. assets/pictures/generated.
#include <iostream>
#include <sstream>

#include "tools/pictures/PartPictures.h"

int main(int argc, char** argv) {
  std::vector<std::string> args{"generate"};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  std::ostringstream quiet;
  return el::tools::runPicturesCommand(args, quiet, std::cerr);
}
