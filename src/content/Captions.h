#pragma once
// The captions table (assets/text/captions.json): every visible caption of the scenes and the
// behaviours, written once in English with its Malay text. A label shows a caption through
// LocalizedText; a behaviour that sets a caption itself asks `localizedCaption`.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"

namespace el {
class Node;
}

namespace el::content {

struct Caption {
  std::string english;
  std::string malay;

  void describe(Fields& f) {
    f("english", english);
    f("malay", malay);
  }
};

class Captions final : public Asset {
 public:
  static constexpr const char* kTypeName = "Captions";
  static constexpr const char* kPath = "text/captions.json";
  const char* typeName() const override { return kTypeName; }

  std::vector<Caption> captions;

  // The caption's text in `language` (0 English, 1 Malay); the English text when the table has
  // no Malay for it.
  const std::string& text(const std::string& english, int language) const;
  // The caption whose English or Malay text is `shown`; null when none is.
  const Caption* find(const std::string& shown) const;

  void describe(Fields& f) override { f("captions", captions); }
};

// The language captions are shown in near `context`: its scene's own language when the scene
// sets one (a Malay overlay scene), else the learner's stored choice.
int captionLanguage(const Node* context);

// The folder beside the English content that holds what was made for `language` (spoken or
// filmed in it): "ms" for Malay, empty for English, whose content needs no folder of its own.
std::string languageFolder(int language);

// `english` in the caption language near `context`, from the shipped table.
std::string localizedCaption(const Node* context, const std::string& english);

// The shipped table, loaded once; null (with one error logged) when it cannot be read.
const Captions* shippedCaptions();

}  // namespace el::content
