#pragma once
// The details panel of a scanner and the narration of what it shows: a record's title and
// description in the chosen language, the play control (coloured by whether the description is
// spoken; "Stop" with the pause icon while narrating), the video control (coloured by whether the
// link is a well-formed absolute URL), and the spoken beep, title and description. Both scanners
// own one; content sets its fields under the scanner's names (see their describe()).

#include <functional>
#include <string>
#include <vector>

#include "content/Localization.h"
#include "platform/core/Object.h"
#include "platform/core/Task.h"
#include "platform/math/Math.h"

namespace el {

class AudioClip;
class AudioSource;
class Component;
class Image;
class Label;
class Picture;
namespace content {
struct Component;
}

class PartDetails {
 public:
  // `owner` runs the narration tasks and is the context of the log lines, which start with
  // `who` ("ScannerHandler").
  PartDetails(Component& owner, std::string who) : owner_(owner), who_(std::move(who)) {}
  PartDetails(const PartDetails&) = delete;
  PartDetails& operator=(const PartDetails&) = delete;

  // ---- the panel
  Ref<Label> titleLabel;
  Ref<Label> descriptionLabel;
  Ref<Image> playIcon;
  Ref<Label> playLabel;    // "Play" / "Stop"
  Ref<Picture> pauseIcon;  // shown on the play control while narrating
  Ref<Image> videoIcon;
  Ref<Label> videoLabel;
  Color disabledColor;
  Color enabledColor;
  int localization = 0;  // the language shown; "language" in the settings store

  // ---- narration
  Ref<AudioSource> audioSource;
  Ref<AudioClip> beep;
  bool useAutoNarration = false;  // a found record's description is spoken after its title
  bool narrating = false;         // a narration runs
  TaskId audioRoutine = 0;        // the running narration task, 0 when none

  // "Searching for marker", no description, both controls disabled.
  void showSearching();
  // A record's texts in `language` and the colours of its controls; without a language entry
  // the record's own `name` and no description.
  void show(const content::Localization* language, const std::string& name,
            const std::string& videoURL);
  // The play control while narrating ("Stop" with the pause icon) or idle ("Play", its own icon).
  void showNarrating(bool on);
  // The entry of `list` for `localization`, or the nearest one it has, so a stored language a
  // record lacks still shows something; null for an empty list (logged as `what` has no
  // language entries).
  const content::Localization* languageOf(const std::vector<content::Localization>& list,
                                          const std::string& what) const;
  // Shows `shown` in language `index` (kept within its entries) or, with nothing shown, the
  // searching texts; the choice becomes `localization` and is stored.
  void changeLanguage(const content::Component* shown, int index);
  // Opens the video link of `shown` when it is well formed.
  void openVideoLink(const content::Component* shown) const;

  // What a narration speaks and when. `clip` gives a record's title or description clip in the
  // language chosen at the time it is asked.
  struct Narration {
    std::function<Ref<AudioClip>(bool description)> clip;
    bool fromControl = false;            // asked from the play control
    bool startsNextFrame = false;        // it begins a frame after it is started
    bool descriptionAfterPause = false;  // the description clip is asked for again after the pause
  };
  // The beep (not from the play control), the spoken title, then, from the play control or with
  // automatic narration, the spoken description after a one-second pause. The clips are asked
  // for when their step begins, so a language change reaches the clips to come.
  Task narrate(Narration n);
  // Plays `clip` and waits for its length; nothing without a clip.
  Task play(Ref<AudioClip> clip);
  // The clip of a language entry; none without an entry.
  static Ref<AudioClip> clipOf(const content::Localization* language, bool description);
  // Runs `narration` as the owner's narration task.
  void start(Task narration);
  // Stops the narration task and the source; the play control goes back to "Play".
  void stop();
  // A narration runs or the source still plays.
  bool playing() const;

 private:
  void showSearchingTexts();

  Component& owner_;
  std::string who_;
};

}  // namespace el
