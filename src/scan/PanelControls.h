#pragma once
// What the scanners' details panels share: the play and video controls, and the language a
// record shows.

#include <string>
#include <vector>

#include "content/Localization.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"

namespace el {

class Image;
class Label;
class Node;
class Picture;

// A control drawn as an icon and a label takes one colour.
void colorControl(Image* icon, Label* label, const Color& c);
// The play control while narrating ("Stop" with the pause icon) or idle ("Play", its own icon).
void showNarrating(Image* icon, Label* label, const Ref<Picture>& pauseIcon, bool narrating);
// The localization at `index`, or the nearest one the list has, so a stored language a record
// lacks still shows something; null for an empty list (logged as `what` has no languages).
const content::Localization* nearestLanguage(const std::vector<content::Localization>& list, int index,
                                             const std::string& what, const Node* context);

}  // namespace el
