/*
 * Turns an English caption into the text to show. The language comes from the context node's scene
 * or else the stored preference, the table from the current content, and a linear search pairs the
 * two. Without a table or a translation, the English text is the result.
 */
#include "content/Captions.h"

#include "platform/assets/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/store/Settings.h"

namespace el::content {

// The result refers into the table or to `english` itself, so it must not outlive either. An entry
// without Malay text does not end the search, so a later duplicate that has it is used.
const std::string& Captions::text(const std::string& english, int language) const {
  if (language == 1)
    for (auto& c : captions)
      if (c.english == english && !c.malay.empty()) return c.malay;
  return english;
}

const Caption* Captions::find(const std::string& shown) const {
  // Skipping empty Malay texts keeps an empty `shown` from matching an entry that merely lacks a
  // translation.
  for (auto& c : captions)
    if (c.english == shown || (!c.malay.empty() && c.malay == shown)) return &c;
  return nullptr;
}

int captionLanguage(const Node* context) {
  // A negative scene language means the scene sets none.
  if (const Scene* s = context ? context->scene() : nullptr; s && s->language() >= 0)
    return s->language();
  return Prefs::GetInt("language", 0) > 0 ? 1 : 0;
}

std::string languageFolder(int language) { return language == 1 ? "ms" : ""; }

const Captions* shippedCaptions() {
  Content* content = currentContent();
  if (!content) return nullptr;
  std::string error;
  Asset* a = content->asset(Captions::kPath, refTypeOf<Captions>(), error);
  if (!a) {
    // Asked for again on every caption, so say it once per content.
    static const Content* reported = nullptr;
    // Only the last content reported is remembered, so going from one failing content to another
    // and back logs again.
    if (reported != content) Log::error("Captions: " + error);
    reported = content;
    return nullptr;
  }
  return static_cast<const Captions*>(a);
}

std::string localizedCaption(const Node* context, const std::string& english) {
  const Captions* table = shippedCaptions();
  return table ? table->text(english, captionLanguage(context)) : english;
}

}  // namespace el::content
