#include "game/AppSettings.h"

namespace el::game {

int AppSettings::language = 0;

}  // namespace el::game
