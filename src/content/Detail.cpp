#include "content/Detail.h"

namespace el::content {

bool Detail::labelLanguages(std::vector<size_t>* keptTitles) {
  bool changed = false;
  auto set = [&changed](std::string& field, std::string value) {
    if (field == value) return;
    field = std::move(value);
    changed = true;
  };
  for (size_t i = 0; i < language.size(); ++i) {
    Localization& loc = language[i];
    if (loc.isEmptySlot()) break;  // slots after a gap are left alone
    // A title is a translation: only a missing one takes the Detail's name.
    if (loc.name.empty())
      set(loc.name, name);
    else if (loc.name != name && keptTitles)
      keptTitles->push_back(i);
    // A language without a name of its own keeps whatever label it has.
    if (i < Localization::languageNames.size())
      set(loc.localName, std::string(Localization::languageNames[i]) + ": " + name);
  }
  return changed;
}

void Detail::describe(Fields& f) {
  f("name", name);
  f("videoURL", videoURL);
  f("language", language);
}

}  // namespace el::content
