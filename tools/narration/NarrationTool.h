#pragma once
// `enginelab narration [--assets DIR] [--jobs N] [--force]`: makes the spoken clips of every
// Detail and the offline video pages its links lead to.
//
// For each Detail (any JSON asset with "type": "Detail") and each language that has a voice
// (0 English "en-gb", 1 Malay "ms"), the clips its `nameVO` and `descriptionVO` name under
// narration/ are spoken from its `name` and `description` with espeak-ng. Clips named elsewhere
// are hand-made and left alone. narration/beep.wav, the recognition beep, is a sine tone. A
// clip is remade only when its text, voice or speaking rate changed (narration/manifest.tsv
// keeps a hash of each) or its file is missing or broken; clips of texts that are gone are
// removed. A `videoURL` of the form "asset://videos/NAME.html" gets the page videos/NAME.html:
// the Detail's texts in every language, its narration, and an animated cut-away of a
// four-stroke engine with the part highlighted. Nothing made here is kept in git.

#include <iosfwd>
#include <string>
#include <vector>

namespace el::tools {

// `args` are the words after `enginelab narration`. Returns 0 when every clip and page is in
// place, 1 when some could not be made (each is reported on `err`), 2 for bad usage.
int runNarrationCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace el::tools
