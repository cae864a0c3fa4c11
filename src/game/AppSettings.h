#pragma once
// The language with which the game reads its parts' texts: 0 English, 1 Malay. Nothing changes
// it, so the game reads English; the parts' names in it are what slots accept (Slot.h).

namespace el::game {

struct AppSettings {
  static int language;
};

}  // namespace el::game
