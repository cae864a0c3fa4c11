/*
 * Fills a details panel from a record's language entry and speaks the record as a chain of timed
 * steps. narrate() runs as a task of the owner, set going through start(); it asks for each clip
 * through a callback and hands it to play(), which waits out the clip's length. stop() can end
 * that task at any wait, so it resets the flag and the control itself. changeLanguage() updates
 * the panel and stores the choice that languageOf() later reads.
 */
#include "scan/PartDetails.h"

#include "content/Captions.h"
#include "content/Component.h"
#include "platform/app/Url.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/store/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace el {

namespace {
const char* kSearching = "Searching for marker";

// A control drawn as an icon and a label takes one colour.
void colorControl(Image* icon, Label* label, const Color& c) {
  if (icon) icon->color = c;
  if (label) label->color = c;
}
}  // namespace

// ---------------------------------------------------------------- the panel

void PartDetails::showSearchingTexts() {
  if (titleLabel) titleLabel->setText(content::localizedCaption(owner_.node(), kSearching));
  if (descriptionLabel) descriptionLabel->setText("");
}

void PartDetails::showSearching() {
  showSearchingTexts();
  colorControl(playIcon.get(), playLabel.get(), disabledColor);
  colorControl(videoIcon.get(), videoLabel.get(), disabledColor);
}

void PartDetails::show(const content::Localization* language, const std::string& name,
                       const std::string& videoURL) {
  // Without a language entry the title falls back to the record's own name, the description is
  // blank and the play control takes the disabled colour.
  if (titleLabel) titleLabel->setText(language ? language->name : name);
  if (descriptionLabel) descriptionLabel->setText(language ? language->description : "");
  colorControl(playIcon.get(), playLabel.get(),
               language && language->descriptionVO ? enabledColor : disabledColor);
  colorControl(videoIcon.get(), videoLabel.get(),
               isWellFormedAbsoluteUri(videoURL) ? enabledColor : disabledColor);
}

void PartDetails::showNarrating(bool on) {
  if (playIcon) playIcon->overrideSprite = on ? pauseIcon : Ref<Picture>();
  if (playLabel) playLabel->setText(content::localizedCaption(owner_.node(), on ? "Stop" : "Play"));
}

const content::Localization* PartDetails::languageOf(const std::vector<content::Localization>& list,
                                                     const std::string& what) const {
  if (list.empty()) {
    Log::error(what + " has no language entries", owner_.node());
    return nullptr;
  }
  int last = static_cast<int>(list.size()) - 1;
  // An index outside the list is moved to the nearest end: with 3 entries, 7 gives entry 2.
  // localization itself is not changed here.
  int i = localization < 0 ? 0 : localization > last ? last : localization;
  return &list[static_cast<size_t>(i)];
}

void PartDetails::changeLanguage(const content::Component* shown, int index) {
  if (shown && !shown->language.empty()) {
    int last = static_cast<int>(shown->language.size()) - 1;
    // The clamped value is also what gets stored below: a record with 2 entries asked for index 3
    // shows and stores 1. With no record shown, or one without entries, the index is stored as
    // given.
    index = index < 0 ? 0 : index > last ? last : index;
    const content::Localization& l = shown->language[static_cast<size_t>(index)];
    if (titleLabel) titleLabel->setText(l.name);
    if (descriptionLabel) descriptionLabel->setText(l.description);
    // The colour follows the language now shown.
    colorControl(playIcon.get(), playLabel.get(), l.descriptionVO ? enabledColor : disabledColor);
  } else if (shown) {
    Log::error(who_ + ": \"" + shown->name + "\" has no language entries", owner_.node());
  }
  localization = index;
  Prefs::SetInt("language", index);
  if (!shown) showSearchingTexts();  // after the store: the caption is in the language chosen
}

void PartDetails::openVideoLink(const content::Component* shown) const {
  if (shown && isWellFormedAbsoluteUri(shown->videoURL)) Url::open(shown->videoURL);
}

// ---------------------------------------------------------------- narration

Task PartDetails::narrate(Narration n) {
  // Set before the first wait, so playing() is true from here through the silent stretches as
  // well. The request is taken by value because the coroutine still reads it after its waits, when
  // a caller's object could be gone.
  narrating = true;
  showNarrating(true);
  if (n.startsNextFrame) co_await nextFrame();
  if (!n.fromControl) co_await play(beep);
  co_await play(n.clip(false));
  // From the control, a 2 s title and a 5 s description take about 8 s with the pause; a found
  // record adds the beep in front and stops after the title unless automatic narration is on.
  if (n.fromControl || useAutoNarration) {
    // Asked for before the pause, so a record without a spoken description ends here with no extra
    // second of waiting.
    if (Ref<AudioClip> description = n.clip(true)) {
      co_await seconds(1.0);
      // The language may have changed during the pause; this second request picks up the clip for
      // the new one. It may come back empty, and play() then returns at once.
      if (n.descriptionAfterPause) description = n.clip(true);
      co_await play(description);
    }
  }
  showNarrating(false);
  narrating = false;
}

Task PartDetails::play(Ref<AudioClip> clip) {
  if (!clip) co_return;
  if (audioSource) {
    audioSource->setClip(clip.get());
    audioSource->play();
  }
  // Waits by the clip's length, not by the source's state, so the steps keep their timing even
  // when no audio source is set.
  co_await seconds(clip->length);
}

Ref<AudioClip> PartDetails::clipOf(const content::Localization* language, bool description) {
  if (!language) return {};
  return description ? language->descriptionVO : language->nameVO;
}

void PartDetails::start(Task narration) { audioRoutine = owner_.startTask(std::move(narration)); }

void PartDetails::stop() {
  // A stopped task never reaches the end of narrate(), where the flag and the control are normally
  // reset, so both are done here.
  narrating = false;
  if (audioRoutine) owner_.stopTask(audioRoutine);
  audioRoutine = 0;
  if (audioSource) audioSource->stop();
  showNarrating(false);
}

// The flag covers the pause between clips, when the source is silent; the source covers sound that
// does not come from a narration.
bool PartDetails::playing() const { return narrating || (audioSource && audioSource->isPlaying()); }

}  // namespace el
