#pragma once
// `enginelab content COMMAND [DIR]`: content-editing commands over the assets folder DIR.
//   label   gives every Detail's localizations the Detail's name and their editor labels
//   number  numbers the part lists of the scenes (index, and "0: Piston" names)
//   check   loads every scene of the build list and every asset, and reports broken content
//   swap    exchanges two parts by marker number in the catalogue and every list following it

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace el::tools {

// `args` are the words after `enginelab content`. Returns the exit status: 0 done (check: no
// problem), 1 problems found or files that could not be read or written, 2 bad usage.
// `check` needs every type that content may name: it registers the runtime's and the content's
// types itself, then calls `registerTypes` (when given) for the app's own behaviours.
int runContentCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const std::function<void()>& registerTypes = {});

}  // namespace el::tools
